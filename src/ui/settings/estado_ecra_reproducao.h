// The playback page of the settings (section "reproducao"): the current
// profile's subtitle and audio languages, the quality cap, the buffer profile,
// the two seek steps, full screen on play and, where the platform has a
// watch-next shelf, its publication. Every value lives in the settings.
#pragma once

#include "core/aparelho.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/settings/estado_pagina_definicoes.h"

#include <QCoroTask>
#include <QList>
#include <QVariant>
#include <utility>

namespace zuna {

class SincronizacaoWatchNext;

// Ordered value → label maps of the pickers.
using RotulosOpcoes = QList<std::pair<QVariant, QString>>;
Q_DECL_EXPORT RotulosOpcoes rotulosIdiomaLegenda(const AppLocalizations &m);
Q_DECL_EXPORT RotulosOpcoes rotulosIdiomaAudio(const AppLocalizations &m);
Q_DECL_EXPORT RotulosOpcoes rotulosQualidade(const AppLocalizations &m);
Q_DECL_EXPORT RotulosOpcoes rotulosPerfilBuffer(const AppLocalizations &m);
// The seek steps offered: 5, 10, 15, 30, 60 s, and on the progress bar 10 s to 10 min.
Q_DECL_EXPORT RotulosOpcoes rotulosPassoSeek(const AppLocalizations &m);
Q_DECL_EXPORT RotulosOpcoes rotulosPassoBarra(const AppLocalizations &m);
// The label of `valor` in `rotulos`; the value itself as text when it has none.
Q_DECL_EXPORT QString rotuloDe(const RotulosOpcoes &rotulos, const QVariant &valor);

// Opens the option sheet over `rotulos` with `atual` marked; the value picked, none when dismissed.
Q_DECL_EXPORT QCoro::Task<std::optional<QVariant>> escolherOpcao(QString titulo, RotulosOpcoes rotulos,
                                                                QVariant atual, QString icone,
                                                                QString subtitulo = {});

class Q_DECL_EXPORT EstadoEcraReproducao : public EstadoPaginaDefinicoes {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString rotuloLegenda READ rotuloLegenda NOTIFY mudou)
    Q_PROPERTY(QString rotuloAudio READ rotuloAudio NOTIFY mudou)
    // The built-in player plays (not an external app): picture and seeking rows show.
    Q_PROPERTY(bool playerInterno READ playerInterno NOTIFY mudou)
    Q_PROPERTY(QString rotuloQualidade READ rotuloQualidade NOTIFY mudou)
    Q_PROPERTY(QString rotuloBuffer READ rotuloBuffer NOTIFY mudou)
    Q_PROPERTY(QString rotuloPassoSeek READ rotuloPassoSeek NOTIFY mudou)
    Q_PROPERTY(bool mostrarPassoBarra READ mostrarPassoBarra NOTIFY mudou)
    Q_PROPERTY(QString rotuloPassoBarra READ rotuloPassoBarra NOTIFY mudou)
    Q_PROPERTY(bool ecraInteiro READ ecraInteiro NOTIFY mudou)
    Q_PROPERTY(QString subtituloEcraInteiro READ subtituloEcraInteiro NOTIFY mudou)
    // Only when the watch-next publisher exists and the platform said it has a shelf.
    Q_PROPERTY(bool mostrarWatchNext READ mostrarWatchNext NOTIFY mudou)
    Q_PROPERTY(bool watchNextAtivo READ watchNextAtivo NOTIFY mudou)
    Q_PROPERTY(QString subtituloWatchNext READ subtituloWatchNext NOTIFY mudou)
public:
    explicit EstadoEcraReproducao(QObject *parent = nullptr);

    SincronizacaoWatchNext *watchNext() const { return watchNext_; }
    // For tests: the device class (default: this device's).
    void definirClasseAparelho(ClasseAparelho classe);

    QString rotuloLegenda() const;
    QString rotuloAudio() const;
    bool playerInterno() const;
    QString rotuloQualidade() const;
    QString rotuloBuffer() const;
    QString rotuloPassoSeek() const;
    bool mostrarPassoBarra() const;
    QString rotuloPassoBarra() const;
    bool ecraInteiro() const;
    QString subtituloEcraInteiro() const;
    bool mostrarWatchNext() const;
    bool watchNextAtivo() const;
    QString subtituloWatchNext() const;

    Q_INVOKABLE void escolherIdiomaLegenda();
    Q_INVOKABLE void escolherIdiomaAudio();
    Q_INVOKABLE void escolherQualidade();
    Q_INVOKABLE void escolherPerfilBuffer();
    Q_INVOKABLE void escolherPassoSeek();
    Q_INVOKABLE void escolherPassoBarra();
    Q_INVOKABLE void definirEcraInteiro(bool valor);
    Q_INVOKABLE void definirWatchNextAtivo(bool valor);

    // The pickers, awaitable.
    enum class Seletor { idiomaLegenda, idiomaAudio, qualidade, perfilBuffer, passoSeek, passoBarra };
    QCoro::Task<> escolher(Seletor seletor);

protected:
    void ligarServicos(const ServicosApp &servicos) override;

private:
    QPointer<SincronizacaoWatchNext> watchNext_;
    std::optional<ClasseAparelho> classe_;
};

} // namespace zuna
