// The catalogue load end to end: the real controller against two fake panels
// and one M3U list on 127.0.0.1.
#include "opcoes_rapidas.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "core/definicoes.h"
#include "sources/xtream/xtream_exception.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// The options carry only the address of the environment's store, so the AmbienteTeste passed in
// must outlive every load started with them.
OpcoesCargaCatalogo opcoesCarga(AmbienteTeste &ambiente) {
    OpcoesCargaCatalogo o;
    o.armazem = &ambiente.armazem();
    o.ligacao.esperar = semEspera;
    return o;
}

// What the screens saw on every notification: the phase and the two flags.
struct Observador {
    // The lambda captures this and the connection's context is the controller, so the link lasts
    // as long as the controller does. The observer must therefore stay at its address and still
    // exist whenever mudou is emitted.
    explicit Observador(ControladorCatalogo &c) {
        QObject::connect(&c, &ControladorCatalogo::mudou, &c, [this, &c] {
            const QString fase = c.nomeFaseAtual();
            // Repeats in a row are collapsed, so the list holds phase changes and not
            // notifications: aLigar, aLigar, aCarregarCanais is kept as two entries. A phase that
            // came back later would be listed again.
            if (fases.isEmpty() || fases.last() != fase) {
                fases.push_back(fase);
            }
            aCarregar.push_back(c.aCarregar());
            // An absent progress is written as -1, which keeps it apart from a bar that stands at
            // 0.0.
            progresso.push_back(c.carga().progressoArranque.value_or(-1));
        });
    }
    QStringList fases;
    QList<bool> aCarregar;
    QList<double> progresso;
};

// Runs the load to its end and turns the exception it throws into its reason. A load that ends
// without failing gives MotivoFalha::outro, so a test that expects a definite reason also fails
// when nothing was thrown. Exceptions of other types pass through to the test.
MotivoFalha motivoDaFalha(QCoro::Task<> &&carga) {
    try {
        aguardar(std::move(carga), 15000);
    } catch (const XtreamException &e) {
        return e.motivo();
    }
    return MotivoFalha::outro;
}

} // namespace

// Each slot builds its own environment, sources and controller, so no slot depends on another
// having run. The environment is declared first and so destroyed last, after the controller and
// the options that point at its store. A load goes through fontesComClientes and carregarCatalogo,
// and aguardar turns the event loop until the task ends; the slot then reads the outcome from the
// controller, the store and the requests each panel received.
class TesteCargaCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void doisPaineisEUmaListaPorFases() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A")), b(QStringLiteral("B"));
        ConteudoFalso conteudoM3u;
        // The list has a label of its own, as the two panels do; the counts below rely on each
        // source having works that the others lack.
        conteudoM3u.etiqueta = QStringLiteral("M");
        ListaM3uFalsa m3u(conteudoM3u);
        // The fields are filled by position: the list's address is the sixth, after three empty
        // texts. A field added to Fonte before it would shift the values silently.
        Fonte lista{QStringLiteral("m"), QStringLiteral("Lista"), QString(), QString(),
                    QString(),           m3u.endereco(),          false};
        ControladorCatalogo catalogo;
        // The testers are attached before the load, so the row changes made while the catalogue
        // arrives are checked as they happen, not just the final state.
        QAbstractItemModelTester testerTitulos(catalogo.modeloTitulos());
        QAbstractItemModelTester testerCanais(catalogo.modeloCanais());
        Observador obs(catalogo);
        // The sources are given as b, a, m, out of alphabetical order, so that the checks below
        // can tell the order of the clients from the order inside the account key.
        const auto fontes =
            fontesComClientes({fontePainel("b", b), fontePainel("a", a), lista}, opcoesRapidas());
        int visivel = 0;
        OpcoesCargaCatalogo o = opcoesCarga(ambiente);
        // The counter is captured by reference, which holds because aguardar does not return
        // before the load has ended or its time is up.
        o.aoFicarVisivel = [&visivel] { ++visivel; };
        aguardar(carregarCatalogo(&catalogo, fontes, nullptr, o), 20000);

        // The final empty text is the absent phase. It is recorded only if the load notifies once
        // more after clearing its phase, so this line also checks that last notification.
        QCOMPARE(obs.fases, (QStringList{"aLigar", "aCarregarCanais", "aCarregarFilmesESeries", ""}));
        QVERIFY(obs.aCarregar.first());
        QVERIFY(!obs.aCarregar.last());
        QVERIFY(!catalogo.aCarregar() && !catalogo.aRestaurar() && !catalogo.fase());
        QVERIFY(catalogo.ligado());
        QCOMPARE(visivel, 1);
        // The completion object is polled with the event loop running, so it may be marked a
        // little after the awaited task has returned.
        QTRY_VERIFY(catalogo.cargaAtual()->feita());
        // Nothing cached stood in: no start-up progress was shown.
        QVERIFY(!catalogo.carga().progressoArranque);
        // With every recorded value negative, no notification at all carried a progress, not even
        // one that was cleared again before the end.
        QVERIFY(std::all_of(obs.progresso.cbegin(), obs.progresso.cend(), [](double p) { return p < 0; }));

        const ConteudoFalso &c = a.conteudo();
        const auto &titulos = *catalogo.titulosCatalogo();
        // The shared films and the shared series merge into one title each, the others stay one
        // per source. With 10 films, 8 series and 4 shared of each kind, that is 2*4 + 3*6 + 3*4 =
        // 38 titles.
        QCOMPARE(qsizetype(titulos.size()),
                 qsizetype(2 * c.comuns + 3 * (c.filmes - c.comuns) + 3 * (c.series - c.comuns)));
        int obraComum = 0;
        for (const TituloPtr &t : titulos) {
            if (t->title == QStringLiteral("Obra Comum 3")) {
                ++obraComum;
                // The merged title keeps one address per source, so no source is lost when the
                // three entries become one.
                QCOMPARE(t->fontesUrl.size(), 3);
            }
        }
        // Without this count the check inside the loop would pass unnoticed if the title were
        // missing, or would run on duplicates that had not been merged.
        QCOMPARE(obraComum, 1);
        // Only a lower bound is asked for: the channels that one source alone has must appear for
        // all three sources, while the number of entries for shared channels is left open.
        QVERIFY(catalogo.listaCanais()->size() >= std::size_t(3 * (c.canais - c.comuns)));
        QCOMPARE(catalogo.modeloTitulos()->rowCount() > 0, true);
        // The clients keep the order in which the sources were given, whereas the account key
        // below has its ids sorted. The same set of sources thus gives the same key in this order
        // or in another.
        QCOMPARE(catalogo.clientes().ids(), (QStringList{"b", "a", "m"}));
        QCOMPARE(catalogo.carga().chaveConta, QStringLiteral("a+b+m"));
        QCOMPARE(catalogo.carga().ultimaInfoConta->estado, QStringLiteral("Active"));
        // The account record is stored under a prefix followed by the account key, so the key must
        // be set before the record is written.
        QVERIFY(ambiente.armazem().contem(QStringLiteral("conta_ultima:a+b+m")));
        QVERIFY(catalogo.carga().ligadoEm.has_value());
        QVERIFY(!EstadoLigacao::de(catalogo).bloqueado());
    }

    void progressoDoArranqueChegaAoFimComACarga() {
        // A start that showed the start-up bar (from 0) sees it reach 1 when the load ends.
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A"));
        ControladorCatalogo catalogo;
        // The progress is set before the observer connects and before the load begins, as a start
        // that already shows its bar would leave it.
        AcessoPartesCatalogo::carga(catalogo).definirProgressoArranque(0.0);
        Observador obs(catalogo);
        aguardar(carregarCatalogo(&catalogo, fontesComClientes({fontePainel("a", a)}, opcoesRapidas()),
                                  nullptr, opcoesCarga(ambiente)),
                 15000);
        // The first notification of the load must still carry the 0.0 set above: the load may
        // neither clear nor advance the bar before it notifies for the first time.
        QCOMPARE(obs.progresso.first(), 0.0);
        QCOMPARE(obs.progresso.last(), 1.0);
        QCOMPARE(obs.fases.last(), QString());
    }

    void fonteEscondidaSoEContactadaQuandoForcada() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A")), escondida(QStringLiteral("E"));
        Definicoes definicoes(&ambiente.armazem());
        // Visibility is stored by source id, so this text must equal the id given to fontePainel
        // below.
        definicoes.definirFonteVisivel(QStringLiteral("e"), false);
        ControladorCatalogo catalogo;
        const auto fontes =
            fontesComClientes({fontePainel("a", a), fontePainel("e", escondida)}, opcoesRapidas());
        aguardar(carregarCatalogo(&catalogo, fontes, &definicoes, opcoesCarga(ambiente)), 15000);
        // No request at all reached the hidden panel, not even the one that asks for the account.
        QVERIFY(escondida.servidor().pedidos().isEmpty());
        // The account key is made from all the sources given, hidden ones included, so hiding or
        // showing a source does not change the key that stored data is filed under.
        QCOMPARE(catalogo.carga().chaveConta, QStringLiteral("a+e"));
        const ConteudoFalso &c = a.conteudo();
        // With a single source there is nothing to merge with, so films and series simply add up.
        QCOMPARE(qsizetype(catalogo.titulosCatalogo()->size()), qsizetype(c.filmes + c.series));

        // As a refresh of the hidden source asks: from the sources, not the stored catalogue.
        OpcoesCargaCatalogo forcada = opcoesCarga(ambiente);
        // Naming the source here is enough to bring it in for this load; the stored setting is not
        // changed and still says hidden.
        forcada.fonteForcada = QStringLiteral("e");
        forcada.ignorarCache = true;
        aguardar(carregarCatalogo(&catalogo, fontes, &definicoes, forcada), 15000);
        QVERIFY(!escondida.servidor().pedidos().isEmpty());
        // The works only one source has appear once per source; the shared ones once.
        QCOMPARE(qsizetype(catalogo.titulosCatalogo()->size()),
                 qsizetype(2 * c.comuns + 2 * (c.filmes - c.comuns) + 2 * (c.series - c.comuns)));
    }

    void umPainelSemRespostaNaoImpedeOsOutros() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A")), lento(QStringLiteral("L"));
        lento.silenciar();
        ControladorCatalogo catalogo;
        const auto fontes =
            fontesComClientes({fontePainel("a", a), fontePainel("l", lento)}, opcoesRapidas());
        // The load has to give up on the silent panel within these 20 seconds. It must also end
        // without throwing, because aguardar passes a failure on and the test would stop here.
        aguardar(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCarga(ambiente)), 20000);
        const ConteudoFalso &c = a.conteudo();
        QCOMPARE(qsizetype(catalogo.titulosCatalogo()->size()), qsizetype(c.filmes + c.series));
        QCOMPARE(qsizetype(catalogo.listaCanais()->size()), qsizetype(c.canais));
    }

    // One entry the panel's listing holds that cannot be read is left out: the
    // panel loads with the rest, and the load report counts what was left out.
    void entradaIlegivelNaoPerdeOPainel() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A"));
        QByteArray filmes = a.filmes();
        // Position 1 is just after the opening bracket of the array, and each added entry ends in
        // a comma, so the listing stays valid JSON as long as it had an entry before. The id is
        // far above the 64-bit limit of about 9.2e18, and 1e400 is above the largest double, about
        // 1.8e308.
        filmes.insert(1, "{\"stream_id\":1267650600228229401496703205376,\"name\":\"Id grande demais\"},"
                         "{\"stream_id\":77,\"name\":\"Avaliação sem fim\",\"rating\":1e400},");
        // Only the answer to this one action is replaced; the other listings are served as before,
        // which is why the channel and series counts below stay whole.
        a.servirListas({{QStringLiteral("get_vod_streams"), filmes}});
        ControladorCatalogo catalogo;
        aguardar(carregarCatalogo(&catalogo, fontesComClientes({fontePainel("a", a)}, opcoesRapidas()), nullptr,
                                  opcoesCarga(ambiente)),
                 20000);
        const ConteudoFalso &c = a.conteudo();
        QCOMPARE(qsizetype(catalogo.titulosCatalogo()->size()), qsizetype(c.filmes + c.series));
        QCOMPARE(qsizetype(catalogo.listaCanais()->size()), qsizetype(c.canais));
        QVERIFY(catalogo.carga().relatorioCarga);
        // Both added entries are counted, one for its id and one for its rating, even though the
        // second has a usable id.
        QCOMPARE(catalogo.carga().relatorioCarga->entradasIgnoradas, 2);
        QVERIFY(catalogo.carga().relatorioCarga->relatorio().contains(QStringLiteral("  entradas ignoradas:            2")));
    }

    void painelExpiradoBloqueiaOCatalogo() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A"));
        // The date is in Unix seconds and falls in September 2020, so status and date agree that
        // the account has run out.
        a.definirConta(QStringLiteral("Expired"), 1'600'000'000);
        ControladorCatalogo catalogo;
        const auto fontes = fontesComClientes({fontePainel("a", a)}, opcoesRapidas());
        QCOMPARE(motivoDaFalha(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCarga(ambiente))),
                 MotivoFalha::subscricaoExpirada);
        const auto &estado = EstadoLigacao::de(catalogo);
        QVERIFY(estado.bloqueado());
        // The lock names the source by its display name, here the one fontePainel builds from the
        // id, and not by the id itself.
        QCOMPARE(estado.bloqueio()->listas, QStringList{"Painel a"});
        QCOMPARE(estado.bloqueio()->expiraEm->toSecsSinceEpoch(), 1'600'000'000);
        QCOMPARE(estado.fontesExpiradas().size(), 1);
        // A load that ends in an exception must still clear its loading flag, or the screens would
        // go on showing a load that no longer runs.
        QVERIFY(!catalogo.aCarregar());
        QVERIFY(!catalogo.ligado());

        // The lock screen's re-check: still expired keeps the lock; renewed lifts it.
        QVERIFY(!aguardar(reverificarExpiradas(&catalogo, {}, std::nullopt, OpcoesReverificacao{})));
        // The re-check is given an empty source list, so it works from the expired sources the
        // controller kept after the failed load.
        QVERIFY(EstadoLigacao::de(catalogo).bloqueado());
        // The renewed date lies in 2030. The client made for the first load is still in use, so
        // the panel's new answer is seen without loading again.
        a.definirConta(QStringLiteral("Active"), 1'900'000'000);
        // The spy is created after the first re-check, so it counts only what the renewal
        // notifies.
        QSignalSpy mudou(&catalogo, &ControladorCatalogo::mudou);
        QVERIFY(aguardar(reverificarExpiradas(&catalogo, {}, std::nullopt, OpcoesReverificacao{})));
        QVERIFY(!EstadoLigacao::de(catalogo).bloqueado());
        QVERIFY(EstadoLigacao::de(catalogo).fontesExpiradas().isEmpty());
        QVERIFY(mudou.count() >= 1);
        // The expiry kept for the source is replaced by the renewed one, not merely removed
        // together with the lock.
        QCOMPARE(EstadoLigacao::de(catalogo).expiracoes().expiraEm(QStringLiteral("a"))->toSecsSinceEpoch(),
                 1'900'000'000);
    }

    void reautenticacaoEmFundo() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A")), b(QStringLiteral("B"));
        a.recusarCredenciais();
        b.recusarCredenciais();
        ControladorCatalogo catalogo;
        // No load has run here, so the key is set by hand; the account record at the end of the
        // slot is filed under it.
        catalogo.definirChaveConta(QStringLiteral("a+b"));
        const auto fontes = fontesComClientes({fontePainel("a", a), fontePainel("b", b)}, opcoesRapidas());
        OpcoesReautenticacao o;
        o.esperar = semEspera;
        o.armazem = &ambiente.armazem();
        // A newer load started meanwhile: nothing is written.
        const int antiga = catalogo.novaGeracao();
        // This second call leaves antiga one generation behind, which is what a newer load
        // starting would do.
        catalogo.novaGeracao();
        aguardar(reautenticarEmFundo(&catalogo, fontes, {}, antiga, o));
        // Both panels refuse, so these flags would be set if the stale pass were allowed to write
        // its result.
        QVERIFY(!catalogo.semListasUtilizaveis());
        QVERIFY(!catalogo.acessoRecusado());

        // Every source refused, none expired: no usable lists.
        aguardar(reautenticarEmFundo(&catalogo, fontes, {}, catalogo.geracao(), o));
        QVERIFY(catalogo.semListasUtilizaveis());
        QVERIFY(catalogo.acessoRecusado());
        QVERIFY(!EstadoLigacao::de(catalogo).bloqueado());

        // One answers: it gives the account record, stored under the key.
        b.definirConta(QStringLiteral("Active"), 1'900'000'000);
        // The first panel still refuses. One source that accepts is enough to give an account
        // record and to lift the refused state.
        aguardar(reautenticarEmFundo(&catalogo, fontes, {}, catalogo.geracao(), o));
        QCOMPARE(catalogo.carga().ultimaInfoConta->estado, QStringLiteral("Active"));
        QVERIFY(!catalogo.acessoRecusado());
        QVERIFY(ambiente.armazem().contem(QStringLiteral("conta_ultima:a+b")));
    }

    void listasDoFornecedorDaConta() {
        AmbienteTeste ambiente;
        ambiente.armazem();
        ControladorCatalogo catalogo;
        FonteDaConta propria, doFornecedor;
        propria.id = QStringLiteral("p");
        doFornecedor.id = QStringLiteral("f");
        doFornecedor.doProvider = true;
        // Only the second source has doProvider set, so the set of provider lists must hold f
        // alone although both sources are passed in.
        definirListasDoFornecedor(catalogo, QStringLiteral("zna-windows-1"), {propria, doFornecedor});
        QCOMPARE(catalogo.carga().idAparelho, QStringLiteral("zna-windows-1"));
        QCOMPARE(EstadoLigacao::de(catalogo).listasDoFornecedor().ids(), QSet<QString>{"f"});
        QSignalSpy mudou(&catalogo, &ControladorCatalogo::mudou);
        marcarContaSemListas(catalogo);
        QVERIFY(catalogo.semListasUtilizaveis());
        QVERIFY(!catalogo.acessoRecusado()); // no lists is not a refusal
        // The function notifies by itself, and once, so its caller does not need to notify again.
        QCOMPARE(mudou.count(), 1);
    }

    void passwordRecusadaDaCredenciaisRecusadas() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A")), b(QStringLiteral("B"));
        a.recusarCredenciais();
        b.recusarCredenciais();
        ControladorCatalogo catalogo;
        const auto fontes = fontesComClientes({fontePainel("a", a), fontePainel("b", b)}, opcoesRapidas());
        QCOMPARE(motivoDaFalha(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCarga(ambiente))),
                 MotivoFalha::credenciaisRecusadas);
        // A refused password is kept apart from an expired subscription: the load fails and access
        // is marked refused, but the catalogue is not locked.
        QVERIFY(!EstadoLigacao::de(catalogo).bloqueado());
        QVERIFY(catalogo.acessoRecusado());
        // The account was asked twice (the retry after a refusal), then given up.
        QCOMPARE(a.servidor().pedidos().size(), 2);
    }

    void semNenhumaListaUtilizavel() {
        AmbienteTeste ambiente;
        PainelFalso lento(QStringLiteral("L"));
        lento.silenciar();
        ControladorCatalogo catalogo;
        const auto fontes = fontesComClientes({fontePainel("l", lento)}, opcoesRapidas());
        // The only source never answers, so the load must end by itself with nenhumaLista within
        // the 15 seconds that motivoDaFalha allows.
        QCOMPARE(motivoDaFalha(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCarga(ambiente))),
                 MotivoFalha::nenhumaLista);
        QVERIFY(!catalogo.acessoRecusado()); // silence is no refusal
    }

    void cargaSuperadaNaoEscreveBloqueioNemConta() {
        AmbienteTeste ambiente;
        PainelFalso expirado(QStringLiteral("E")), bom(QStringLiteral("B"));
        expirado.definirConta(QStringLiteral("Expired"), 1'600'000'000);
        // The expired panel answers late, after the second load has started.
        expirado.servidor().definirManipulador(
            [&expirado](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
                // The request for the account is the one without an action. Others get nullopt
                // from here, which leaves them to the panel's usual answers.
                if (p.consulta().queryItemValue(QStringLiteral("action")).isEmpty()) {
                    RespostaTeste r = RespostaTeste::json(
                        "{\"user_info\":{\"auth\":1,\"status\":\"Expired\",\"exp_date\":\"1600000000\"}}");
                    // The delay keeps the first load waiting long enough for the second one to
                    // start and take over.
                    r.atrasoMs = 300;
                    return r;
                }
                return std::nullopt;
            });
        ControladorCatalogo catalogo;
        // A QCoro task runs at once up to its first suspension, so the first load has already
        // begun when this call returns. It is kept in a variable and awaited only after the second
        // load has ended.
        auto primeira =
            carregarCatalogo(&catalogo, fontesComClientes({fontePainel("e", expirado)}, opcoesRapidas()),
                             nullptr, opcoesCarga(ambiente));
        // The completion object is fetched now, because after the next call cargaAtual would give
        // that of the second load.
        auto conclusaoPrimeira = catalogo.cargaAtual();
        aguardar(carregarCatalogo(&catalogo, fontesComClientes({fontePainel("b", bom)}, opcoesRapidas()),
                                  nullptr, opcoesCarga(ambiente)),
                 15000);
        // The first load ends quietly: no failure, no lock, no account record.
        aguardar(std::move(primeira), 15000);
        // Awaiting the first task above threw nothing although its panel reported an expired
        // account. Its completion must still be marked, or whoever waits on a superseded load
        // would wait for ever.
        QTRY_VERIFY(conclusaoPrimeira->feita());
        QVERIFY(!EstadoLigacao::de(catalogo).bloqueado());
        QCOMPARE(catalogo.carga().chaveConta, QStringLiteral("b"));
        QVERIFY(!ambiente.armazem().contem(QStringLiteral("conta_ultima:e")));
        // The second load's client is the only one left, so the late answer did not put the
        // expired source back.
        QCOMPARE(catalogo.clientes().ids(), QStringList{"b"});
        QVERIFY(!catalogo.aCarregar());
    }
};

QTEST_GUILESS_MAIN(TesteCargaCatalogo)
#include "teste_carga_catalogo.moc"
