// The page of one source (its counts, on/off switch, refresh, refresh at
// start-up and its interval, the way to its categories) and the category
// visibility page of one source, one kind of category at a time.
#pragma once

#include "ui/settings/estado_pagina_definicoes.h"
#include "ui/settings/modelo_linhas_definicoes.h"

#include <QCoroTask>
#include <QVariantList>

namespace zuna {

class Q_DECL_EXPORT EstadoEcraFonteCategorias : public EstadoPaginaDefinicoes {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString idFonte READ idFonte WRITE definirIdFonte NOTIFY mudou)
    // The name map knows the source.
    Q_PROPERTY(bool existe READ existe NOTIFY mudou)
    Q_PROPERTY(QString titulo READ titulo NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
    // Films, series and channels as {rotulo, valor, unidade}.
    Q_PROPERTY(QVariantList valores READ valores NOTIFY mudou)
    // Empty unless the source is being read again.
    Q_PROPERTY(QString notaCarregamento READ notaCarregamento NOTIFY mudou)
    Q_PROPERTY(bool ligada READ ligada NOTIFY mudou)
    Q_PROPERTY(QString subtituloLigada READ subtituloLigada NOTIFY mudou)
    Q_PROPERTY(bool aAtualizar READ aAtualizar NOTIFY mudou)
    Q_PROPERTY(QString rotuloAtualizar READ rotuloAtualizar NOTIFY mudou)
    Q_PROPERTY(bool atualizarAoIniciar READ atualizarAoIniciar NOTIFY mudou)
    Q_PROPERTY(QString subtituloAoIniciar READ subtituloAoIniciar NOTIFY mudou)
    Q_PROPERTY(QString rotuloIntervalo READ rotuloIntervalo NOTIFY mudou)
    Q_PROPERTY(QString resumoCategorias READ resumoCategorias NOTIFY mudou)
    Q_PROPERTY(QString rotaCategorias READ rotaCategorias NOTIFY mudou)
public:
    explicit EstadoEcraFonteCategorias(QObject *parent = nullptr);

    QString idFonte() const { return idFonte_; }
    void definirIdFonte(const QString &id);
    bool existe() const;
    QString titulo() const;
    QString subtitulo() const;
    QVariantList valores() const;
    QString notaCarregamento() const;
    bool ligada() const;
    QString subtituloLigada() const;
    bool aAtualizar() const { return aAtualizar_; }
    QString rotuloAtualizar() const;
    bool atualizarAoIniciar() const;
    QString subtituloAoIniciar() const;
    QString rotuloIntervalo() const;
    QString resumoCategorias() const;
    QString rotaCategorias() const;

    Q_INVOKABLE void alternarLigada();
    Q_INVOKABLE void alternarAoIniciar();
    Q_INVOKABLE void escolherIntervalo();
    Q_INVOKABLE void atualizarAgora();
    // The same, awaitable.
    QCoro::Task<bool> atualizar();
    QCoro::Task<> escolher();

private:
    static QCoro::Task<bool> atualizarFonte(QPointer<EstadoEcraFonteCategorias> eu);

    QString idFonte_;
    bool aAtualizar_ = false;
};

class Q_DECL_EXPORT EstadoEcraVisibilidadeCategorias : public EstadoPaginaDefinicoes {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString idFonte READ idFonte WRITE definirIdFonte NOTIFY mudou)
    // The kind the route asked for ("canal", "filme", "serie"); taken once.
    Q_PROPERTY(QString tipoCategoria READ tipoAtual WRITE definirTipoCategoria NOTIFY mudou)
    Q_PROPERTY(QString tipoAtual READ tipoAtual NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
    // [{valor, rotulo}] for the segmented control.
    Q_PROPERTY(QVariantList opcoesTipo READ opcoesTipo NOTIFY mudou)
    Q_PROPERTY(QString notaVisiveis READ notaVisiveis NOTIFY mudou)
    Q_PROPERTY(bool temCategorias READ temCategorias NOTIFY mudou)
    // Rows {chave, nome, visivel}: the key holds the kind, so rows of another kind are never reused.
    Q_PROPERTY(zuna::ModeloLinhasDefinicoes *categorias READ categorias CONSTANT)
public:
    explicit EstadoEcraVisibilidadeCategorias(QObject *parent = nullptr);

    QString idFonte() const { return idFonte_; }
    void definirIdFonte(const QString &id);
    QString tipoAtual() const;
    void definirTipoCategoria(const QString &tipo);
    QString subtitulo() const;
    QVariantList opcoesTipo() const;
    QString notaVisiveis() const;
    bool temCategorias() const { return !lista_.isEmpty(); }
    ModeloLinhasDefinicoes *categorias() const { return categorias_; }
    Definicoes::TipoCategoria tipo() const { return tipo_; }

    Q_INVOKABLE void escolherTipo(const QString &tipo);
    Q_INVOKABLE void mostrarTodas();
    Q_INVOKABLE void esconderTodas();
    Q_INVOKABLE void alternar(const QString &categoria);

protected:
    void reconstruir() override;

private:
    QString idFonte_;
    Definicoes::TipoCategoria tipo_ = Definicoes::TipoCategoria::canal;
    bool tipoDaRota_ = false;
    QStringList lista_;
    ModeloLinhasDefinicoes *categorias_;
};

// "canal", "filme", "serie"; none for any other text.
Q_DECL_EXPORT std::optional<Definicoes::TipoCategoria> tipoCategoriaDeNome(const QString &nome);
Q_DECL_EXPORT QString nomeTipoCategoria(Definicoes::TipoCategoria tipo);

} // namespace zuna
