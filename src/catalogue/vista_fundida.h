// The merged catalogue the screens read: titles sharing a TMDB id fused into
// one (warmed up in slices in the background when there are many), the lists
// held to the settings and to the current profile's age limit, the channel
// lookups, and what is related to a title. It reads the title store and keeps
// only what is derived from it.
#pragma once

#include "catalogue/armazem_titulos.h"
#include "catalogue/fusao_titulos.h"
#include "profiles/perfil.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

namespace zuna {

class Definicoes;

struct ContagemFonte {
    int canais = 0;
    int filmes = 0;
    int series = 0;
};

struct TitulosRelacionados {
    QList<TituloPtr> recomendados;
    QList<TituloPtr> semelhantes;
};

// A QObject only so the background warm-up can tell when the view is gone.
class VistaFundida : public QObject {
public:
    // `limiarSincrono`: grouped titles from which the fusion is warmed up in
    // slices first; `notificar` wakes the catalogue's listeners when it is done.
    VistaFundida(const ArmazemTitulos &armazem, qsizetype limiarSincrono, std::function<void()> notificar);

    // --- what the store's changes mean here ---------------------------------------
    // A new catalogue is in: the fusion and the channel lookups start over.
    void catalogoInstalado();
    // Titles were replaced in the list the merged one was made from.
    void titulosMudaramNoLugar();
    void canaisMudaram();

    // --- the merged titles ----------------------------------------------------------
    // The ids of titles the current profile played, then its favourite titles.
    void definirIdsEmUso(std::function<QStringList()> idsEmUso) { idsEmUso_ = std::move(idsEmUso); }
    QStringList idsEmUso() const { return idsEmUso_ ? idsEmUso_() : QStringList(); }
    ListaTitulos titulosFundidos();
    ListaTitulos titulosFundidosEmCache();
    TituloPtr tituloPorId(const QString &id);
    TituloPtr tituloFundidoDe(const TituloPtr &titulo);
    const QHash<QString, QString> &aliases() const { return aliases_; }
    bool fusaoAquecida() const { return aquecido_; }
    bool aquecimentoEmCurso() const { return aquecimentoEmCurso_; }

    // --- the profile's age limit ------------------------------------------------------
    void definirPerfilAtual(std::function<std::optional<Perfil>()> perfil) { perfilAtual_ = std::move(perfil); }
    int chaveLimiteIdade() const;
    // Whether the limit is not the one last told (it is told now).
    bool limiteIdadeMudou();
    bool permitidoAoPerfil(const Titulo &titulo) const;
    TituloPtr tituloPermitidoPorId(const QString &id);

    // --- held to the settings -----------------------------------------------------------
    ListaTitulos titulosVisiveis(const Definicoes &definicoes);
    ListaCanais canaisVisiveis(const Definicoes &definicoes);
    CanalPtr canalPorId(const QString &id);
    TitulosRelacionados recomendadosESemelhantes(const TituloPtr &titulo, const Definicoes &definicoes,
                                                 std::optional<int> limite);
    ContagemFonte contagemDaFonte(const QString &idFonte);

private:
    QSet<QString> conjuntoEmUso() const;
    void iniciarAquecimento();
    static QCoro::Task<> aquecerFusao(QPointer<VistaFundida> vista, std::vector<TituloPtr> agrupados, int revisao,
                                      TesteEmUso emUso);

    const ArmazemTitulos &armazem_;
    qsizetype limiarSincrono_;
    std::function<void()> notificar_;
    QHash<QString, QString> aliases_;
    QHash<QString, TituloPtr> fundidos_;
    ListaTitulos listaFundida_;
    bool aquecido_ = false;
    bool aquecimentoEmCurso_ = false;
    CacheFusao cacheFusao_;
    std::function<QStringList()> idsEmUso_;
    std::function<std::optional<Perfil>()> perfilAtual_;
    int limiteIdadeAvisado_ = -1;
    struct CacheVisiveis {
        ListaTitulos entrada;
        int revisaoDefinicoes = -1;
        // The profile's age limit the result was filtered by.
        std::optional<int> idadeMax;
        bool permitirSemClassificacao = false;
        ListaTitulos resultado;
    } visiveis_;
    struct CacheCanaisVisiveis {
        ListaCanais entrada;
        int revisaoDefinicoes = -1;
        ListaCanais resultado;
    } canaisVisiveis_;
    std::optional<QHash<QString, CanalPtr>> mapaCanais_;
};

} // namespace zuna
