// The guide page of the settings (section "epg"): how many channels have
// programme data and when the guide was downloaded, the last guide problem,
// how often it is downloaded again, and a download on demand. The guide itself
// belongs to the catalogue; the page reads it and calls it.
#pragma once

#include "ui/settings/estado_pagina_definicoes.h"

#include <QCoroTask>
#include <QVariantList>

namespace zuna {

// The hours offered, in the picker's order (0: never).
Q_DECL_EXPORT const QList<int> &intervalosGuiaHoras();
// "Never", "Every 6 h", "Every day", "Every 3 days", "Once a week".
Q_DECL_EXPORT QString rotularIntervaloGuia(const AppLocalizations &m, int horas);
// "Today at 21:05" for an instant of today's local date, else its date and time.
Q_DECL_EXPORT QString rotularDataGuia(const AppLocalizations &m, const QDateTime &instante, const QDateTime &agora);
// The no-guide text, the last download error, or none.
Q_DECL_EXPORT std::optional<QString> descreverErroGuia(const AppLocalizations &m, ControladorCatalogo &catalogo);

class Q_DECL_EXPORT EstadoEcraDefinicoesGuia : public EstadoPaginaDefinicoes {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ligado READ ligado NOTIFY mudou)
    // Channels with guide and last download, as {rotulo, valor, unidade}.
    Q_PROPERTY(QVariantList valores READ valores NOTIFY mudou)
    // Empty while a download runs or nothing went wrong.
    Q_PROPERTY(QString notaErro READ notaErro NOTIFY mudou)
    Q_PROPERTY(QString rotuloIntervalo READ rotuloIntervalo NOTIFY mudou)
    Q_PROPERTY(bool aAtualizar READ aAtualizar NOTIFY mudou)
    Q_PROPERTY(QString rotuloAtualizar READ rotuloAtualizar NOTIFY mudou)
    Q_PROPERTY(QString detalheAtualizar READ detalheAtualizar NOTIFY mudou)
public:
    explicit EstadoEcraDefinicoesGuia(QObject *parent = nullptr);

    bool ligado() const;
    QVariantList valores() const;
    QString notaErro() const;
    QString rotuloIntervalo() const;
    bool aAtualizar() const;
    QString rotuloAtualizar() const;
    QString detalheAtualizar() const;

    Q_INVOKABLE void escolherIntervalo();
    Q_INVOKABLE void atualizarAgora();
    // The same, awaitable.
    QCoro::Task<> escolher();
    QCoro::Task<bool> atualizar();
    // A pick from the picker: stored, then the guide timer follows.
    void aplicarIntervalo(int horas);

private:
    static QCoro::Task<bool> descarregar(QPointer<EstadoEcraDefinicoesGuia> eu);
};

} // namespace zuna
