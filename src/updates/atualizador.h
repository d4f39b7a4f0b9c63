// The updaters of the distribution channels: each carries out an update offer
// and reports its progress as events, which the update screen follows.
#pragma once

#include "core/aparelho.h"
#include "updates/manifesto_atualizacao.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zuna {

enum class LojaApp { amazon, microsoft };

enum class MotivoFalhaInstalacao {
    foraDoInstalador, // the self-update bridge is not available
    semLigacao,       // asking for or downloading the update failed
    semVersao,        // the feed holds no newer version
    falhou,           // applying (or checking) the downloaded update failed
    foraDaLoja,       // the program has no store package identity
    lojaNaoAbriu,     // the store page did not open
    amazonNaoAbriu,   // neither Amazon link opened
    indisponivel,     // the build has no updater of its own
};

struct ProgressoTransferencia {
    double fracao = 0.0;
    std::optional<qint64> recebidos;
    std::optional<qint64> total;
};
struct InstalacaoEmCurso {};
struct LojaAberta {
    LojaApp loja = LojaApp::microsoft;
};
struct FalhaAtualizador {
    MotivoFalhaInstalacao motivo = MotivoFalhaInstalacao::falhou;
    std::optional<QString> detalhe;
};
struct PermissaoNecessaria {
    bool podePedir = true;
};
using EventoAtualizacao =
    std::variant<ProgressoTransferencia, InstalacaoEmCurso, LojaAberta, FalhaAtualizador, PermissaoNecessaria>;

// One run of an updater. Cancelling it drops every later event and stops the
// updater at its next step.
class SubscricaoAtualizacao {
public:
    void cancelar() { cancelada_ = true; }
    bool cancelada() const { return cancelada_; }
    bool terminada() const { return terminada_; }

private:
    friend class Atualizador;
    bool cancelada_ = false;
    bool terminada_ = false;
};

// A QObject so screens can be handed the one updater the root state keeps.
class Atualizador : public QObject {
    Q_OBJECT
public:
    using AoEvento = std::function<void(const EventoAtualizacao &)>;
    using QObject::QObject;

    // Starts the whole sequence again from its first step; `aoEvento` gets each
    // event, `aoFim` (may be empty) once the sequence ends or is cancelled.
    std::shared_ptr<SubscricaoAtualizacao> iniciar(const ManifestoAtualizacao &manifesto, AoEvento aoEvento,
                                                   std::function<void()> aoFim = {});

protected:
    // Emits through `emitir`, which answers false once the run is cancelled.
    virtual QCoro::Task<> executar(ManifestoAtualizacao manifesto, std::function<bool(EventoAtualizacao)> emitir) = 0;

private:
    QCoro::Task<> correr(ManifestoAtualizacao manifesto, std::shared_ptr<SubscricaoAtualizacao> subscricao,
                         AoEvento aoEvento, std::function<void()> aoFim);
};

// The bridge to the update framework of the direct channel.
class PonteAutoAtualizacao {
public:
    // A download that is not the package the offer describes.
    class PacoteRecusado : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~PonteAutoAtualizacao() = default;
    virtual bool disponivel() const = 0;
    // Whether the feed holds a newer version; throws on failure, and
    // PacoteRecusado when what the feed says cannot be trusted.
    virtual QCoro::Task<bool> verificar() = 0;
    // Downloads that version, reporting percent through `progresso`; throws on
    // failure, and PacoteRecusado when the package's size or SHA-256 is not the
    // offer's (`tamanho` and `sha256`, when the offer gives them).
    virtual QCoro::Task<> transferir(std::optional<qint64> tamanho, std::optional<QString> sha256,
                                     std::function<bool(int)> progresso) = 0;
    // Applies the downloaded update; throws on failure.
    virtual QCoro::Task<> aplicar() = 0;
};

class AtualizadorDireto final : public Atualizador {
public:
    explicit AtualizadorDireto(std::unique_ptr<PonteAutoAtualizacao> ponte) : ponte_(std::move(ponte)) {}

protected:
    QCoro::Task<> executar(ManifestoAtualizacao manifesto, std::function<bool(EventoAtualizacao)> emitir) override;

private:
    std::unique_ptr<PonteAutoAtualizacao> ponte_;
};

// Hands an address to another application; true when it was opened.
using AbridorLigacoes = std::function<bool(const QUrl &)>;
AbridorLigacoes abridorDoSistema();

class AtualizadorLoja final : public Atualizador {
public:
    AtualizadorLoja(std::function<std::optional<QString>()> nomeFamiliaPacote, AbridorLigacoes abrir)
        : nomeFamilia_(std::move(nomeFamiliaPacote)), abrir_(std::move(abrir)) {}

protected:
    QCoro::Task<> executar(ManifestoAtualizacao manifesto, std::function<bool(EventoAtualizacao)> emitir) override;

private:
    std::function<std::optional<QString>()> nomeFamilia_;
    AbridorLigacoes abrir_;
};

class AtualizadorAmazon final : public Atualizador {
public:
    // `idAplicacao`: the product's id in the store (its package name).
    AtualizadorAmazon(QString idAplicacao, AbridorLigacoes abrir)
        : idAplicacao_(std::move(idAplicacao)), abrir_(std::move(abrir)) {}

protected:
    QCoro::Task<> executar(ManifestoAtualizacao manifesto, std::function<bool(EventoAtualizacao)> emitir) override;

private:
    QString idAplicacao_;
    AbridorLigacoes abrir_;
};

class AtualizadorInerte final : public Atualizador {
protected:
    QCoro::Task<> executar(ManifestoAtualizacao manifesto, std::function<bool(EventoAtualizacao)> emitir) override;
};

// The updater of a channel (none: the inert one). `ponteDireta` makes the
// direct channel's bridge; without it, the running program's bridge, which
// cannot restart the program and so reports itself unavailable.
using CriarPonteAutoAtualizacao = std::function<std::unique_ptr<PonteAutoAtualizacao>()>;
std::unique_ptr<Atualizador> criarAtualizador(std::optional<CanalDistribuicao> canal,
                                              const CriarPonteAutoAtualizacao &ponteDireta = {});

// The package family name of the running program: a store package identity,
// which a program run from its build does not have.
std::optional<QString> lerNomeFamiliaPacote();
// The store page of a package family; none without a name.
std::optional<QUrl> ligacaoLojaMicrosoft(const std::optional<QString> &nomeFamilia);

// "1.5.2 (build 10502)" from the package information.
QString lerTextoVersao();

} // namespace zuna
