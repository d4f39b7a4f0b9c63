// The route table and the router: the first screen, the parameters each route
// reads, the stack operations, the tab branches, and the session guard from
// every route.
#include "ambiente_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "ui/navegacao/guarda_sessao.h"
#include "ui/navegacao/roteador.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;

// Lets primeiroEcra keep an optional offer in a column, where an empty optional means that there
// is no update to offer.
Q_DECLARE_METATYPE(std::optional<zuna::OfertaAtualizacao>)

namespace {
// The context gives the update route its continuation: under this one, skipping the offer leads to
// "/ligar".
const ContextoRotas contexto{QStringLiteral("/ligar")};

// One location of every route, in table order.
const QStringList umaDeCadaRota = {
    QStringLiteral("/atualizar"),
    QStringLiteral("/boas-vindas"),
    QStringLiteral("/ligar"),
    QStringLiteral("/bloqueio"),
    QStringLiteral("/home"),
    QStringLiteral("/canais"),
    QStringLiteral("/filmes"),
    QStringLiteral("/series"),
    QStringLiteral("/my-zuna"),
    QStringLiteral("/seccao/em-alta?indice=2"),
    QStringLiteral("/titulo/t1"),
    QStringLiteral("/pessoa/p%3A1"),
    QStringLiteral("/colecao/10"),
    QStringLiteral("/pesquisa?q=x"),
    QStringLiteral("/perfis"),
    QStringLiteral("/perfis/novo"),
    QStringLiteral("/perfis/editar/p2"),
    QStringLiteral("/definicoes"),
    QStringLiteral("/definicoes/rede"),
    QStringLiteral("/definicoes/sobre/tecnico"),
    QStringLiteral("/definicoes/sobre/privacidade"),
    QStringLiteral("/definicoes/fontes/f1"),
    QStringLiteral("/definicoes/fontes/f1/categorias"),
    QStringLiteral("/definicoes/fontes/f1/categorias/serie"),
    QStringLiteral("/trailer?url=https%3A%2F%2Fv%2Fx"),
    QStringLiteral("/player/canal/c1"),
    QStringLiteral("/player/titulo/t1?fonte=1"),
    QStringLiteral("/player/episodio/s1/e1"),
};

// Reads the top page, since a location may resolve to several pages with the one asked for last.
// An unknown location gives an empty map.
QVariantMap argumentos(const QString &local) {
    const auto paginas = resolverLocalizacao(local, contexto);
    return paginas ? paginas->last().argumentos : QVariantMap();
}

// Screen names from the bottom of the stack to the top, so one comparison checks both depth and
// order.
QStringList ecras(const Roteador &r) {
    QStringList nomes;
    for (const QVariant &p : r.paginas()) {
        nomes << p.toMap().value(QStringLiteral("ecra")).toString();
    }
    return nomes;
}

// Runs the guard's scheduled navigations when the test says so.
struct FramesManuais {
    // Navigations that the guard has asked for and that have not run yet. The tests count them to
    // see whether a change led to one.
    QList<std::function<void()>> pendentes;
    // The returned function captures this, so the FramesManuais object must outlive each guard
    // that holds it.
    EstadoGuardaSessao::AposFrame agendar() {
        return [this](std::function<void()> acao) { pendentes.append(std::move(acao)); };
    }
    void desenhar() {
        // The queue is emptied before the actions run. One that schedules another then adds it for
        // the next frame, and does not alter the list being walked.
        const auto agora = std::exchange(pendentes, {});
        for (const auto &acao : agora) {
            acao();
        }
    }
};
} // namespace

// The tests go from the pure to the stateful: locations resolved with no router, then a Roteador
// and its stack and tabs, and last a guard that watches the catalogue and moves the router. Each
// test builds its own objects; what they share is the constant context and the list of locations.
class TesteRotas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void primeiroEcra_data() {
        QTest::addColumn<bool>("boasVindasVistas");
        QTest::addColumn<std::optional<OfertaAtualizacao>>("oferta");
        QTest::addColumn<QString>("esperado");
        const std::optional<OfertaAtualizacao> nenhuma;
        // The first flag is "mandatory" and the second "postponed". Both are plain bools set by
        // position, so swapping them would compile and mix up the two cases.
        const std::optional<OfertaAtualizacao> obrigatoria = OfertaAtualizacao{true, false};
        const std::optional<OfertaAtualizacao> nova = OfertaAtualizacao{false, false};
        const std::optional<OfertaAtualizacao> adiada = OfertaAtualizacao{false, true};
        const std::optional<OfertaAtualizacao> obrigatoriaAdiada = OfertaAtualizacao{true, true};
        QTest::newRow("sem oferta, boas-vindas por ver") << false << nenhuma << "/boas-vindas";
        QTest::newRow("sem oferta, boas-vindas vistas") << true << nenhuma << "/ligar";
        QTest::newRow("oferta nova, boas-vindas por ver") << false << nova << "/atualizar";
        QTest::newRow("oferta nova, boas-vindas vistas") << true << nova << "/atualizar";
        QTest::newRow("obrigatória, boas-vindas por ver") << false << obrigatoria << "/atualizar";
        QTest::newRow("obrigatória, boas-vindas vistas") << true << obrigatoria << "/atualizar";
        // A mandatory offer ignores the postponement. The two rows that follow show that an
        // optional one which was put off counts as no offer.
        QTest::newRow("obrigatória mesmo adiada") << true << obrigatoriaAdiada << "/atualizar";
        QTest::newRow("adiada, boas-vindas por ver") << false << adiada << "/boas-vindas";
        QTest::newRow("adiada, boas-vindas vistas") << true << adiada << "/ligar";
    }
    void primeiroEcra() {
        QFETCH(bool, boasVindasVistas);
        QFETCH(std::optional<OfertaAtualizacao>, oferta);
        QFETCH(QString, esperado);
        const QString inicial = localizacaoInicial(boasVindasVistas, oferta);
        QCOMPARE(inicial, esperado);
        // The router gets a context of its own, made from the same flag as the first location, and
        // not the shared one above.
        Roteador r(inicial, {continuacaoAtualizacao(boasVindasVistas)});
        QCOMPARE(r.localizacao(), esperado);
        // The first screen stands alone, with nothing below it to go back to.
        QCOMPARE(r.profundidade(), 1);
        // Skipping the offer continues to the welcome or linking screen.
        if (esperado == QLatin1String("/atualizar")) {
            // Resolved under the shared context, the path gives "/ligar" whatever the row. The
            // router's page, read next, follows its own context and gives "/boas-vindas" while the
            // welcome is unseen.
            QCOMPARE(argumentos(QStringLiteral("/atualizar")).value(QStringLiteral("continuacao")),
                     QVariant(QStringLiteral("/ligar")));
            const auto pagina = r.paginas().first().toMap();
            QCOMPARE(pagina.value(QStringLiteral("argumentos")).toMap().value(QStringLiteral("continuacao")).toString(),
                     boasVindasVistas ? QStringLiteral("/ligar") : QStringLiteral("/boas-vindas"));
        }
    }

    void parametros_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("ecra");
        QTest::addColumn<QVariantMap>("esperados");
        // An invalid QVariant. In a row it means that the key must be there but hold no value,
        // which differs from both an empty text and a missing key.
        const QVariant nada;
        QTest::newRow("coleção") << "/colecao/12?indice=3" << "EcraColecao"
                                 << QVariantMap{{"idColecao", 12}, {"indice", 3}};
        // A collection id that is no number becomes -1, while a missing or bad index becomes 0.
        QTest::newRow("coleção sem número") << "/colecao/abc" << "EcraColecao"
                                            << QVariantMap{{"idColecao", -1}, {"indice", 0}};
        QTest::newRow("coleção com índice mau") << "/colecao/7?indice=x" << "EcraColecao"
                                                << QVariantMap{{"idColecao", 7}, {"indice", 0}};
        // The segment is decoded before it is read as a number: "%2D5" becomes "-5" and then -5.
        QTest::newRow("coleção negativa codificada") << "/colecao/%2D5" << "EcraColecao"
                                                     << QVariantMap{{"idColecao", -5}, {"indice", 0}};
        // The whole segment must be a number. Reading the leading digits would give 12, and the
        // row expects -1.
        QTest::newRow("coleção meio número") << "/colecao/12x" << "EcraColecao"
                                             << QVariantMap{{"idColecao", -1}, {"indice", 0}};
        QTest::newRow("secção") << "/seccao/abc?indice=7" << "EcraSeccao"
                                << QVariantMap{{"idSeccao", "abc"}, {"indice", 7}};
        QTest::newRow("secção índice mau") << "/seccao/abc?indice=x" << "EcraSeccao"
                                           << QVariantMap{{"idSeccao", "abc"}, {"indice", 0}};
        // Decoded once, each segment whole: a genre holding "%41" stays that text,
        // and a segment that is no valid percent-encoding is taken as it stands.
        QTest::newRow("secção de género codificado") << "/seccao/genero:Fic%C3%A7%C3%A3o%20cient%C3%ADfica"
                                                     << "EcraSeccao"
                                                     << QVariantMap{{"idSeccao", "genero:Ficção científica"},
                                                                    {"indice", 0}};
        // "%25" is a percent sign, so one decoding gives "%41". A second would turn that into "A"
        // and open another genre.
        QTest::newRow("secção de género com percentagem") << "/seccao/genero:%2541" << "EcraSeccao"
                                                          << QVariantMap{{"idSeccao", "genero:%41"}, {"indice", 0}};
        // The lone "%" at the end makes the whole segment invalid, so the "%25" before it is not
        // decoded either.
        QTest::newRow("secção de percentagem solta") << "/seccao/genero:100%25 Ação%" << "EcraSeccao"
                                                     << QVariantMap{{"idSeccao", "genero:100%25 Ação%"},
                                                                    {"indice", 0}};
        // "%FF" is well-formed percent-encoding, but the byte is not valid UTF-8, so the segment
        // again stays as written.
        QTest::newRow("secção de utf8 inválido") << "/seccao/genero:Dra%FFma" << "EcraSeccao"
                                                 << QVariantMap{{"idSeccao", "genero:Dra%FFma"}, {"indice", 0}};
        // The path is split before it is decoded. In the other order the slash would cut the id in
        // two and no title route would match.
        QTest::newRow("título com barra codificada") << "/titulo/a%2Fb" << "EcraDetalheTitulo"
                                                     << QVariantMap{{"idTitulo", "a/b"}};
        // The player screen gets the same four keys from its three routes; those that a route has
        // no use for are present without a value.
        QTest::newRow("canal") << "/player/canal/c%20d" << "EcraPlayer"
                               << QVariantMap{{"tipoReproducao", "canal"}, {"idConteudo", "c d"},
                                              {"indiceFonte", nada}, {"idEpisodio", nada}};
        QTest::newRow("filme com fonte") << "/player/titulo/9?fonte=2" << "EcraPlayer"
                                         << QVariantMap{{"tipoReproducao", "filme"}, {"idConteudo", "9"},
                                                        {"indiceFonte", 2}, {"idEpisodio", nada}};
        QTest::newRow("filme sem fonte") << "/player/titulo/9" << "EcraPlayer"
                                         << QVariantMap{{"tipoReproducao", "filme"}, {"idConteudo", "9"},
                                                        {"indiceFonte", nada}, {"idEpisodio", nada}};
        // A bad source is treated like a missing one and has no value. It does not fall back to 0
        // as the index of a section does, since 0 would be a definite choice.
        QTest::newRow("filme fonte má") << "/player/titulo/9?fonte=z" << "EcraPlayer"
                                        << QVariantMap{{"tipoReproducao", "filme"}, {"idConteudo", "9"},
                                                       {"indiceFonte", nada}, {"idEpisodio", nada}};
        // The encoded "?" belongs to the id "e?2". Taken as a plain one it would end the path and
        // start the query.
        QTest::newRow("episódio") << "/player/episodio/s%3A1/e%3F2" << "EcraPlayer"
                                  << QVariantMap{{"tipoReproducao", "episodio"}, {"idConteudo", "s:1"},
                                                 {"indiceFonte", nada}, {"idEpisodio", "e?2"}};
        // Without q there is no value at all, whereas the trailer row below expects an empty text
        // for a missing url.
        QTest::newRow("pesquisa sem q") << "/pesquisa" << "EcraPesquisa" << QVariantMap{{"consulta", nada}};
        QTest::newRow("pesquisa") << "/pesquisa?q=a%20b" << "EcraPesquisa" << QVariantMap{{"consulta", "a b"}};
        QTest::newRow("trailer sem url") << "/trailer" << "EcraTrailer" << QVariantMap{{"url", ""}};
        QTest::newRow("filmes") << "/filmes" << "EcraFilmesSeries" << QVariantMap{{"tipo", "filme"}};
        // The slash at the end is ignored, so this is the same route as "/series".
        QTest::newRow("séries") << "/series/" << "EcraFilmesSeries" << QVariantMap{{"tipo", "serie"}};
        // The screen is shared with editing; the missing profile id is what marks a new profile.
        QTest::newRow("perfil novo") << "/perfis/novo" << "EcraEditarPerfil" << QVariantMap{{"idPerfil", nada}};
        QTest::newRow("editar perfil") << "/perfis/editar/p2" << "EcraEditarPerfil" << QVariantMap{{"idPerfil", "p2"}};
        QTest::newRow("grupo de definições") << "/definicoes/sobre" << "PaginaGrupoDefinicoes"
                                             << QVariantMap{{"chaveGrupo", "sobre"}};
        QTest::newRow("informação técnica") << "/definicoes/sobre/tecnico" << "EcraInfoTecnica" << QVariantMap{};
        // With no kind in the path the categories are those of the channels.
        QTest::newRow("categorias de canais") << "/definicoes/fontes/f1/categorias" << "EcraVisibilidadeCategorias"
                                              << QVariantMap{{"idFonte", "f1"}, {"tipoCategoria", "canal"}};
        QTest::newRow("categorias de filmes") << "/definicoes/fontes/f1/categorias/filme"
                                              << "EcraVisibilidadeCategorias"
                                              << QVariantMap{{"idFonte", "f1"}, {"tipoCategoria", "filme"}};
    }
    void parametros() {
        QFETCH(QString, local);
        QFETCH(QString, ecra);
        QFETCH(QVariantMap, esperados);
        const auto paginas = resolverLocalizacao(local, contexto);
        QVERIFY(paginas);
        QCOMPARE(paginas->last().ecra, ecra);
        const QVariantMap obtidos = paginas->last().argumentos;
        // The keys must be compared first. value() returns an invalid QVariant for a key that is
        // not there, which the loop could not tell from one that is present without a value.
        // QVariantMap keeps its keys sorted, so the lists line up.
        QCOMPARE(obtidos.keys(), esperados.keys());
        for (auto it = esperados.cbegin(); it != esperados.cend(); ++it) {
            const QVariant v = obtidos.value(it.key());
            QVERIFY2(v.isValid() == it.value().isValid(), qPrintable(it.key()));
            if (it.value().isValid()) {
                // Compared as text, so the number 12 and the string "12" pass alike: the rows fix
                // the value, not its type.
                QCOMPARE(v.toString(), it.value().toString());
            }
        }
    }

    void tabelaInteira() {
        // 23 routes (the shell counts once), the settings group as a child of /definicoes.
        QSet<QString> topo;
        for (const QString &local : umaDeCadaRota) {
            const auto paginas = resolverLocalizacao(local, contexto);
            QVERIFY2(paginas, qPrintable(local));
            const PaginaRota &p = paginas->last();
            // The list has 28 locations. The five tabs fold into one shell and the settings group
            // folds into its parent, which takes away 4 and 1 and leaves the 23 checked below.
            topo.insert(p.separador >= 0 ? QStringLiteral("concha")
                        : p.padrao == QLatin1String("/definicoes/:chave") ? QStringLiteral("/definicoes")
                                                                            : p.padrao);
            // Checked in both directions: player routes open without a transition, and the others
            // in the list have one.
            QCOMPARE(p.semTransicao, local.startsWith(QLatin1String("/player/")));
        }
        QCOMPARE(topo.size(), 23);
        const auto grupo = resolverLocalizacao(QStringLiteral("/definicoes/sobre"), contexto);
        // A group brings its parent along, so a location opened directly still has the settings
        // screen to go back to.
        QCOMPARE(grupo->size(), 2);
        QCOMPARE(grupo->first().ecra, QStringLiteral("EcraDefinicoes"));
        QCOMPARE(grupo->first().localizacao, QStringLiteral("/definicoes"));
        // No route at all: an unknown path, a category kind outside the three, a relative path.
        QVERIFY(!resolverLocalizacao(QStringLiteral("/nada"), contexto));
        QVERIFY(!resolverLocalizacao(QStringLiteral("/definicoes/fontes/f1/categorias/outro"), contexto));
        QVERIFY(!resolverLocalizacao(QStringLiteral("home"), contexto));
        // The route needs an id; the bare word is not a match with an empty one.
        QVERIFY(!resolverLocalizacao(QStringLiteral("/titulo"), contexto));
    }

    void irEmpurrarSubstituirRetirar() {
        Roteador r(QStringLiteral("/ligar"), contexto);
        // The first argument is the number of pages kept from the bottom, the second the list of
        // pages put above them.
        QSignalSpy pilha(&r, &Roteador::pilhaMudou);
        QSignalSpy local(&r, &Roteador::localizacaoMudou);
        r.ir(QStringLiteral("/perfis"));
        QCOMPARE(ecras(r), QStringList{QStringLiteral("EcraPerfis")});
        // Going replaced the linking screen, so nothing was kept and there is no page to return
        // to.
        QCOMPARE(pilha.last().at(0).toInt(), 0);
        QVERIFY(!r.podeRetirar());

        r.ir(QStringLiteral("/home"));
        QCOMPARE(ecras(r), QStringList{QStringLiteral("ConchaPrincipal")});
        QCOMPARE(r.localizacao(), QStringLiteral("/home"));
        r.empurrar(QStringLiteral("/colecao/3"));
        QCOMPARE(pilha.last().at(0).toInt(), 1); // the shell stays
        // The collection page opens a title in its own place.
        r.substituir(QStringLiteral("/titulo/t9"));
        // Only the top page was exchanged: the collection is gone and the shell is still below.
        QCOMPARE(ecras(r), (QStringList{QStringLiteral("ConchaPrincipal"), QStringLiteral("EcraDetalheTitulo")}));
        QCOMPARE(r.localizacao(), QStringLiteral("/titulo/t9"));
        QVERIFY(r.podeRetirar());
        r.empurrar(QStringLiteral("/player/titulo/t9"));
        // The new page is the first in the list of additions, and it carries the flag that the
        // screen needs to skip the animation.
        QCOMPARE(pilha.last().at(1).toList().first().toMap().value(QStringLiteral("semTransicao")).toBool(), true);
        // The first call removes the player and the second the title. The shell is then the last
        // page, so a third call must refuse and return false.
        QVERIFY(r.retirar());
        QVERIFY(r.retirar());
        QCOMPARE(r.localizacao(), QStringLiteral("/home"));
        QVERIFY(!r.retirar());

        // Going to the same location changes nothing; an unknown one shows the error page.
        const int antes = pilha.count();
        r.ir(QStringLiteral("/home"));
        QCOMPARE(pilha.count(), antes);
        // Must come before the call that logs. QTest fails the test if the announced message never
        // arrives, so this also checks that the unknown route is reported.
        QTest::ignoreMessage(QtInfoMsg, "DiduZivo: nenhuma rota para /nada");
        r.empurrar(QStringLiteral("/nada"));
        QCOMPARE(ecras(r).last(), QStringLiteral("PaginaErroRota"));
        // The error page keeps the location that failed, and does not fall back to the previous
        // one.
        QCOMPARE(r.localizacao(), QStringLiteral("/nada"));

        // Going to the settings group builds the settings screen below it; Back leaves it.
        r.ir(QStringLiteral("/definicoes/rede"));
        // Going rebuilds the whole stack: the shell and the error page on top of it are both gone.
        QCOMPARE(ecras(r), (QStringList{QStringLiteral("EcraDefinicoes"), QStringLiteral("PaginaGrupoDefinicoes")}));
        r.retirarSePermitido();
        QCOMPARE(r.localizacao(), QStringLiteral("/definicoes"));
        QVERIFY(local.count() > 5);
    }

    void ramosDosSeparadores() {
        Roteador r(QStringLiteral("/perfis"), contexto);
        r.ir(QStringLiteral("/canais"));
        // The tabs are numbered from 0 in the order home, channels, films, series.
        QCOMPARE(r.separadorAtual(), 1);
        const QVariantList concha = r.paginas();
        // The key identifies one page instance. Finding it again later proves that the shell is
        // the same one, which its screen name could not show.
        const QString chaveConcha = concha.last().toMap().value(QStringLiteral("chave")).toString();
        // The spies start after the shell is in place, so the counts below cover the tab switches
        // alone.
        QSignalSpy pilha(&r, &Roteador::pilhaMudou);
        QSignalSpy separador(&r, &Roteador::separadorMudou);

        // Switching tabs keeps the shell (and so every branch's page) in place.
        r.mostrarSeparador(0);
        QCOMPARE(r.localizacao(), QStringLiteral("/home"));
        r.mostrarSeparador(1);
        QCOMPARE(r.localizacao(), QStringLiteral("/canais"));
        // A tab switch must report a new tab but no stack change, since a stack change could make
        // the view rebuild the shell and lose what its tabs hold.
        QCOMPARE(pilha.count(), 0);
        QCOMPARE(separador.count(), 2);
        // The page of a tab can be read while another tab is showing.
        QCOMPARE(r.paginaSeparador(2).value(QStringLiteral("argumentos")).toMap().value(QStringLiteral("tipo")),
                 QVariant(QStringLiteral("filme")));

        // Pages above the shell belong to the root navigator: Back returns to the tab they came from.
        r.empurrar(QStringLiteral("/pesquisa"));
        r.empurrar(QStringLiteral("/titulo/t1"));
        QCOMPARE(r.localizacao(), QStringLiteral("/titulo/t1"));
        r.retirarSePermitido();
        r.retirarSePermitido();
        QCOMPARE(r.localizacao(), QStringLiteral("/canais"));
        // Two steps back lead to the channels tab, in the same shell as before.
        QCOMPARE(r.paginas().last().toMap().value(QStringLiteral("chave")).toString(), chaveConcha);

        // Going (or pushing) to a tab from above the shell drops the pages above and keeps the shell.
        r.empurrar(QStringLiteral("/definicoes"));
        r.ir(QStringLiteral("/filmes"));
        // The settings page is dropped, not covered: one page is left, with another tab selected
        // in it.
        QCOMPARE(r.profundidade(), 1);
        QCOMPARE(r.localizacao(), QStringLiteral("/filmes"));
        QCOMPARE(r.paginas().last().toMap().value(QStringLiteral("chave")).toString(), chaveConcha);
        r.empurrar(QStringLiteral("/perfis"));
        r.empurrar(QStringLiteral("/series"));
        // Pushing a tab location does not stack a second shell above the profiles; it ends in the
        // same state as going there.
        QCOMPARE(r.profundidade(), 1);
        QCOMPARE(r.separadorAtual(), 3);

        // Back on the shell goes to the shell, never pops it.
        int voltas = 0;
        // The router hands Back over to the shell through this callback. The counter shows that it
        // was called once, and the depth that nothing was removed.
        r.definirVoltarConcha([&voltas] { ++voltas; });
        r.retirarSePermitido();
        QCOMPARE(voltas, 1);
        QCOMPARE(r.profundidade(), 1);

        // Leaving the shell for an onboarding screen drops it; coming back makes a new one.
        r.ir(QStringLiteral("/ligar"));
        r.ir(QStringLiteral("/home"));
        // A different key means a new instance, so nothing of the former shell's tabs is carried
        // over.
        QVERIFY(r.paginas().last().toMap().value(QStringLiteral("chave")).toString() != chaveConcha);
        QCOMPARE(r.separadorAtual(), 0);
    }

    void guardaDeCadaRota_data() {
        QTest::addColumn<QString>("local");
        // One row for each location in the list, named after it, so a failure tells which route
        // broke.
        for (const QString &local : umaDeCadaRota) {
            QTest::newRow(qPrintable(local)) << local;
        }
    }
    void guardaDeCadaRota() {
        QFETCH(QString, local);
        teste::AmbienteTeste ambiente;
        ControladorCatalogo catalogo;
        EstadoLigacao &ligacao = EstadoLigacao::de(catalogo, &ambiente.armazem());
        // Shared by both blocks below. Each one has to leave the queue empty, or the counts of the
        // next would be wrong.
        FramesManuais frames;

        // Every subscription expired: every route but the lock and update screens goes to the lock screen.
        {
            // The guard must see the screen as already open, so the router goes to the row's
            // location before the guard exists.
            Roteador r(QStringLiteral("/ligar"), contexto);
            r.ir(local);
            const QString antes = r.localizacao();
            EstadoGuardaSessao guarda(&r, &catalogo, frames.agendar());
            DecisaoExpiracao decisao;
            decisao.avaliada = true;
            decisao.bloqueio = EstadoBloqueio{};
            // The state is set before the catalogue notifies, because that notification is what
            // makes the guard look at it.
            ligacao.aplicar(decisao);
            catalogo.notificar();
            catalogo.notificar(); // a burst schedules one navigation
            // The lock screen is already the goal, and the update screen must not be taken away.
            // Both expect no navigation to be scheduled, not one that leads back to the same
            // place.
            const bool fica = local == QLatin1String("/bloqueio") || local == QLatin1String("/atualizar");
            QCOMPARE(frames.pendentes.size(), fica ? 0 : 1);
            QCOMPARE(r.localizacao(), antes); // nothing before the frame is drawn
            frames.desenhar();
            QCOMPARE(r.localizacao(), fica ? antes : QStringLiteral("/bloqueio"));
            // Leaving the lock screen is the lock screen's own decision.
            ligacao.levantarBloqueio();
            catalogo.notificar();
            QCOMPARE(frames.pendentes.size(), 0);
        }
        // The account loses its last usable list: back to the linking screen, once.
        {
            // A new router and a new guard: those of the first block ended with its scope, so one
            // pending action below can come only from this guard.
            Roteador r(QStringLiteral("/ligar"), contexto);
            r.ir(local);
            const QString antes = r.localizacao();
            EstadoGuardaSessao guarda(&r, &catalogo, frames.agendar());
            // There is no explicit notification here, so marking the account has to reach the
            // guard by itself.
            marcarContaSemListas(catalogo);
            // Four screens stay in this case. Besides the lock and update screens, the welcome and
            // linking ones already belong to the way back in.
            const bool fica = local == QLatin1String("/ligar") || local == QLatin1String("/boas-vindas") ||
                              local == QLatin1String("/atualizar") || local == QLatin1String("/bloqueio");
            QCOMPARE(frames.pendentes.size(), fica ? 0 : 1);
            frames.desenhar();
            QCOMPARE(r.localizacao(), fica ? antes : QStringLiteral("/ligar"));
            // The account still has no lists. The guard has acted on that once and must not pull
            // the user away from a screen opened afterwards.
            r.ir(QStringLiteral("/perfis"));
            catalogo.notificar();
            QCOMPARE(frames.pendentes.size(), 0);
            catalogo.desligar();
        }
    }

    // Covers the time between asking for a navigation and drawing the frame. The router and the
    // queue outlive the guard, so its action still runs after it is destroyed.
    void guardaMorreAntesDoFrame() {
        teste::AmbienteTeste ambiente;
        ControladorCatalogo catalogo;
        FramesManuais frames;
        Roteador r(QStringLiteral("/home"), contexto);
        {
            EstadoGuardaSessao guarda(&r, &catalogo, frames.agendar());
            DecisaoExpiracao decisao;
            // The lock alone is set here and avaliada keeps its default, yet a navigation is still
            // expected.
            decisao.bloqueio = EstadoBloqueio{};
            EstadoLigacao::de(catalogo, &ambiente.armazem()).aplicar(decisao);
            catalogo.notificar();
            // Without this the test would prove nothing: had no action been queued, the location
            // would stay the same anyway.
            QVERIFY(guarda.navegacaoAgendada());
        }
        // The queued action runs with its guard gone. It must neither use the guard nor move the
        // router, so "/home" stays.
        frames.desenhar();
        QCOMPARE(r.localizacao(), QStringLiteral("/home"));
    }
};

// Routes, stack and guard are checked as data, with no view attached, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TesteRotas)
#include "teste_rotas.moc"
