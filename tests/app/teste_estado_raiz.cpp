// The root state: what a profile switch, a profile deletion and a language
// change do to the stores it owns and publishes; sign-out, and the session guard
// that names the account or leaves it.
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/historico_canais.h"
#include "profiles/historico_sorteio.h"
#include "account/identidade_aparelho.h"
#include "profiles/lista_espera.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/preferencias_ordem_vod.h"
#include "account/servico_aparelho.h"
#include "sync/sessao_conta.h"
#include "profiles/sinais_gosto.h"
#include "sync/sincronizacao_nuvem.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "player/servico_legendas.h"
#include "arranque_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "sources/fonte.h"
#include "catalogue/ligacao_fontes.h"
#include "core/ajustes_sessao_player.h"
#include "core/base_dados.h"
#include "core/fila_gravacoes.h"
#include "core/registo_erros.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "fontes_falsas.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "metadata/cliente_tmdb.h"
#include "platform/canais_nativos.h"
#include "app/arranque.h"
#include "platform/protecao_dados.h"
#include "platform/pastas_app.h"
#include "platform/anfitriao.h"
#include "player/gestor_player.h"
#include "player/services/armazem_metricas_player.h"
#include "servico_conta_falso.h"
#include "servidor_teste.h"
#include "relogio_teste.h"
#include "updates/atualizador.h"
#include "updates/verificador_atualizacoes.h"
#include "account/segmentos_salto.h"
#include "nettest/historico_diagnostico.h"
#include "nettest/teste_rede.h"
#include "net/cliente_http_contador.h"
#include "sources/conta/repositorio_fontes.h"
#include "sync/sincronizacao_watch_next.h"
#include "account/mensagens_fornecedor.h"
#include "utilitarios_teste.h"
#include "ui/navegacao/gestor_ligacoes_profundas.h"
#include "ui/navegacao/roteador.h"
#include "utilitarios_teste.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;
using zuna::teste::ServidorTeste;

namespace {
using Arranque = zuna::teste::ArranqueTeste;

// The update check of `arranque`, asking `servico` as build 10502 by `relogio` (none: the system's).
VerificadorAtualizacoes *verificadorDe(Arranque &arranque, const zuna::teste::ServicoContaFalso &servico,
                                       const Relogio *relogio = nullptr) {
    OpcoesVerificadorAtualizacoes opcoes;
    opcoes.baseFuncoes = servico.base();
    opcoes.numeroBuild = QStringLiteral("10502");
    opcoes.relogio = relogio;
    arranque.e.atualizacoes = new VerificadorAtualizacoes(opcoes, arranque.e.dono);
    return arranque.e.atualizacoes;
}

Perfil perfil(const QString &id) {
    Perfil p = Perfil::predefinido(QStringLiteral("Outro"));
    p.id = id;
    return p;
}

using Json = nlohmann::ordered_json;
using zuna::teste::esperarQue;
using zuna::teste::rodarCiclo;

// What the root state starts (profile loads, device checks, reads of the
// stores) runs as tasks: it has settled once none is left and no request is
// in flight, and one more turn delivers what they queued.
bool assentar() {
    const bool feito = esperarQue([] { return tarefasEmCurso() == 0 && pedidosHttpEmCurso() == 0; }, 20000);
    rodarCiclo();
    return feito;
}
// Settled, and every write handed to the queue is on disk.
bool assentarEGravar() {
    return assentar() && FilaGravacoes::concluirPendentes(20000);
}

const QString nuvem = QStringLiteral("cloud-sync");

// The keys a sign-out keeps, and some of each kind it removes.
const QStringList chavesQueFicam{
    "diduzivo.device.id",      "diduzivo.device.key", "diduzivo.definicoes", "diduzivo.preferenciasPorPerfil",
    "diduzivo.janela",         "diduzivo.rede",       "diduzivo.player.metricas",
    "diduzivo.diagnostico.historico", "conta_ultima:f1", "home_layout:p2"};
const QStringList chavesDaConta{"diduzivo.sessao.conta",  "diduzivo.xtream.listas", "diduzivo.idioma",
                                "diduzivo.p2.favoritos",  "diduzivo.p2.favoritos.atualizado_em",
                                "diduzivo.legendasQuota", "diduzivo.watchnext.publicados",
                                "zuna.provider.mensagensFechadas", "zuna.subscricao.expiraEm"};

qint64 linhas(const std::shared_ptr<BaseDados> &bd, const char *tabela) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela);
    return aguardar(bd->executar([sql](Ligacao &l) { return l.lerInteiro(sql).value_or(-1); }));
}

// A device signed in to "conta-1" with two profiles (p2 current), an account's
// keys, catalogue and cache rows in the database, and a device id from the fake.
struct Conta {
    AmbienteTeste ambiente{true};
    zuna::teste::ServicoContaFalso falso;
    std::unique_ptr<Arranque> arranque;
    EstadoAppRaiz *estado = nullptr;

    Conta() {
        falso.apontar(ambiente);
        falso.responderJson(nuvem, Json{{"itens", Json::array()}});
        auto &a = ambiente.armazem();
        auto bd = aguardar(abrirBaseDados());
        aguardar(bd->executar([](Ligacao &l) {
            garantirTabelaHomeRapida(l);
            for (const char *sql : {
                     "INSERT INTO detalhes VALUES ('k', '{}', 4, 1)",
                     "INSERT INTO trending VALUES ('movie', '[1]', 1)",
                     "INSERT INTO legendas VALUES ('l', 't', 1)",
                     "INSERT INTO resolucoes VALUES ('a', 't', 's', 1, 0, NULL)",
                     "INSERT INTO snapshots VALUES ('a', 0, 'f', 9, 1, '{}')",
                     "INSERT INTO listagens VALUES ('f', 0, 1, 1, '{}')",
                     "INSERT INTO fichas_adiadas VALUES ('a', 'i', 'm', NULL)",
                     "INSERT INTO amostras_fichas VALUES ('f', 'movie', 1, 1, 1)",
                     "INSERT INTO home_rapida_partes VALUES ('a', 0, 9, '[]')",
                 }) {
                l.executar(QString::fromLatin1(sql));
            }
        }));
        arranque = std::make_unique<Arranque>(a);
        // Written once the start-up stores have read theirs: only the keys' presence matters here.
        for (const QString &chave : chavesQueFicam + chavesDaConta) {
            a.gravarTexto(chave, QStringLiteral("1"));
        }
        a.gravarTexto(QStringLiteral("diduzivo.xtream.listas"), QStringLiteral("[]"));
        a.gravarTexto(QStringLiteral("diduzivo.p2.favoritos"), QStringLiteral(R"(["xm1:1"])"));
        a.gravarInteiro(QStringLiteral("diduzivo.p2.favoritos.atualizado_em"), 5);
        QVERIFY(arranque->e.perfis->adicionar(perfil(QStringLiteral("p2"))));
        arranque->e.perfis->escolher(QStringLiteral("p2"));
        arranque->e.contaSessao = QStringLiteral("conta-1");
        estado = new EstadoAppRaiz(arranque->e, arranque->e.dono);
        estado->iniciar();
        aguardar(estado->aparelho()->preparar());
        QVERIFY(esperarQue([this] { return falso.contagem(QStringLiteral("account-devices")) == 1; }, 20000));
        QVERIFY(esperarQue([this] { return estado->canaisFavoritos()->perfilCarregado().has_value(); }, 20000));
        rodarCiclo();
        QVERIFY(esperarQue([] { return pedidosHttpEmCurso() == 0; }, 20000));
        falso.limparPedidos();
    }
    ~Conta() {
        arranque.reset();
        aguardar(fecharBaseDados());
    }
    ArmazemPreferencias &armazem() { return ambiente.armazem(); }
    QList<zuna::teste::PedidoConta> passagens() const {
        QList<zuna::teste::PedidoConta> l;
        for (const auto &p : falso.pedidos(nuvem)) {
            if (p.tem("itens")) {
                l << p;
            }
        }
        return l;
    }
    // Every section sent for `perfil`, in every request.
    int seccoesDe(const char *perfil) const {
        int n = 0;
        for (const auto &p : passagens()) {
            for (const auto &i : p.corpo["itens"]) {
                n += i["perfil_id"] == perfil ? 1 : 0;
            }
        }
        return n;
    }
    // The requests that clear `perfil` in the account: its sections alone, all empty.
    int limpezasDe(const char *perfil) const {
        int n = 0;
        for (const auto &p : passagens()) {
            bool soVazias = !p.corpo["itens"].empty();
            for (const auto &i : p.corpo["itens"]) {
                const std::string conteudo = i["conteudo"].get<std::string>();
                soVazias = soVazias && i["perfil_id"] == perfil &&
                           (conteudo == "[]" || conteudo == "{}" || conteudo.find("\"vistos\":[]") != std::string::npos);
            }
            n += soVazias ? 1 : 0;
        }
        return n;
    }
    std::vector<ArmazemPorPerfil *> armazens() const {
        return {estado->faixasSerie(),      estado->ordemVod(),  arranque->e.favoritos, arranque->e.progresso,
                estado->canaisFavoritos(), estado->sinais(),    estado->listaEspera(), estado->historicoCanais()};
    }
    // What a sign-out must leave behind.
    void verificarSaida() {
        QStringList chaves = armazem().chaves();
        chaves.sort();
        QStringList esperadas = chavesQueFicam;
        esperadas.sort();
        QCOMPARE(chaves, esperadas);
        QCOMPARE(arranque->e.perfis->ids(), QStringList{QStringLiteral("p1")});
        QVERIFY(!arranque->e.perfis->perfilAtual());
        QCOMPARE(arranque->e.perfis->atualizadoEm(), std::nullopt);
        for (ArmazemPorPerfil *a : armazens()) {
            QCOMPARE(a->perfil(), std::optional<QString>(QString::fromLatin1(perfilSemConta)));
            QCOMPARE(a->perfilCarregado(), std::optional<QString>(QString::fromLatin1(perfilSemConta)));
        }
        QVERIFY(arranque->e.favoritos->ids().isEmpty());
        QCOMPARE(arranque->e.definicoes->perfilAtual(), QString::fromLatin1(perfilSemConta));
        QVERIFY(arranque->e.definicoes->categoriasEscondidas(Definicoes::TipoCategoria::filme).isEmpty());
        QCOMPARE(estado->perfilAtual(), QString::fromLatin1(perfilSemConta));
        QCOMPARE(estado->aparelho()->contaSessao(), std::nullopt);
        QVERIFY(estado->aparelho()->idAparelho());
        QVERIFY(estado->sincronizacao()->perfisEmUso().isEmpty());
        QCOMPARE(estado->sincronizacao()->ultimaPassagem(), std::nullopt);
        QVERIFY(!estado->sincronizacao()->suspensa());
        auto bd = aguardar(abrirBaseDados());
        for (const char *t : {"snapshots", "home_rapida_partes", "resolucoes", "listagens", "fichas_adiadas",
                              "amostras_fichas"}) {
            QCOMPARE(linhas(bd, t), 0);
        }
        for (const char *t : {"detalhes", "trending", "legendas"}) {
            QCOMPARE(linhas(bd, t), 1);
        }
        // The account's profiles are never cleared in the account by a sign-out.
        QCOMPARE(limpezasDe("p2"), 0);
        QCOMPARE(limpezasDe("p1"), 0);
    }
};
} // namespace

class TesteEstadoRaiz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A catalogue load reads the stored trending lists, which opens the
    // process's database in this test's folder: close it before the folder goes.
    void cleanup() {
        // A read the test's last change started ends before the close, not after.
        QVERIFY(assentar());
        aguardar(fecharBaseDados());
    }

    void criaORoteadorEAsLigacoesProfundas_data() {
        QTest::addColumn<bool>("boasVindasVistas");
        QTest::addColumn<QString>("primeiro");
        QTest::newRow("primeira vez") << false << "/boas-vindas";
        QTest::newRow("boas-vindas vistas") << true << "/ligar";
    }
    void criaORoteadorEAsLigacoesProfundas() {
        QFETCH(bool, boasVindasVistas);
        QFETCH(QString, primeiro);
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(boasVindasVistas);
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QVERIFY(estado->roteador());
        QCOMPARE(estado->roteador()->localizacao(), primeiro);
        QCOMPARE(estado->escopo()->roteador(), estado->roteador());
        // The deep links listen on their channel until the root view ends.
        auto &canal = CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::ligacaoProfunda));
        QVERIFY(canal.temTratador());
        aguardar(canal.receber(QStringLiteral("abrir"),
                               QStringLiteral("zunavista://abrir?tipo=titulo&id=t1&perfil=p1")));
        QVERIFY(estado->ligacoesProfundas()->pendente());
        estado->libertar();
        QVERIFY(!canal.temTratador());
    }

    // The start-up check's offer opens the update screen first, unless it was
    // postponed and is optional; back from minimised, a due check that finds an
    // offer pushes the screen.
    void ofertaDeAtualizacaoAbreOEcra_data() {
        QTest::addColumn<bool>("obrigatoria");
        QTest::addColumn<bool>("adiada");
        QTest::addColumn<QString>("primeiro");
        QTest::newRow("opcional") << false << false << "/atualizar";
        QTest::newRow("opcional adiada") << false << true << "/boas-vindas";
        QTest::newRow("obrigatória adiada") << true << true << "/atualizar";
    }
    void ofertaDeAtualizacaoAbreOEcra() {
        QFETCH(bool, obrigatoria);
        QFETCH(bool, adiada);
        QFETCH(QString, primeiro);
        AmbienteTeste ambiente;
        zuna::teste::ServicoContaFalso servico;
        zuna::teste::RelogioTeste relogio;
        Arranque arranque(ambiente.armazem());
        auto *verificador = verificadorDe(arranque, servico, &relogio);
        servico.responderJson(QStringLiteral("app-update"),
                              {{"atualizar", true}, {"versao", "1.6.0"}, {"build", 10600}, {"obrigatoria", obrigatoria}});
        QVERIFY(aguardar(verificador->verificar()));
        if (adiada) {
            verificador->adiar();
        }
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QCOMPARE(estado->roteador()->localizacao(), primeiro);
        QCOMPARE(estado->escopo()->atualizacoes(), verificador);

        // Not due yet: no request; 12 hours later the check runs, and an
        // applicable offer is pushed on top.
        const int antes = servico.contagem(QStringLiteral("app-update"));
        aguardar(estado->verificarAtualizacoesAoVoltar());
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), antes);
        relogio.avancarMs(12 * 3600 * 1000LL);
        aguardar(estado->verificarAtualizacoesAoVoltar());
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), antes + 1);
        QCOMPARE(estado->roteador()->localizacao(), adiada && !obrigatoria ? primeiro : QStringLiteral("/atualizar"));
        estado->libertar();
    }

    // Back from minimised with an offer due: never pushed over a playing
    // video, nor over the update screen itself.
    void verificacaoAoVoltarNaoCobreOPlayer_data() {
        QTest::addColumn<QString>("onde");
        QTest::addColumn<bool>("empurra");
        QTest::newRow("canal") << "/player/canal/7" << false;
        QTest::newRow("título") << "/player/titulo/t9?x=1" << false;
        QTest::newRow("já no ecrã") << "/atualizar" << false;
        QTest::newRow("início") << "/home" << true;
    }
    void verificacaoAoVoltarNaoCobreOPlayer() {
        QFETCH(QString, onde);
        QFETCH(bool, empurra);
        AmbienteTeste ambiente;
        zuna::teste::ServicoContaFalso servico;
        zuna::teste::RelogioTeste relogio;
        Arranque arranque(ambiente.armazem());
        verificadorDe(arranque, servico, &relogio);
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        estado->roteador()->ir(onde);
        const QString antes = estado->roteador()->localizacao();
        servico.responderJson(QStringLiteral("app-update"),
                              {{"atualizar", true}, {"versao", "1.6.0"}, {"build", 10600}});
        aguardar(estado->verificarAtualizacoesAoVoltar());
        QVERIFY(arranque.e.atualizacoes->ofertaAplicavel());
        QCOMPARE(estado->roteador()->localizacao(), empurra ? QStringLiteral("/atualizar") : antes);
        if (empurra) {
            QVERIFY(estado->roteador()->podeRetirar());
        }
        estado->libertar();
    }

    // The update check asks in the interface's language, "pt" or "en", from
    // start-up and after every change.
    void mudarIdiomaMudaOIdiomaDaVerificacao() {
        AmbienteTeste ambiente;
        zuna::teste::ServicoContaFalso servico;
        Arranque arranque(ambiente.armazem());
        verificadorDe(arranque, servico);
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        aguardar(arranque.e.idioma->definirIdioma(Idioma::fr));
        QCOMPARE(arranque.e.atualizacoes->idioma(), QStringLiteral("en"));
        servico.responderJson(QStringLiteral("app-update"), {{"atualizar", false}});
        aguardar(arranque.e.atualizacoes->verificar());
        QVERIFY(servico.pedidos(QStringLiteral("app-update")).last().consulta.toString().endsWith(
            QStringLiteral("&idioma=en")));
        aguardar(arranque.e.idioma->definirIdioma(Idioma::ptBR));
        QCOMPARE(arranque.e.atualizacoes->idioma(), QStringLiteral("pt"));
        aguardar(arranque.e.idioma->definirIdioma(Idioma::de));
        QCOMPARE(arranque.e.atualizacoes->idioma(), QStringLiteral("en"));
        aguardar(arranque.e.idioma->definirIdioma(Idioma::ptPT));
        QCOMPARE(arranque.e.atualizacoes->idioma(), QStringLiteral("pt"));
        estado->libertar();
    }

    void mudarParaOutroPerfilRecarregaOsArmazens() {
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p2.canais_favoritos"),
                                       QStringLiteral(R"(["c9"])"));
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p2.favoritos"), QStringLiteral(R"(["t7"])"));
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QCOMPARE(estado->perfilAtual(), QStringLiteral("p1"));
        QSignalSpy carregado(estado, &EstadoAppRaiz::perfilCarregado);

        // Choosing the profile that is already current does nothing.
        arranque.e.perfis->escolher(QStringLiteral("p1"));
        // Nothing must happen: what the choice started has ended, so a reload would be signalled.
        QVERIFY(assentar());
        QCOMPARE(carregado.count(), 0);

        QVERIFY(arranque.e.perfis->adicionar(perfil(QStringLiteral("p2"))));
        arranque.e.perfis->escolher(QStringLiteral("p2"));
        QVERIFY(carregado.wait(20000));
        QCOMPARE(carregado.at(0).at(0).toString(), QStringLiteral("p2"));
        QCOMPARE(estado->perfilAtual(), QStringLiteral("p2"));
        QVERIFY(estado->canaisFavoritos()->contem(QStringLiteral("c9")));
        QVERIFY(arranque.e.favoritos->contem(QStringLiteral("t7")));
        QCOMPARE(EscopoApp::atual(), estado->escopo());
        QCOMPARE(estado->escopo()->canaisFavoritos(), estado->canaisFavoritos());
    }

    void apagarPerfilRemoveAsSuasChaves() {
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        QVERIFY(arranque.e.perfis->adicionar(perfil(QStringLiteral("p3"))));
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p3.favoritos"), QStringLiteral("[]"));
        ambiente.armazem().gravarInteiro(QStringLiteral("diduzivo.p3.favoritos.atualizado_em"), 5);
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p30.favoritos"), QStringLiteral("[]"));

        // The current profile stays p1; p3's keys go, p30's stay.
        QVERIFY(arranque.e.perfis->remover(QStringLiteral("p3")));
        QVERIFY(!ambiente.armazem().contem(QStringLiteral("diduzivo.p3.favoritos")));
        QVERIFY(!ambiente.armazem().contem(QStringLiteral("diduzivo.p3.favoritos.atualizado_em")));
        QVERIFY(ambiente.armazem().contem(QStringLiteral("diduzivo.p30.favoritos")));
        QCOMPARE(estado->perfilAtual(), QStringLiteral("p1"));
    }

    void mudarIdiomaMudaAEtiquetaTmdb() {
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QCOMPARE(estado->etiquetaTmdbAtual(), QStringLiteral("pt-BR"));
        aguardar(arranque.e.idioma->definirIdioma(Idioma::ptPT));
        QCOMPARE(estado->etiquetaTmdbAtual(), QStringLiteral("pt-PT"));
        aguardar(arranque.e.idioma->definirIdioma(Idioma::es419));
        QCOMPARE(estado->etiquetaTmdbAtual(), QStringLiteral("es-MX"));
    }

    // The running program's catalogue holds a TMDB client in the interface's
    // language from the start (the linking screen's loads take it); a language
    // change switches it, and once sources are loaded loads them again.
    void clienteTmdbSegueOIdioma() {
        AmbienteTeste ambiente;
        zuna::teste::PainelFalso painel(QStringLiteral("A"));
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        ControladorCatalogo *catalogo = estado->catalogo();
        QVERIFY(catalogo->clienteTmdb());
        QCOMPARE(catalogo->clienteTmdb()->idioma(), QStringLiteral("pt-BR"));
        // No source yet: only the client changes.
        aguardar(arranque.e.idioma->definirIdioma(Idioma::ptPT));
        QCOMPARE(catalogo->clienteTmdb()->idioma(), QStringLiteral("pt-PT"));

        OpcoesCargaCatalogo opcoes;
        opcoes.clienteTmdb = catalogo->clienteTmdb();
        aguardar(carregarCatalogo(catalogo,
                                  fontesComClientes({Fonte{QStringLiteral("a"), QStringLiteral("Painel"), painel.base(),
                                                           QStringLiteral("u"), QStringLiteral("p"), std::nullopt,
                                                           false}}),
                                  arranque.e.definicoes, std::move(opcoes)),
                 15000);
        QVERIFY(catalogo->ligado());
        const int geracao = catalogo->geracao();
        aguardar(arranque.e.idioma->definirIdioma(Idioma::es419));
        QCOMPARE(catalogo->clienteTmdb()->idioma(), QStringLiteral("es-MX"));
        QVERIFY(catalogo->geracao() > geracao);
        QVERIFY(zuna::teste::esperarQue([&] { return catalogo->ligado() && !catalogo->aCarregar(); }, 15000));
    }

    // The player's session factors come first of everything the root state
    // creates; the holder comes with the scope, which publishes both where the
    // screens look for them.
    void playerECriadoEPublicado() {
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        AjustesSessaoPlayer *ajustes = estado->ajustesSessaoPlayer();
        GestorPlayer *gestor = estado->gestorPlayer();
        QVERIFY(ajustes && gestor);
        const QObjectList filhos = estado->children();
        // Start-up's stores, taken over in their order, come before what the root creates.
        const QObjectList deArranque{arranque.e.idioma,    arranque.e.perfis,     arranque.e.favoritos,
                                     arranque.e.progresso, arranque.e.definicoes, arranque.e.metricas};
        QCOMPARE(filhos.mid(0, deArranque.size()), deArranque);
        QCOMPARE(filhos.at(deArranque.size()), ajustes);
        QVERIFY(filhos.indexOf(gestor) > filhos.indexOf(static_cast<QObject *>(estado->historicoCanais())));
        QVERIFY(filhos.indexOf(gestor) < filhos.indexOf(estado->escopo()));

        EscopoApp *escopo = estado->escopo();
        QCOMPARE(escopo->ajustesSessaoPlayer(), ajustes);
        QCOMPARE(escopo->gestorPlayer(), gestor);
        // In the scope's own order: after the profiles, and after the metrics store.
        const QMetaObject *meta = escopo->metaObject();
        const auto indice = [meta](const char *nome) { return meta->indexOfProperty(nome); };
        QCOMPARE(indice("ajustesSessaoPlayer"), indice("perfis") + 1);
        QCOMPARE(indice("gestorPlayer"), indice("metricas") + 1);

        // Both factors start at 1.0, change for the run only, and never reach the store.
        QCOMPARE(ajustes->primeiroFator(), 1.0);
        QCOMPARE(ajustes->velocidade(), 1.0);
        QSignalSpy mudou(ajustes, &AjustesSessaoPlayer::mudou);
        const QStringList chavesAntes = ambiente.armazem().chaves();
        ajustes->definirVelocidade(1.25);
        ajustes->definirVelocidade(1.25);
        QCOMPARE(mudou.size(), 1);
        QCOMPARE(ambiente.armazem().chaves(), chavesAntes);

        // The holder gives the real controller and applies the run's speed after a start.
        ServidorTeste servidor;
        aguardar(gestor->preabrirStream(servidor.url(QStringLiteral("/canal.ts")), true));
        ControladorPlayer *player = gestor->obterPlayer();
        QVERIFY(player);
        QCOMPARE(player->nomeMotor(), QStringLiteral("libmpv"));
        QCOMPARE(gestor->enderecoPreaberto(), servidor.url(QStringLiteral("/canal.ts")));
        const auto velocidade = aguardar(player->lerPropriedade(QStringLiteral("speed")));
        QVERIFY(velocidade);
        QCOMPARE(velocidade->toDouble(), 1.25);
        aguardar(gestor->libertar());
    }

    // The root state is the one owner of every app-wide object, start-up's
    // included: they go with it, each after what depends on it.
    void umDonoParaTudo() {
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        const ServicosApp &s = estado->servicos();
        const QList<QObject *> todos{s.catalogo,  s.roteador,  s.perfis,      s.ajustesSessaoPlayer, s.progresso,
                                     s.definicoes, s.favoritos, s.canaisFavoritos, s.historicoCanais, s.sinais,
                                     s.listaEspera, s.faixasSerie, s.fontes, s.ordemVod, s.sorteio, s.metricas,
                                     s.gestorPlayer, s.aparelho, s.sincronizacao, s.sessao, s.watchNext,
                                     s.segmentosSalto, s.idioma, s.atualizador, s.testeRede,
                                     s.historicoDiagnostico};
        QStringList idas;
        QList<QPointer<QObject>> vivos;
        for (QObject *o : todos) {
            QVERIFY(o);
            QCOMPARE(o->parent(), estado);
            vivos.append(o);
            connect(o, &QObject::destroyed, this, [&idas, nome = QString::fromLatin1(o->metaObject()->className())] {
                idas.append(nome);
            });
        }
        QVERIFY(s.legendas);
        QCOMPARE(estado->escopo()->servicos().legendas, s.legendas);
        estado->libertar();
        delete estado;
        for (const QPointer<QObject> &o : std::as_const(vivos)) {
            QVERIFY(!o);
        }
        const auto antes = [&idas](const char *primeiro, const char *depois) {
            return idas.indexOf(QString::fromLatin1(primeiro)) < idas.indexOf(QString::fromLatin1(depois));
        };
        QVERIFY(antes("zuna::GestorPlayer", "zuna::AjustesSessaoPlayer"));
        QVERIFY(antes("zuna::SincronizacaoWatchNext", "zuna::ControladorCatalogo"));
        QVERIFY(antes("zuna::ControladorCatalogo", "zuna::Definicoes"));
        QVERIFY(antes("zuna::SincronizacaoNuvem", "zuna::ListaPerfis"));
        QVERIFY(antes("zuna::ListaPerfis", "zuna::ControladorIdioma"));
    }

    void catalogoCriadoAoIniciarEPublicado() {
        using namespace std::chrono_literals;
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        QVERIFY(!estado->catalogo());
        estado->iniciar();
        QVERIFY(estado->catalogo());
        QCOMPARE(estado->escopo()->catalogo(), estado->catalogo());
        // The screens are handed the catalogue's own connection state.
        QVERIFY(estado->catalogo()->ligacao());
        QCOMPARE(estado->escopo()->servicos().ligacao, estado->catalogo()->ligacao());
        QCOMPARE(estado->catalogo()->modeloTitulos()->rowCount(), 10);
        // Played titles first, then favourites: the catalogue treats them first.
        arranque.e.progresso->registarPosicao(QStringLiteral("t3-s1e1"), 600s, 0.5);
        arranque.e.favoritos->alternar(QStringLiteral("t7"));
        QCOMPARE(estado->idsPrioritarios(), (QStringList{QStringLiteral("t3-s1e1"), QStringLiteral("t7")}));
        // The work the last two changes started ends before the test's store goes.
        QVERIFY(assentar());
    }

    // One speed test and one provider-test history for the whole process, idle
    // and empty until a screen loads them, and the same objects in the scope.
    void testesDeRedePublicados() {
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.diagnostico.historico"),
                                       QStringLiteral(R"([{"conta":"A","quando":"2026-12-01T10:00:00","pontuacao":70,"simulado":false}])"));
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        TesteRede *teste = estado->testeRede();
        HistoricoDiagnostico *historico = estado->historicoDiagnostico();
        QVERIFY(teste && historico);
        QCOMPARE(estado->escopo()->testeRede(), teste);
        QCOMPARE(estado->escopo()->historicoDiagnostico(), historico);
        QCOMPARE(estado->escopo()->property("testeRede").value<QObject *>(), teste);
        QVERIFY(!teste->aCorrer() && !teste->fase() && teste->passo() == 0 && teste->total() == 0);
        QVERIFY(!teste->erro() && !teste->temResultado() && !teste->carregado());
        QCOMPARE(historico->contagem(), 0);
        QVERIFY(!historico->carregado());
        // The history reads the device's store it was given.
        aguardar(historico->carregar());
        QCOMPARE(historico->contagem(), 1);
    }

    void servicoDoAparelhoPublicadoSemPedidosAoArrancar() {
        AmbienteTeste ambiente(true);
        zuna::teste::ServicoContaFalso falso;
        falso.apontar(ambiente);
        Arranque arranque(ambiente.armazem());
        arranque.e.contaSessao = QStringLiteral("conta-7");
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QVERIFY(estado->aparelho());
        QCOMPARE(estado->escopo()->aparelho(), estado->aparelho());
        QCOMPARE(estado->aparelho()->contaSessao(), std::optional<QString>(QStringLiteral("conta-7")));
        // Nothing must go out: the start has ended, so a request would have been received.
        QVERIFY(assentar());
        QCOMPARE(pedidosHttpEmCurso(), 0);
        QVERIFY(falso.pedidos().isEmpty());

        // The catalogue's expiry reports for provider lists go out through the account client.
        FonteDaConta doFornecedor;
        doFornecedor.id = QStringLiteral("l9");
        doFornecedor.doProvider = true;
        definirListasDoFornecedor(*estado->catalogo(), QStringLiteral("zna-windows-r"), {doFornecedor});
        InfoContaPainel info;
        info.estado = QStringLiteral("Active");
        const int enviados = aguardar(EstadoLigacao::de(*estado->catalogo())
                                          .listasDoFornecedor()
                                          .reportarValidades({{QStringLiteral("l9"), info}}));
        QCOMPARE(enviados, 1);
        const auto relatos = falso.pedidos(QStringLiteral("account-xtream-expiry"));
        QCOMPARE(relatos.size(), qsizetype(1));
        QCOMPARE(relatos[0].texto("device_id"), QStringLiteral("zna-windows-r"));
        QCOMPARE(relatos[0].texto("lista_id"), QStringLiteral("l9"));
    }

    // The online subtitles' token source asks the account service for this
    // device's subtitle token: nothing before the device has an id.
    void tokenDasLegendasPedidoComOIdDoAparelho() {
        AmbienteTeste ambiente(true);
        zuna::teste::ServicoContaFalso falso;
        falso.apontar(ambiente);
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QVERIFY(estado->legendas());
        QCOMPARE(estado->escopo()->servicos().legendas, estado->legendas());
        auto &fonte = *estado->tokenLegendas();
        fonte.invalidar();
        QCOMPARE(aguardar(fonte.obter()).has_value(), false);
        QCOMPARE(falso.contagem(QStringLiteral("account-legendas-token")), 0);
        aguardar(estado->aparelho()->preparar());
        const QString id = *estado->aparelho()->idAparelho();
        falso.responderJson(QStringLiteral("account-legendas-token"),
                            Json{{"conta", {{"token", "tok-1"}, {"base_url", ""}, {"expira_em", "2099-01-01T00:00:00Z"}}}});
        const auto token = aguardar(fonte.obter());
        QVERIFY(token);
        QCOMPARE(token->token, QStringLiteral("tok-1"));
        const auto pedidos = falso.pedidos(QStringLiteral("account-legendas-token"));
        QCOMPARE(pedidos.size(), qsizetype(1));
        QCOMPARE(pedidos[0].valorConsulta(QStringLiteral("device_id")), id);
        estado->libertar();
        delete estado;
    }

    // The account's lists are re-read every period once the device knows its
    // id: only while a real catalogue is installed; the provider's lists are
    // recorded, an account without lists is marked, a failure changes nothing.
    void revisaoDasListasDoFornecedor() {
        AmbienteTeste ambiente(true);
        zuna::teste::ServicoContaFalso falso;
        falso.apontar(ambiente);
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        ControladorCatalogo &c = *estado->catalogo();
        QVERIFY(!c.revisaoListas().armada());
        aguardar(estado->aparelho()->preparar());
        QVERIFY(c.revisaoListas().armada());
        const QString id = *estado->aparelho()->idAparelho();
        const QString funcao = QStringLiteral("account-xtream-credentials");

        aguardar(c.revisaoListas().rever(id));
        QCOMPARE(falso.contagem(funcao), 0);

        c.aplicarCatalogo({}, {}, {});
        falso.responderJson(funcao, Json{{"listas", Json::array({Json{{"id", "p1"}, {"do_provider", true}},
                                                                 Json{{"id", "m1"}}})}});
        aguardar(c.revisaoListas().rever(id));
        QCOMPARE(falso.pedidos(funcao).first().valorConsulta(QStringLiteral("device_id")), id);
        QCOMPARE(EstadoLigacao::de(c).listasDoFornecedor().ids(), QSet<QString>{QStringLiteral("p1")});
        QVERIFY(!c.semListasUtilizaveis());

        falso.responderErro(funcao, QStringLiteral("erro_interno"), 500);
        aguardar(c.revisaoListas().rever(id));
        QCOMPARE(EstadoLigacao::de(c).listasDoFornecedor().ids(), QSet<QString>{QStringLiteral("p1")});
        QVERIFY(!c.semListasUtilizaveis());

        falso.responderJson(funcao, Json{{"listas", Json::array()}});
        aguardar(c.revisaoListas().rever(id));
        QVERIFY(c.semListasUtilizaveis());
        QVERIFY(EstadoLigacao::de(c).listasDoFornecedor().ids().isEmpty());
        estado->libertar();
    }

    void trocaDePerfilCorreUmaPassagemComOsSeusArmazens() {
        Conta c;
        Perfil p3 = perfil(QStringLiteral("p3"));
        QVERIFY(c.arranque->e.perfis->adicionar(p3));
        QVERIFY(esperarQue([&] { return !c.estado->sincronizacao()->ocupada() && c.passagens().size() == 1; },
                           20000));
        QSignalSpy carregado(c.estado, &EstadoAppRaiz::perfilCarregado);
        c.arranque->e.perfis->escolher(QStringLiteral("p3"));
        QVERIFY(carregado.wait(20000));
        // The list's own notification, then the pass once the six stores hold p3.
        QVERIFY(esperarQue([&] { return !c.estado->sincronizacao()->ocupada() && c.passagens().size() == 3; },
                           20000));
        QCOMPARE(c.seccoesDe("p3"), 6);
    }

    void saidaDaContaDeixaOAparelhoComoNovo() {
        Conta c;
        const QString id = *c.estado->aparelho()->idAparelho();
        QFile ficheiro(IdentidadeAparelho().caminho());
        QVERIFY(ficheiro.open(QIODevice::ReadOnly));
        const QByteArray identidade = ficheiro.readAll();
        ficheiro.close();
        c.arranque->e.definicoes->alternarCategoria(Definicoes::TipoCategoria::filme, QStringLiteral("f1"),
                                                    QStringLiteral("Drama"));
        c.estado->sorteio()->registar(QStringLiteral("t1"));
        // The reseller card cached for the account.
        c.falso.responderJson(QStringLiteral("account-reseller-card"), Json{{"nome", "Nova"}});
        ClienteConta cliente;
        aguardar(pedirCartaoFornecedor(cliente, id, QStringLiteral("conta-1")));

        aguardar(c.estado->terminarSessao());
        QVERIFY(esperarQue([] { return pedidosHttpEmCurso() == 0; }, 20000));
        // Gone with the account: the same question is asked again.
        aguardar(obterCartaoFornecedor(cliente, id, QStringLiteral("conta-1")));
        QCOMPARE(c.falso.contagem(QStringLiteral("account-reseller-card")), 2);
        c.verificarSaida();
        QCOMPARE(c.estado->sorteio()->ultimo(), std::nullopt);
        QCOMPARE(*c.estado->aparelho()->idAparelho(), id);
        QVERIFY(ficheiro.open(QIODevice::ReadOnly));
        QCOMPARE(ficheiro.readAll(), identidade);

        // The identity stays: preparing again makes no id and claims no key.
        aguardar(c.estado->aparelho()->preparar());
        QCOMPARE(c.falso.contagem(QStringLiteral("device-claim-key")), 0);
        QCOMPARE(*c.estado->aparelho()->idAparelho(), id);

        // The next profile chosen is a change: the stores leave the placeholder.
        c.arranque->e.perfis->escolher(QStringLiteral("p1"));
        QVERIFY(esperarQue([&] { return c.arranque->e.favoritos->perfilCarregado() == QStringLiteral("p1"); },
                           20000));
    }

    // This build's host serves no watch-next handler: the publisher exists and
    // is published, stays inactive, and no key of its own is ever written.
    void watchNextSemAnfitriaoNaoEscreveNada() {
        AmbienteTeste ambiente;
        QSignalSpy escritas(&ambiente.armazem(), &ArmazemPreferencias::chaveMudou);
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        SincronizacaoWatchNext *publicador = estado->watchNext();
        QVERIFY(publicador);
        QCOMPARE(estado->escopo()->watchNext(), publicador);
        QVERIFY(publicador->emCurso());
        QVERIFY(esperarQue([&] { return publicador->disponivel().has_value(); }, 20000));
        QVERIFY(!publicador->disponivelAgora());

        // What would move it: every store it reads, a played title, a link to a
        // title the catalogue lacks, and a sign-out.
        arranque.e.perfis->escolher(QStringLiteral("p1"));
        arranque.e.progresso->registarENotificar(QStringLiteral("t1"), std::chrono::minutes(10), 0.5);
        arranque.e.definicoes->definirWatchNextAtivo(false);
        arranque.e.definicoes->definirWatchNextAtivo(true);
        estado->catalogo()->aplicarCatalogo({}, {}, {});
        estado->catalogo()->notificar();
        aguardar(publicador->registarVisualizacao(QStringLiteral("t1"), MetaWatchNext{1, 1, {}, {}, {}, {}, nullptr}));
        estado->roteador()->ir(QStringLiteral("/home"));
        auto &ligacoes = CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::ligacaoProfunda));
        aguardar(ligacoes.receber(QStringLiteral("abrir"),
                                  QStringLiteral("zunavista://abrir?tipo=titulo&id=sumiu&perfil=p1")));
        QVERIFY(!estado->ligacoesProfundas()->pendente());
        QVERIFY(!publicador->passagemAgendada());
        aguardar(estado->terminarSessao());
        // Nothing is scheduled after the sign-out, once what it started has ended.
        QVERIFY(assentarEGravar());
        QVERIFY(!publicador->passagemAgendada());
        for (const auto &sinal : std::as_const(escritas)) {
            const QString chave = sinal.at(0).toString();
            QVERIFY2(!chave.startsWith(QLatin1String("diduzivo.watchnext.")) &&
                         !chave.endsWith(QLatin1String(".watchnext.meta")),
                     qPrintable(chave));
        }
        estado->libertar();
        QVERIFY(!publicador->emCurso());
    }

    // With a host that has a shelf: a link to a title the settled catalogue
    // lacks takes its row off, and sign-out empties the shelf without touching
    // the saved published rows (the account's keys go afterwards).
    void watchNextComAnfitriao() {
        auto &canal = CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::watchNext));
        struct Anfitriao {
            CanalNativo &canal;
            QStringList chamadas;
            std::optional<QString> publicadosAoLimpar;
            ~Anfitriao() { canal.definirTratadorAnfitriao(nullptr); }
        } anfitriao{canal, {}, {}};
        canal.definirTratadorAnfitriao([&anfitriao](QString metodo, QVariant argumento) -> QCoro::Task<QVariant> {
            const QString id = argumento.toMap().value(QStringLiteral("id")).toString();
            anfitriao.chamadas << (id.isEmpty() ? metodo : metodo + QLatin1Char(':') + id);
            if (metodo == QLatin1String("limpar")) {
                anfitriao.publicadosAoLimpar =
                    ArmazemPreferencias::global()->lerTexto(SincronizacaoWatchNext::chavePublicados);
            }
            if (metodo == QLatin1String("listarRemovidosPeloUtilizador")) {
                co_return QVariant(QVariantList{});
            }
            co_return QVariant(true);
        });
        Conta c;
        SincronizacaoWatchNext *publicador = c.estado->watchNext();
        QVERIFY(esperarQue([&] { return publicador->disponivelAgora(); }, 20000));
        QVERIFY(publicador->emCurso());

        c.estado->catalogo()->aplicarCatalogo({}, {}, {});
        c.estado->roteador()->ir(QStringLiteral("/home"));
        auto &ligacoes = CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::ligacaoProfunda));
        aguardar(ligacoes.receber(QStringLiteral("abrir"),
                                  QStringLiteral("zunavista://abrir?tipo=titulo&id=sumiu&perfil=p2")));
        QVERIFY(esperarQue([&] { return anfitriao.chamadas.contains(QStringLiteral("remover:sumiu")); }, 20000));

        const auto publicados = c.armazem().lerTexto(SincronizacaoWatchNext::chavePublicados);
        QVERIFY(publicados);
        anfitriao.chamadas.clear();
        aguardar(c.estado->terminarSessao());
        QVERIFY(anfitriao.chamadas.contains(QStringLiteral("limpar")));
        QCOMPARE(anfitriao.publicadosAoLimpar, publicados);
        // Nothing the sign-out left running writes back.
        QVERIFY(assentarEGravar());
        c.verificarSaida();
    }

    void respostaDaNuvemDuranteASaidaNaoMudaNada() {
        Conta c;
        const QString tarde = QStringLiteral("2030-01-01T00:00:00.000Z");
        const Json itens = Json::array({
            Json{{"perfil_id", "_conta"},
                 {"sufixo", "perfis"},
                 {"conteudo", R"([{"id":"p1","name":"A","type":"adulto","avatar":"a"},)"
                              R"({"id":"p5","name":"B","type":"adulto","avatar":"a"}])"},
                 {"atualizado_em", tarde.toStdString()}},
            Json{{"perfil_id", "_conta"},
                 {"sufixo", "categorias"},
                 {"conteudo", R"({"filme":["f1|Drama"]})"},
                 {"atualizado_em", tarde.toStdString()}},
            Json{{"perfil_id", "p2"}, {"sufixo", "favoritos"}, {"conteudo", R"(["xm9:9"])"},
                 {"atualizado_em", tarde.toStdString()}},
        });
        c.falso.responderJson(nuvem, Json{{"itens", itens}, {"perfis_em_uso", Json::array({Json{{"perfil_id", "p5"}}})}},
                              200, 400);
        auto *sinc = c.estado->sincronizacao();
        iniciarTarefa(sinc->sincronizar());
        QVERIFY(esperarQue([&] { return c.passagens().size() == 1; }, 20000));

        aguardar(c.estado->terminarSessao());
        QVERIFY(esperarQue([&] { return !sinc->ocupada(); }, 20000));
        // The delayed reply lands, then nothing it started writes back.
        QVERIFY(assentarEGravar());
        c.verificarSaida();
        // The reset of the list started no pass of its own either.
        QCOMPARE(c.passagens().size(), qsizetype(1));
    }

    void perfilQueSoDesapareceNaoEApagadoNaConta() {
        Conta c;
        QVERIFY(c.arranque->e.perfis->adicionar(perfil(QStringLiteral("p3"))));
        c.armazem().gravarTexto(QStringLiteral("diduzivo.p3.favoritos"), QStringLiteral("[]"));
        auto *sinc = c.estado->sincronizacao();
        QVERIFY(esperarQue([&] { return !sinc->ocupada() && c.passagens().size() == 1; }, 20000));
        // Another device deleted p3 and already cleared it in the account.
        c.falso.responderJson(
            nuvem, Json{{"itens", Json::array({Json{{"perfil_id", "_conta"},
                                                    {"sufixo", "perfis"},
                                                    {"conteudo", R"([{"id":"p1","name":"A","type":"adulto","avatar":"a"},)"
                                                                 R"({"id":"p2","name":"B","type":"adulto","avatar":"a"}])"},
                                                    {"atualizado_em", "2030-01-01T00:00:00.000Z"}}})}});
        aguardar(sinc->sincronizar());
        QVERIFY(esperarQue([&] { return !sinc->ocupada(); }, 20000));
        // The reply lands, then nothing it started writes back.
        QVERIFY(assentarEGravar());
        QCOMPARE(c.arranque->e.perfis->ids(), (QStringList{"p1", "p2"}));
        QVERIFY(!c.armazem().contem(QStringLiteral("diduzivo.p3.favoritos")));
        QCOMPARE(c.limpezasDe("p3"), 0);

        // The user deleting a profile clears it in the account: six empty sections.
        c.falso.responderJson(nuvem, Json{{"itens", Json::array()}});
        QVERIFY(c.arranque->e.perfis->adicionar(perfil(QStringLiteral("p4"))));
        QVERIFY(c.arranque->e.perfis->remover(QStringLiteral("p4")));
        QVERIFY(esperarQue([&] { return c.limpezasDe("p4") == 1; }, 20000));
        QCOMPARE(c.seccoesDe("p4"), 6);
        QVERIFY(!c.arranque->e.perfis->remover(QStringLiteral("p4"))); // gone already: nothing to do
    }

    void guardaDaSessaoNomeiaOuSaiDaConta() {
        Conta c;
        auto *aparelho = c.estado->aparelho();
        auto contaReportada = [&](const char *conta) {
            c.falso.responderJson(QStringLiteral("account-devices"),
                                  Json{{"account_id", conta}, {"plano", "base"}, {"device_limit", 3},
                                       {"devices", Json::array()}});
            aguardar(aparelho->carregarDispositivos());
            // The same account must change nothing: what the reply started has ended.
            QVERIFY(assentar());
        };
        // The same account: nothing. An unnamed one takes the reported id.
        contaReportada("conta-1");
        QCOMPARE(aparelho->contaSessao(), std::optional<QString>(QStringLiteral("conta-1")));
        aguardar(aparelho->definirContaSessao(QString::fromLatin1(contaDesconhecida)));
        // The unknown account takes the reported one back, and no other once
        // what the change started has ended.
        QVERIFY(assentarEGravar());
        QCOMPARE(aparelho->contaSessao(), std::optional<QString>(QStringLiteral("conta-1")));
        QCOMPARE(c.armazem().lerTexto(ServicoAparelho::chaveContaSessao),
                 std::optional<QString>(QStringLiteral("conta-1")));

        // Moved to another account: the device leaves this one.
        contaReportada("conta-2");
        QVERIFY(esperarQue([&] { return c.estado->roteador()->localizacao() == QLatin1String("/ligar"); }, 20000));
        QVERIFY(!c.estado->sessao()->aSair());
        c.verificarSaida();
        QVERIFY(!c.estado->catalogo()->ligado());
    }

    // After a full start (the start-up sequence, the root state, the sources
    // stored sealed, a catalogue loaded from a panel and saved, its guide
    // fetched and cached, the device identity), every folder under the data
    // and the preference folders is the user's alone (0700), and every file
    // in them too (0600), the guide's cache included.
    void pastasEFicheirosSoDoUtilizador() {
        AmbienteTeste ambiente(true);
        zuna::teste::ServicoContaFalso conta;
        conta.apontar(ambiente);
        zuna::teste::PainelFalso painel(QStringLiteral("A"));
        painel.servirStreams([](const zuna::teste::PedidoRecebido &p) -> std::optional<zuna::teste::RespostaTeste> {
            if (p.caminho() != u"/xmltv.php") {
                return std::nullopt;
            }
            const QByteArray agora = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
            return zuna::teste::RespostaTeste::texto("<tv><programme start=\"" + agora +
                                                         " +0000\" channel=\"a.pt\"><title>Agora</title></programme></tv>",
                                                     "text/xml");
        });
        Anfitriao anfitriao;
        QCOMPARE(prepararEntrada(anfitriao), continuarEmExecucao);
        aguardar(executarArranque(anfitriao));
        const EstadoArranque &e = estadoArranque();
        struct Fim {
            const EstadoArranque &e;
            ~Fim() {
                aguardar(fecharBaseDados());
                definirPastaBaseDados(QString());
                ArmazemPreferencias::definirGlobal(nullptr);
                delete e.dono;
                delete e.registo;
            }
        } fim{e};
        // The sources as the program keeps them, sealed with the key beside the preference store.
        ProtecaoDados protecao(pastaPreferencias() + QStringLiteral("/chave-selagem.bin"));
        RepositorioFontes(*e.preferencias, &protecao)
            .gravarAgora({Fonte{QStringLiteral("a"), QStringLiteral("Painel"), painel.base(), QStringLiteral("u"),
                                QStringLiteral("p"), std::nullopt, false}});
        auto *estado = new EstadoAppRaiz(e, e.dono);
        estado->iniciar();
        ControladorCatalogo *catalogo = estado->catalogo();
        zuna::teste::carregarPainelTeste(catalogo, *e.preferencias, e.definicoes, painel.base());
        QVERIFY(aguardar(catalogo->atualizarGuia()));
        aguardar(estado->aparelho()->preparar());
        auto bd = aguardar(abrirBaseDados());
        QVERIFY(esperarQue([&] { return linhas(bd, "snapshots") > 0 && linhas(bd, "listagens") > 0; }, 20000));
        // The writes queued with the rows end before the folders are walked.
        QVERIFY(FilaGravacoes::concluirPendentes(20000));

        QStringList vistos;
        for (const QString &raiz : {pastaDados(), pastaPreferencias()}) {
            QVERIFY2(QFileInfo(raiz).isDir(), qPrintable(raiz));
            QStringList caminhos{raiz};
            QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                caminhos << it.next();
            }
            for (const QString &caminho : std::as_const(caminhos)) {
                struct stat estadoFicheiro {};
                QCOMPARE(::lstat(QFile::encodeName(caminho).constData(), &estadoFicheiro), 0);
                const bool pasta = S_ISDIR(estadoFicheiro.st_mode);
                const auto modo = estadoFicheiro.st_mode & 07777;
                QVERIFY2(modo == (pasta ? 0700u : 0600u),
                         qPrintable(QStringLiteral("%1 tem o modo %2").arg(caminho).arg(modo, 4, 8, QChar(u'0'))));
                vistos << QFileInfo(caminho).fileName();
            }
        }
        for (const char *esperado : {"epg_a.json", "diduzivo_sync.db", "identidade.bin", "chave-selagem.bin"}) {
            QVERIFY2(vistos.contains(QString::fromLatin1(esperado)), esperado);
        }
        QVERIFY(vistos.contains(QFileInfo(ambiente.ficheiroPreferencias()).fileName()));
    }
};

QTEST_GUILESS_MAIN(TesteEstadoRaiz)
#include "teste_estado_raiz.moc"
