// The app-wide controllers and stores as QML knows them: typed, so bindings such
// as `catalogo: EscopoApp.catalogo` are checked, and never created by QML (the
// root state owns them all).
#pragma once

#include "account/mensagens_fornecedor.h"
#include "account/segmentos_salto.h"
#include "account/servico_aparelho.h"
#include "catalogue/controlador_catalogo.h"
#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
#include "l10n/controlador_idioma.h"
#include "player/controlador_player.h"
#include "nettest/historico_diagnostico.h"
#include "nettest/teste_rede.h"
#include "player/gestor_player.h"
#include "player/relogio_legendas.h"
#include "player/services/armazem_metricas_player.h"
#include "profiles/historico_canais.h"
#include "profiles/historico_sorteio.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/preferencias_ordem_vod.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "sources/conta/repositorio_fontes.h"
#include "sync/sessao_conta.h"
#include "sync/sincronizacao_nuvem.h"
#include "updates/atualizador.h"
#include "updates/verificador_atualizacoes.h"

#include <QtQml/qqml.h>

namespace zuna {

// The subtitle clock of a player screen, which its overlay reads.
struct RelogioLegendasQml {
    // Q_GADGET gives the empty struct the static meta-object in which the QML_ macros record their
    // entries; the struct only carries the registration, and QML sees the foreign class under the
    // element name.
    Q_GADGET
    QML_FOREIGN(zuna::RelogioLegendas)
    QML_NAMED_ELEMENT(RelogioLegendas)
    QML_UNCREATABLE("given by EstadoEcraPlayer.relogioLegendas")
};

// QML_FOREIGN registers the class from outside, so the class itself need not carry QML macros.
struct ControladorCatalogoQml {
    Q_GADGET
    QML_FOREIGN(zuna::ControladorCatalogo)
    QML_NAMED_ELEMENT(ControladorCatalogo)
    QML_UNCREATABLE("owned by the root state")
};

struct CacheSegmentosSaltoQml {
    Q_GADGET
    QML_FOREIGN(zuna::CacheSegmentosSalto)
    QML_NAMED_ELEMENT(CacheSegmentosSalto)
    QML_UNCREATABLE("owned by the root state")
};

// The string is the error the engine reports when a document tries to create the type. Naming it
// as a property type still works.
struct ListaPerfisQml {
    Q_GADGET
    QML_FOREIGN(zuna::ListaPerfis)
    QML_NAMED_ELEMENT(ListaPerfis)
    QML_UNCREATABLE("owned by the root state")
};

// QML_FOREIGN also records its argument as text, which the type registrar matches to a class name;
// the full namespace leaves no ambiguity.
struct AjustesSessaoPlayerQml {
    Q_GADGET
    QML_FOREIGN(zuna::AjustesSessaoPlayer)
    QML_NAMED_ELEMENT(AjustesSessaoPlayer)
    QML_UNCREATABLE("owned by the root state")
};

struct ProgressoVisualizacaoQml {
    Q_GADGET
    QML_FOREIGN(zuna::ProgressoVisualizacao)
    QML_NAMED_ELEMENT(ProgressoVisualizacao)
    QML_UNCREATABLE("owned by the root state")
};

// This publishes a type, not an object. Unlike a singleton it gives QML no instance, so one has to
// arrive through a property or a call.
struct DefinicoesQml {
    Q_GADGET
    QML_FOREIGN(zuna::Definicoes)
    QML_NAMED_ELEMENT(Definicoes)
    QML_UNCREATABLE("owned by the root state")
};

struct ListaFavoritosQml {
    Q_GADGET
    QML_FOREIGN(zuna::ListaFavoritos)
    QML_NAMED_ELEMENT(ListaFavoritos)
    QML_UNCREATABLE("owned by the root state")
};

// The element name is what QML documents write. Renaming it breaks them without any error from the
// C++ compiler.
struct HistoricoCanaisQml {
    Q_GADGET
    QML_FOREIGN(zuna::HistoricoCanais)
    QML_NAMED_ELEMENT(HistoricoCanais)
    QML_UNCREATABLE("owned by the root state")
};

struct SinaisGostoQml {
    Q_GADGET
    QML_FOREIGN(zuna::SinaisGosto)
    QML_NAMED_ELEMENT(SinaisGosto)
    QML_UNCREATABLE("owned by the root state")
};

struct ListaEsperaQml {
    Q_GADGET
    QML_FOREIGN(zuna::ListaEspera)
    QML_NAMED_ELEMENT(ListaEspera)
    QML_UNCREATABLE("owned by the root state")
};

// Registration adds no members: QML reaches only the properties, invokables, signals and slots the
// class declares itself.
struct MemoriaFaixasSerieQml {
    Q_GADGET
    QML_FOREIGN(zuna::MemoriaFaixasSerie)
    QML_NAMED_ELEMENT(MemoriaFaixasSerie)
    QML_UNCREATABLE("owned by the root state")
};

struct RepositorioFontesQml {
    Q_GADGET
    QML_FOREIGN(zuna::RepositorioFontes)
    QML_NAMED_ELEMENT(RepositorioFontes)
    QML_UNCREATABLE("owned by the root state")
};

// Registration does not settle ownership. An object read through a property stays with C++,
// whereas a parentless one returned by an invokable passes to the JavaScript collector unless its
// ownership was set.
struct PreferenciasOrdemVodQml {
    Q_GADGET
    QML_FOREIGN(zuna::PreferenciasOrdemVod)
    QML_NAMED_ELEMENT(PreferenciasOrdemVod)
    QML_UNCREATABLE("owned by the root state")
};

struct HistoricoSorteioQml {
    Q_GADGET
    QML_FOREIGN(zuna::HistoricoSorteio)
    QML_NAMED_ELEMENT(HistoricoSorteio)
    QML_UNCREATABLE("owned by the root state")
};

struct ArmazemMetricasPlayerQml {
    Q_GADGET
    QML_FOREIGN(zuna::ArmazemMetricasPlayer)
    QML_NAMED_ELEMENT(ArmazemMetricasPlayer)
    QML_UNCREATABLE("owned by the root state")
};

struct GestorPlayerQml {
    Q_GADGET
    QML_FOREIGN(zuna::GestorPlayer)
    QML_NAMED_ELEMENT(GestorPlayer)
    QML_UNCREATABLE("owned by the root state")
};

// The shared playback controller, as the player screen hands it to its video surface.
struct ControladorPlayerQml {
    // The message names a different holder from the neighbouring entries, so the lifetime of this
    // object is to be sought there and not in the root state.
    Q_GADGET
    QML_FOREIGN(zuna::ControladorPlayer)
    QML_NAMED_ELEMENT(ControladorPlayer)
    QML_UNCREATABLE("held by the player holder")
};

struct ServicoAparelhoQml {
    Q_GADGET
    QML_FOREIGN(zuna::ServicoAparelho)
    QML_NAMED_ELEMENT(ServicoAparelho)
    QML_UNCREATABLE("owned by the root state")
};

// Without an entry like this, qmllint and the QML compiler cannot resolve the type behind a C++
// property that returns the class, and bindings through it go unchecked.
struct SincronizacaoNuvemQml {
    Q_GADGET
    QML_FOREIGN(zuna::SincronizacaoNuvem)
    QML_NAMED_ELEMENT(SincronizacaoNuvem)
    QML_UNCREATABLE("owned by the root state")
};

struct SessaoContaQml {
    Q_GADGET
    QML_FOREIGN(zuna::SessaoConta)
    QML_NAMED_ELEMENT(SessaoConta)
    QML_UNCREATABLE("owned by the root state")
};

// An uncreatable type still lends QML its registered enums by name, if the class has any.
struct ControladorIdiomaQml {
    Q_GADGET
    QML_FOREIGN(zuna::ControladorIdioma)
    QML_NAMED_ELEMENT(ControladorIdioma)
    QML_UNCREATABLE("owned by the root state")
};

struct MensagensFornecedorQml {
    Q_GADGET
    QML_FOREIGN(zuna::MensagensFornecedor)
    QML_NAMED_ELEMENT(MensagensFornecedor)
    QML_UNCREATABLE("owned by the root state")
};

struct VerificadorAtualizacoesQml {
    Q_GADGET
    QML_FOREIGN(zuna::VerificadorAtualizacoes)
    QML_NAMED_ELEMENT(VerificadorAtualizacoes)
    QML_UNCREATABLE("owned by the root state")
};

// moc must process this header as part of the QML module's sources, or none of these entries reach
// the generated registration.
struct AtualizadorQml {
    Q_GADGET
    QML_FOREIGN(zuna::Atualizador)
    QML_NAMED_ELEMENT(Atualizador)
    QML_UNCREATABLE("owned by the root state")
};

struct TesteRedeQml {
    Q_GADGET
    QML_FOREIGN(zuna::TesteRede)
    QML_NAMED_ELEMENT(TesteRede)
    QML_UNCREATABLE("owned by the root state")
};

// A further service needs the same set: its header included above, so that the type is complete,
// and a struct with an element name not yet used in the module.
struct HistoricoDiagnosticoQml {
    Q_GADGET
    QML_FOREIGN(zuna::HistoricoDiagnostico)
    QML_NAMED_ELEMENT(HistoricoDiagnostico)
    QML_UNCREATABLE("owned by the root state")
};

} // namespace zuna
