// The update check: asks the account service's `app-update` whether a newer
// build exists for this build's distribution channel, and keeps the answer for
// the whole process (nothing of it is stored).
#pragma once

#include "core/aparelho.h"
#include "l10n/idioma.h"
#include "updates/manifesto_atualizacao.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zuna {

class ClienteHttpContador;
class Relogio;

struct OpcoesVerificadorAtualizacoes {
    // None: no checks at all.
    std::optional<CanalDistribuicao> canal = canalDistribuicao;
    // The account service's functions address (".../functions/v1"); none: the
    // configuration, as the account client reads it. Empty: not configured.
    std::optional<QString> baseFuncoes;
    // The installed build number as text; none: the package information's.
    std::optional<QString> numeroBuild;
    const Relogio *relogio = nullptr; // none: the system clock
    QNetworkAccessManager *gestor = nullptr;
};

class VerificadorAtualizacoes : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool comCanal READ comCanal CONSTANT)
    Q_PROPERTY(bool temOferta READ temOferta NOTIFY mudou)
    Q_PROPERTY(QDateTime ultimaVerificacao READ ultimaVerificacaoQml NOTIFY mudou)
public:
    static constexpr std::chrono::milliseconds prazoPredefinido{2500};
    static constexpr std::chrono::milliseconds prazoManual{8000};
    static constexpr qint64 intervaloMicros = 43'200'000'000LL; // 12 hours

    explicit VerificadorAtualizacoes(OpcoesVerificadorAtualizacoes opcoes = {}, QObject *parent = nullptr);
    ~VerificadorAtualizacoes() override;

    // "pt" or "en", sent to the service.
    void definirIdioma(const QString &idioma) { idioma_ = idioma; }
    const QString &idioma() const { return idioma_; }

    // Runs one check and returns the offer now known. A failed check (time-out,
    // network, an unreadable body) keeps the offer known before and does not
    // notify; a reply that offers nothing (any status but 200 included) clears
    // it and notifies.
    QCoro::Task<std::optional<ManifestoAtualizacao>> verificar(std::chrono::milliseconds prazo = prazoPredefinido);
    // No check yet, or the last attempt is 12 hours old.
    bool verificacaoDevida() const;
    // The user left a postponable offer: it is not offered again in this process.
    void adiar();

    bool comCanal() const { return canal_.has_value(); }
    const std::optional<CanalDistribuicao> &canal() const { return canal_; }
    const std::optional<ManifestoAtualizacao> &ultimoManifesto() const { return ultimoManifesto_; }
    bool temOferta() const { return ultimoManifesto_.has_value(); }
    // An offer, not postponed unless it is mandatory.
    bool ofertaAplicavel() const;
    bool adiada() const { return adiada_; }
    const std::optional<QDateTime> &ultimaVerificacao() const { return ultimaVerificacao_; }
    QDateTime ultimaVerificacaoQml() const { return ultimaVerificacao_.value_or(QDateTime()); }
    // The address the check asks (for the diagnostics of tests).
    QString enderecoPedido() const;

Q_SIGNALS:
    void mudou();

private:
    std::optional<CanalDistribuicao> canal_;
    QString base_;
    std::optional<QString> numeroBuild_;
    const Relogio *relogio_;
    std::unique_ptr<ClienteHttpContador> http_;
    QString idioma_ = QStringLiteral("pt");
    std::optional<ManifestoAtualizacao> ultimoManifesto_;
    std::optional<QDateTime> ultimaVerificacao_;
    qint64 ultimaVerificacaoMicros_ = 0;
    bool adiada_ = false;
};

// The language the service is asked in: "pt" for either Portuguese, else "en".
QString idiomaAtualizacoes(Idioma idioma);

// The build's distribution channel.
inline CanalDistribuicao obterCanalDistribuicao() {
    return canalDistribuicao;
}

} // namespace zuna
