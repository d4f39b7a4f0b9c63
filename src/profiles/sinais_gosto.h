// A profile's explicit tastes: followed people (some as directors, with their
// display data), a preference per genre, and liked and disliked titles.
#pragma once

#include "profiles/armazem_por_perfil.h"
#include "profiles/conjunto_ordenado.h"
#include "net/info_pessoa.h"

#include <QMap>
#include <QSet>

namespace zuna {

enum class PreferenciaGenero { gosto, neutro, naoTenhoInteresse };

QString nomePreferenciaGenero(PreferenciaGenero p);
std::optional<PreferenciaGenero> preferenciaGeneroDeNome(const QString &nome);

class SinaisGosto : public ArmazemPorPerfil {
    Q_OBJECT

public:
    static inline const QString nome = QStringLiteral("sinais");

    SinaisGosto(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);

    Q_INVOKABLE bool seguePessoa(const QString &chave) const { return pessoas_.contem(chave); }
    bool segueComoRealizador(const QString &chave) const { return pessoasRealizador_.contem(chave); }
    std::optional<InfoPessoa> infoDe(const QString &chave) const;
    PreferenciaGenero preferenciaDe(const QString &genero) const;
    // Every genre with a preference of its own (neutro is never stored).
    QMap<QString, PreferenciaGenero> generos() const { return generos_; }
    Q_INVOKABLE bool gosta(const QString &id) const { return titulosGosto_.contem(id); }
    Q_INVOKABLE bool naoGosta(const QString &id) const { return titulosNaoGosto_.contem(id); }
    QSet<QString> titulosGosto() const { return titulosGosto_.conjunto(); }
    QSet<QString> titulosNaoGosto() const { return titulosNaoGosto_.conjunto(); }
    QStringList pessoas() const { return pessoas_.lista(); }
    // The liked and disliked titles in the order they were marked.
    QStringList titulosGostoOrdenados() const { return titulosGosto_.lista(); }
    QStringList titulosNaoGostoOrdenados() const { return titulosNaoGosto_.lista(); }

    void alternarSeguir(const QString &chave, const std::optional<InfoPessoa> &info = std::nullopt,
                        bool realizador = false);
    Q_INVOKABLE void alternarGosto(const QString &id);
    Q_INVOKABLE void alternarNaoGosto(const QString &id);
    // neutro → gosto → naoTenhoInteresse → neutro; neutro is stored as no entry.
    Q_INVOKABLE void alternarGenero(const QString &genero);

    QString paraJsonTexto() const override;

protected:
    void esvaziar() override;
    void lerDados(const QString &texto) override;

private:
    ConjuntoOrdenado pessoas_;
    ConjuntoOrdenado pessoasRealizador_;
    QMap<QString, InfoPessoa> pessoasInfo_;
    QMap<QString, PreferenciaGenero> generos_;
    ConjuntoOrdenado titulosGosto_;
    ConjuntoOrdenado titulosNaoGosto_;
};

} // namespace zuna
