#include "app/arranque.h"
#include "platform/diagnostico.h"

#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "sync/sessao_conta.h"
#include "core/aparelho.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/gestor_janela.h"
#include "core/registo_erros.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "platform/anfitriao.h"
#include "platform/armazem_preferencias.h"
#include "platform/atualizador_nativo.h"
#include "updates/verificador_atualizacoes.h"
#include "platform/movimento_reduzido.h"
#include "platform/pastas_app.h"
#include "player/motor_media.h"
#include "player/services/armazem_metricas_player.h"

#include <QCoreApplication>
#include <QQuickView>
#include <algorithm>

namespace zuna {

namespace {

EstadoArranque &estado() {
    static EstadoArranque e;
    return e;
}

void prepararJanela(Anfitriao &anfitriao) {
    auto &janela = GestorJanela::instancia();
    if (anfitriao.servicos) {
        janela.ligarServicos(
            anfitriao.servicos->procurar<ServicoJanela>(QLatin1String(nomesServicos::gestaoJanela)),
            anfitriao.servicos->procurar<ServicoEcras>(QLatin1String(nomesServicos::informacaoEcras)));
    }
    janela.prepararJanela();
}

} // namespace

DonoProcesso::~DonoProcesso() {
    const QObjectList filhos = children();
    for (auto it = filhos.crbegin(); it != filhos.crend(); ++it) {
        delete *it;
    }
}

const EstadoArranque &estadoArranque() {
    return estado();
}

int prepararEntrada(Anfitriao &anfitriao) {
    // 2. The error log, ahead of every other step.
    estado().registo =
        criarRegistoErros(nomeCanalDistribuicao(canalDistribuicao), [] { return lerPastaRegistos(); });
    InformacaoPacote::definirAtual(anfitriao.pacote);
    estado().argumentos = anfitriao.argumentos;

    // 3. Installation hooks end the process before anything is created.
    if (canalDistribuicao == CanalDistribuicao::direto) {
        if (AtualizadorNativo::temArgumentoInstalacao(anfitriao.argumentos)) {
            return 0;
        }
        try {
            AtualizadorNativo::iniciar(AtualizadorNativo::feedDaConfiguracao());
        } catch (...) {
            // The update framework is optional at start-up.
        }
    }

    estado().dono = new DonoProcesso;
    estado().preferencias =
        new ArmazemPreferencias(pastaPreferencias() + QStringLiteral("/preferencias.json"), estado().dono);
    ArmazemPreferencias::definirGlobal(estado().preferencias);
    return continuarEmExecucao;
}

QCoro::Task<> executarArranque(Anfitriao &anfitriao) {
    auto &e = estado();
    QObject *dono = e.dono;

    // 4. Storage, then the window from its stored state.
    co_await prepararArmazenamento();
    prepararJanela(anfitriao);

    // 5. The media engine.
    inicializarMotorMedia();
    e.servicos = anfitriao.servicos;

    // 6. The facts this device gives the account service.
    co_await identificarAparelho();
    // Read before the first screen: switches and page scrolls follow the desktop's wish for less motion.
    definirMovimentoReduzido(lerMovimentoReduzidoDoSistema().value_or(false));

    // 8. The picture cache's limits are set by the program image's entry, which owns that cache.

    // 9. The interface language: a stored choice, or the system's locales.
    e.idioma = new ControladorIdioma(*e.preferencias, locaisDoSistema(), dono);
    const QStringList chaves = e.preferencias->chaves();
    const bool instalacaoExistente = std::any_of(chaves.cbegin(), chaves.cend(), filtrarChaveIdioma);
    auto carregarIdioma = e.idioma->carregarPreferencia(instalacaoExistente);
    co_await carregarIdioma;
    // The platform's locale-change notices reach the application object.
    e.idioma->observarLocaisDoSistema(QCoreApplication::instance());

    // 10. The app-wide stores; the metrics load starts at once.
    const auto mensagens = carregarLocalizacoes(e.idioma->localeEfetivo());
    e.perfis = new ListaPerfis(*e.preferencias, mensagens->perfil(), dono);
    e.favoritos = new ListaFavoritos(*e.preferencias, Relogio::sistema(), ListaFavoritos::nomeTitulos,
                                     ListaFavoritos::chaveAntigaTitulos, dono);
    e.progresso = new ProgressoVisualizacao(*e.preferencias, Relogio::sistema(), dono);
    e.progresso->definirRemoverDosFavoritos(
        [favoritos = e.favoritos](const QString &id) { favoritos->remover(id); });
    e.definicoes = new Definicoes(e.preferencias, dono);
    e.metricas = new ArmazemMetricasPlayer(*e.preferencias, dono);
    auto cargaMetricas = e.metricas->carregar();
    e.atualizacoes = new VerificadorAtualizacoes({}, dono);
    e.atualizacoes->definirIdioma(idiomaAtualizacoes(e.idioma->idiomaEfetivo()));
    auto verificacaoAtualizacoes = e.atualizacoes->verificar();

    // 11. The profile list.
    auto cargaPerfis = e.perfis->carregar();
    co_await cargaPerfis;

    // 12. The signed-in account; sources kept by an older installation count as an account still unnamed.
    e.contaSessao = lerSessaoConta(*e.preferencias, temFontesGuardadas(*e.preferencias));

    // 13. The start profile's loads (p1 when there is no current profile).
    const QString perfilInicial =
        e.perfis->perfilAtual() ? e.perfis->perfilAtual()->id : QString::fromLatin1(perfilPredefinido);
    auto cargaFavoritos = e.favoritos->carregarPerfil(perfilInicial);
    auto cargaProgresso = e.progresso->carregarPerfil(perfilInicial);
    auto cargaDefinicoes = e.definicoes->carregar(perfilInicial, e.perfis->ids());

    // 14. Every load handles its own failures, so the join always ends.
    co_await cargaFavoritos;
    co_await cargaProgresso;
    co_await cargaDefinicoes;
    co_await cargaMetricas;
    co_await verificacaoAtualizacoes;

    qCInfo(zunaDiagnostico, "DiduZivo: arranque concluído (%s, idioma %s)",
           qPrintable(nomeClasseAparelho(factosAparelho().classe)),
           qPrintable(e.idioma->nomeLocaleEfetivo()));
}

} // namespace zuna
