// The sheets the live player opens over its video: the channel's guide, the
// grouped channel picker (recent, favourite, then by category and source) and
// the stream information. The controls stay up while any sheet of the screen
// runs and come back with the focus after it.
#pragma once

#include "catalogue/canal.h"
#include "player/tipos_player.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/player/canais_player.h"
#include "ui/player/servicos_player.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

class AgendaPrazos;
class AppLocalizations;
class ControladorCatalogo;
class ControladorPlayer;
class Definicoes;
class HistoricoCanais;
class ListaFavoritos;
struct OpcaoEscolha;

class Q_DECL_EXPORT FolhasPlayer : public QObject {
    Q_OBJECT
public:
    // What the sheets read of the screen; empty functions count as "none".
    struct Contexto {
        // The screen's records, outliving the sheets.
        const ServicosPlayer *servicos = nullptr;
        const ReproducaoAtual *reproducao = nullptr;
        std::function<ListaFavoritos *()> favoritos;
        std::function<ClasseAparelho()> classe;
        // The visible channel list.
        std::function<ListaCanais()> lista;
        // What plays, as the information sheet's subtitle.
        std::function<QString()> tituloReproducao;
        // A sheet opens: the controls stop counting; it closed: they show,
        // take the focus back and count again.
        std::function<void()> antesDaFolha;
        std::function<void()> depoisDaFolha;
        // The channel picked plays (even the one playing, afresh).
        std::function<QCoro::Task<>(CanalPtr canal)> tocarCanal;
    };

    FolhasPlayer(const AgendaPrazos &agenda, Contexto contexto, QObject *parent = nullptr);

    void libertar() { libertado_ = true; }

    // Runs a sheet with the controls kept on screen (also when the sheet failed).
    QCoro::Task<std::optional<QVariant>> comControlosSuspensos(
        std::function<QCoro::Task<std::optional<QVariant>>()> folha);
    QCoro::Task<> mostrarGuiaCanal();
    // The picker, once the list's categories are at hand (a second request
    // while they are made is dropped).
    QCoro::Task<> escolherCanal();
    QCoro::Task<> mostrarEscolhaCanal();
    QCoro::Task<> mostrarInfoStream();
    // The guide sheet's options, the information sheet's rows and the
    // picker's groups, as they would open now.
    QList<OpcaoEscolha> opcoesGuiaCanal(const QDateTime &agora) const;
    QList<OpcaoEscolha> opcoesInfoStream() const;
    QList<GrupoFolha> gruposCanais() const;
    // The channels of `ids` that exist, are not playing and whose source is visible, in order.
    std::vector<CanalPtr> canaisDeIds(const QStringList &ids) const;
    QList<ProgramaGuia> programasDoCanal(const QString &id) const;

private:
    const CanalPtr &canal() const { return c_.reproducao->canal; }
    const AppLocalizations *textos() const { return &c_.servicos->textos(); }
    ControladorCatalogo *catalogo() const;
    Definicoes *definicoes() const;
    ListaCanais canaisDaLista() const { return c_.lista ? c_.lista() : ListaCanais(); }
    // The visible sources (id, name), as the picker groups by them.
    QList<std::pair<QString, QString>> fontesDaLista() const;
    // The visible list's categories: the kept ones while the list and the
    // sources are the same, else made now (and kept).
    std::shared_ptr<const CategoriasCanais> categoriasAtuais() const;
    // Makes the categories on a worker unless the kept ones still hold.
    QCoro::Task<> prepararCategoriasCanais();

    const AgendaPrazos &agenda_;
    Contexto c_;
    bool libertado_ = false;
    bool aPrepararEscolha_ = false;
    mutable std::shared_ptr<const CategoriasCanais> categoriasCanais_;
};

} // namespace zuna
