#include "core/arranque.h"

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
#include "platform/configuracao.h"
#include "platform/pastas_app.h"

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

const EstadoArranque &estadoArranque() {
    return estado();
}

int prepararEntrada(Anfitriao &anfitriao) {
    // 2. The error log, ahead of every other step.
    estado().registo = criarRegistoErros(nomeCanalDistribuicao(canalDistribuicao),
                                         [] { return lerPastaRegistos(); });
    InformacaoPacote::definirAtual(anfitriao.pacote);

    // 3. Installation hooks end the process before anything is created.
    if (canalDistribuicao == CanalDistribuicao::direto) {
        if (AtualizadorNativo::temArgumentoInstalacao(anfitriao.argumentos)) {
            return 0;
        }
        try {
            AtualizadorNativo::iniciar(valorConfiguracao(Configuracao::atualizacaoUrl));
        } catch (...) {
            // The update framework is optional at start-up.
        }
    }

    estado().preferencias =
        new ArmazemPreferencias(pastaPreferencias() + QStringLiteral("/preferencias.json"), anfitriao.janela);
    ArmazemPreferencias::definirGlobal(estado().preferencias);
    return continuarEmExecucao;
}

QCoro::Task<> executarArranque(Anfitriao &anfitriao) {
    auto &e = estado();
    QObject *dono = anfitriao.janela;

    // 4. Storage, then the window from its stored state.
    co_await prepararArmazenamento();
    prepararJanela(anfitriao);

    // 6. The facts this device gives the account service.
    co_await identificarAparelho();

    // 9. The interface language: a stored choice, or the system's locales.
    e.idioma = new ControladorIdioma(*e.preferencias, locaisDoSistema(), dono);
    const QStringList chaves = e.preferencias->chaves();
    const bool instalacaoExistente = std::any_of(chaves.cbegin(), chaves.cend(), filtrarChaveIdioma);
    auto carregarIdioma = e.idioma->carregarPreferencia(instalacaoExistente);
    co_await carregarIdioma;
    e.idioma->observarLocaisDoSistema(dono);

    // 10. The app-wide stores.
    e.definicoes = new Definicoes(e.preferencias, dono);

    // 13-14. The start profile's loads, joined before the root view starts.
    const QString perfilInicial = QLatin1String(perfilPredefinido);
    auto cargaDefinicoes = e.definicoes->carregar(perfilInicial, {perfilInicial});
    co_await cargaDefinicoes;

    qInfo("DiduZivo: arranque concluído (%s, idioma %s)", qPrintable(nomeClasseAparelho(factosAparelho().classe)),
          qPrintable(e.idioma->nomeLocaleEfetivo()));
}

} // namespace zuna
