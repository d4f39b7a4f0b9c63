// The scope record: the app-wide objects a screen reads, published by the root
// state once everything in it exists. A view model takes the whole record
// (its `escopo`) and reads what it needs, instead of a setter per service. It
// never reports itself as changed: screens listen to the objects they read.
#pragma once

#include <QObject>

namespace zuna {

class AjustesSessaoPlayer;
class ArmazemMetricasPlayer;
class Atualizador;
class CacheSegmentosSalto;
class ControladorCatalogo;
class ControladorIdioma;
class Definicoes;
class EstadoLigacao;
class GestorPlayer;
class HistoricoCanais;
class HistoricoDiagnostico;
class HistoricoSorteio;
class ListaEspera;
class ListaFavoritos;
class ListaPerfis;
class Localizacoes;
class MemoriaFaixasSerie;
class MensagensFornecedor;
class PreferenciasOrdemVod;
class ProgressoVisualizacao;
class RepositorioFontes;
class Roteador;
class ServicoAparelho;
class ServicoLegendas;
class SessaoConta;
class SinaisGosto;
class SincronizacaoNuvem;
class SincronizacaoWatchNext;
class TesteRede;
class VerificadorAtualizacoes;

// What the record holds. Tests fill only what the screen under test reads.
struct ServicosApp {
    ControladorCatalogo *catalogo = nullptr;
    Roteador *roteador = nullptr;
    ListaPerfis *perfis = nullptr;
    AjustesSessaoPlayer *ajustesSessaoPlayer = nullptr;
    ProgressoVisualizacao *progresso = nullptr;
    Definicoes *definicoes = nullptr;
    ListaFavoritos *favoritos = nullptr;
    ListaFavoritos *canaisFavoritos = nullptr;
    HistoricoCanais *historicoCanais = nullptr;
    SinaisGosto *sinais = nullptr;
    ListaEspera *listaEspera = nullptr;
    MemoriaFaixasSerie *faixasSerie = nullptr;
    RepositorioFontes *fontes = nullptr;
    PreferenciasOrdemVod *ordemVod = nullptr;
    HistoricoSorteio *sorteio = nullptr;
    ArmazemMetricasPlayer *metricas = nullptr;
    GestorPlayer *gestorPlayer = nullptr;
    ServicoAparelho *aparelho = nullptr;
    SincronizacaoNuvem *sincronizacao = nullptr;
    SessaoConta *sessao = nullptr;
    SincronizacaoWatchNext *watchNext = nullptr;
    CacheSegmentosSalto *segmentosSalto = nullptr;
    ControladorIdioma *idioma = nullptr;
    VerificadorAtualizacoes *atualizacoes = nullptr;
    Atualizador *atualizador = nullptr;
    TesteRede *testeRede = nullptr;
    HistoricoDiagnostico *historicoDiagnostico = nullptr;
    // The online subtitles, for the player screen's C++ alone (not a QObject,
    // so not one of the record's properties).
    ServicoLegendas *legendas = nullptr;
    // The catalogue's connection state, for the panel card's C++ alone; none
    // when the process has no preference store to keep expiry dates in.
    EstadoLigacao *ligacao = nullptr;
    // The interface's messages, which a language change replaces, for the view
    // models' C++ alone: QML reads the same object as its Localizacoes singleton.
    Localizacoes *localizacoes = nullptr;
    // The provider's notices, for their views' C++ alone; none: the process's
    // own, made when a notice view first starts it.
    MensagensFornecedor *avisosFornecedor = nullptr;
};

class EscopoApp : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("account/segmentos_salto.h")
    Q_MOC_INCLUDE("account/servico_aparelho.h")
    Q_MOC_INCLUDE("catalogue/controlador_catalogo.h")
    Q_MOC_INCLUDE("core/ajustes_sessao_player.h")
    Q_MOC_INCLUDE("core/definicoes.h")
    Q_MOC_INCLUDE("l10n/controlador_idioma.h")
    Q_MOC_INCLUDE("player/gestor_player.h")
    Q_MOC_INCLUDE("player/services/armazem_metricas_player.h")
    Q_MOC_INCLUDE("profiles/historico_canais.h")
    Q_MOC_INCLUDE("profiles/historico_sorteio.h")
    Q_MOC_INCLUDE("profiles/lista_espera.h")
    Q_MOC_INCLUDE("profiles/lista_favoritos.h")
    Q_MOC_INCLUDE("profiles/lista_perfis.h")
    Q_MOC_INCLUDE("profiles/memoria_faixas_serie.h")
    Q_MOC_INCLUDE("profiles/preferencias_ordem_vod.h")
    Q_MOC_INCLUDE("profiles/progresso_visualizacao.h")
    Q_MOC_INCLUDE("profiles/sinais_gosto.h")
    Q_MOC_INCLUDE("sources/conta/repositorio_fontes.h")
    Q_MOC_INCLUDE("sync/sessao_conta.h")
    Q_MOC_INCLUDE("sync/sincronizacao_nuvem.h")
    Q_MOC_INCLUDE("sync/sincronizacao_watch_next.h")
    Q_MOC_INCLUDE("updates/verificador_atualizacoes.h")
    Q_MOC_INCLUDE("updates/atualizador.h")
    Q_MOC_INCLUDE("nettest/teste_rede.h")
    Q_MOC_INCLUDE("nettest/historico_diagnostico.h")
    Q_MOC_INCLUDE("ui/navegacao/roteador.h")
    Q_PROPERTY(zuna::ControladorCatalogo *catalogo READ catalogo CONSTANT)
    Q_PROPERTY(zuna::Roteador *roteador READ roteador CONSTANT)
    Q_PROPERTY(zuna::ListaPerfis *perfis READ perfis CONSTANT)
    Q_PROPERTY(zuna::AjustesSessaoPlayer *ajustesSessaoPlayer READ ajustesSessaoPlayer CONSTANT)
    Q_PROPERTY(zuna::ProgressoVisualizacao *progresso READ progresso CONSTANT)
    Q_PROPERTY(zuna::Definicoes *definicoes READ definicoes CONSTANT)
    Q_PROPERTY(zuna::ListaFavoritos *favoritos READ favoritos CONSTANT)
    Q_PROPERTY(zuna::ListaFavoritos *canaisFavoritos READ canaisFavoritos CONSTANT)
    Q_PROPERTY(zuna::HistoricoCanais *historicoCanais READ historicoCanais CONSTANT)
    Q_PROPERTY(zuna::SinaisGosto *sinais READ sinais CONSTANT)
    Q_PROPERTY(zuna::ListaEspera *listaEspera READ listaEspera CONSTANT)
    Q_PROPERTY(zuna::MemoriaFaixasSerie *faixasSerie READ faixasSerie CONSTANT)
    Q_PROPERTY(zuna::RepositorioFontes *fontes READ fontes CONSTANT)
    Q_PROPERTY(zuna::PreferenciasOrdemVod *ordemVod READ ordemVod CONSTANT)
    Q_PROPERTY(zuna::HistoricoSorteio *sorteio READ sorteio CONSTANT)
    Q_PROPERTY(zuna::ArmazemMetricasPlayer *metricas READ metricas CONSTANT)
    Q_PROPERTY(zuna::GestorPlayer *gestorPlayer READ gestorPlayer CONSTANT)
    Q_PROPERTY(zuna::ServicoAparelho *aparelho READ aparelho CONSTANT)
    Q_PROPERTY(zuna::SincronizacaoNuvem *sincronizacao READ sincronizacao CONSTANT)
    Q_PROPERTY(zuna::SessaoConta *sessao READ sessao CONSTANT)
    Q_PROPERTY(zuna::SincronizacaoWatchNext *watchNext READ watchNext CONSTANT)
    Q_PROPERTY(zuna::CacheSegmentosSalto *segmentosSalto READ segmentosSalto CONSTANT)
    Q_PROPERTY(zuna::ControladorIdioma *idioma READ idioma CONSTANT)
    Q_PROPERTY(zuna::VerificadorAtualizacoes *atualizacoes READ atualizacoes CONSTANT)
    Q_PROPERTY(zuna::Atualizador *atualizador READ atualizador CONSTANT)
    Q_PROPERTY(zuna::TesteRede *testeRede READ testeRede CONSTANT)
    Q_PROPERTY(zuna::HistoricoDiagnostico *historicoDiagnostico READ historicoDiagnostico CONSTANT)
public:
    explicit EscopoApp(const ServicosApp &servicos = {}, QObject *parent = nullptr);

    // The scope the root state publishes (null before the root view starts).
    static EscopoApp *atual();
    static void definirAtual(EscopoApp *escopo);

    const ServicosApp &servicos() const { return servicos_; }
    // The root state creates some of these only when it starts; it fills them
    // in here before it publishes the record.
    void completar(const ServicosApp &servicos) { servicos_ = servicos; }

    ControladorCatalogo *catalogo() const { return servicos_.catalogo; }
    Roteador *roteador() const { return servicos_.roteador; }
    ListaPerfis *perfis() const { return servicos_.perfis; }
    AjustesSessaoPlayer *ajustesSessaoPlayer() const { return servicos_.ajustesSessaoPlayer; }
    ProgressoVisualizacao *progresso() const { return servicos_.progresso; }
    Definicoes *definicoes() const { return servicos_.definicoes; }
    ListaFavoritos *favoritos() const { return servicos_.favoritos; }
    ListaFavoritos *canaisFavoritos() const { return servicos_.canaisFavoritos; }
    HistoricoCanais *historicoCanais() const { return servicos_.historicoCanais; }
    SinaisGosto *sinais() const { return servicos_.sinais; }
    ListaEspera *listaEspera() const { return servicos_.listaEspera; }
    MemoriaFaixasSerie *faixasSerie() const { return servicos_.faixasSerie; }
    RepositorioFontes *fontes() const { return servicos_.fontes; }
    PreferenciasOrdemVod *ordemVod() const { return servicos_.ordemVod; }
    HistoricoSorteio *sorteio() const { return servicos_.sorteio; }
    ArmazemMetricasPlayer *metricas() const { return servicos_.metricas; }
    GestorPlayer *gestorPlayer() const { return servicos_.gestorPlayer; }
    ServicoAparelho *aparelho() const { return servicos_.aparelho; }
    SincronizacaoNuvem *sincronizacao() const { return servicos_.sincronizacao; }
    SessaoConta *sessao() const { return servicos_.sessao; }
    SincronizacaoWatchNext *watchNext() const { return servicos_.watchNext; }
    CacheSegmentosSalto *segmentosSalto() const { return servicos_.segmentosSalto; }
    ControladorIdioma *idioma() const { return servicos_.idioma; }
    VerificadorAtualizacoes *atualizacoes() const { return servicos_.atualizacoes; }
    Atualizador *atualizador() const { return servicos_.atualizador; }
    TesteRede *testeRede() const { return servicos_.testeRede; }
    HistoricoDiagnostico *historicoDiagnostico() const { return servicos_.historicoDiagnostico; }

private:
    ServicosApp servicos_;
};

} // namespace zuna
