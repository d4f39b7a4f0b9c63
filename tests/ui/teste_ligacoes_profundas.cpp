// Deep links: which texts are links, where each kind leads, how long a link
// waits (a controlled clock), the profile choice on the profile picker, and the
// native channel they arrive on.
#include "profiles/lista_perfis.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/titulo.h"
#include "platform/canais_nativos.h"
#include "relogio_teste.h"
#include "ui/navegacao/gestor_ligacoes_profundas.h"
#include "ui/navegacao/roteador.h"

#include <QLoggingCategory>
#include <QTest>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::RelogioTeste;

namespace {
TituloPtr titulo(const QString &id, TipoTitulo tipo = TipoTitulo::filme) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->title = QStringLiteral("Título ") + id;
    t->tipo = tipo;
    return t;
}

QString ligacao(const QString &tipo, const QString &id, const QString &perfil, const QString &extra = {}) {
    return QStringLiteral("zunavista://abrir?tipo=%1&id=%2&perfil=%3%4").arg(tipo, id, perfil, extra);
}

// A router, two profiles (p1 current), a catalogue and a deep-link handler
// whose 600 ms timer runs when the test says so.
struct Cena {
    teste::AmbienteTeste ambiente;
    RelogioTeste relogio;
    ListaPerfis perfis{ambiente.armazem(), QStringLiteral("Perfil"), relogio};
    ControladorCatalogo catalogo;
    Roteador roteador{QStringLiteral("/ligar"), {QStringLiteral("/ligar")}};
    CanalNativo canal{QString::fromLatin1(nomesCanais::ligacaoProfunda)};
    QList<std::pair<int, std::function<void()>>> agendados;
    QStringList perfisEmUso;
    QStringList removidosWatchNext;
    std::unique_ptr<GestorLigacoesProfundas> gestor;

    Cena() {
        aguardar(perfis.carregar());
        Perfil p2 = Perfil::predefinido(QStringLiteral("Outro"));
        p2.id = QStringLiteral("p2");
        perfis.adicionar(p2);
        perfis.escolher(QStringLiteral("p1"));
        GestorLigacoesProfundas::Dependencias d;
        d.roteador = &roteador;
        d.perfis = &perfis;
        d.catalogo = &catalogo;
        d.canal = &canal;
        d.relogio = &relogio;
        d.definirPerfilEmUso = [this](const QString &p) { perfisEmUso << p; };
        d.removerWatchNext = [this](const QString &id) { removidosWatchNext << id; };
        d.agendar = [this](int ms, std::function<void()> acao) { agendados.append({ms, std::move(acao)}); };
        gestor = std::make_unique<GestorLigacoesProfundas>(std::move(d));
        aguardar(gestor->iniciar());
    }

    // The catalogue of the user's sources, finished, with these titles.
    void catalogoPronto(std::vector<TituloPtr> titulos) {
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        AcessoPartesCatalogo::carga(catalogo).definirACarregar(false);
        catalogo.notificar();
    }
    void correrAgendados() {
        const auto agora = std::exchange(agendados, {});
        for (const auto &[ms, acao] : agora) {
            QCOMPARE(ms, 600);
            acao();
        }
    }
    QStringList pilha() const {
        QStringList locais;
        for (const QVariant &p : roteador.paginas()) {
            locais << p.toMap().value(QStringLiteral("localizacao")).toString();
        }
        return locais;
    }
};
} // namespace

class TesteLigacoesProfundas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Every navigation prints its route; these tests look at the router instead.
        QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
    }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void lerLigacoes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::newRow("título") << ligacao("titulo", "t1", "p1") << true;
        QTest::newRow("série") << ligacao("serie", "s1", "p1") << true;
        QTest::newRow("episódio") << ligacao("episodio", "s1", "p1", "&ep=e3") << true;
        QTest::newRow("maiúsculas no esquema e anfitrião") << "ZunaVista://ABRIR?tipo=titulo&id=t1&perfil=p1" << true;
        QTest::newRow("perfil vazio ainda é ligação") << ligacao("titulo", "t1", "") << true;
        QTest::newRow("outro esquema") << "https://abrir?tipo=titulo&id=t1&perfil=p1" << false;
        QTest::newRow("outro anfitrião") << "zunavista://ver?tipo=titulo&id=t1&perfil=p1" << false;
        QTest::newRow("id vazio") << ligacao("titulo", "", "p1") << false;
        QTest::newRow("sem perfil") << "zunavista://abrir?tipo=titulo&id=t1" << false;
        QTest::newRow("outro tipo") << ligacao("canal", "c1", "p1") << false;
        QTest::newRow("tipo em maiúsculas") << ligacao("Titulo", "t1", "p1") << false;
        QTest::newRow("episódio sem ep") << ligacao("episodio", "s1", "p1") << false;
        QTest::newRow("episódio com ep vazio") << ligacao("episodio", "s1", "p1", "&ep=") << false;
        QTest::newRow("texto qualquer") << "não é um endereço" << false;
    }
    void lerLigacoes() {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        RelogioTeste relogio;
        const auto l = lerLigacaoProfunda(texto, relogio);
        QCOMPARE(l.has_value(), valida);
        if (l) {
            QCOMPARE(l->recebidaMs, relogio.agoraMs());
        }
        QVERIFY(!lerLigacaoProfunda(std::nullopt, relogio));
    }

    void destinos() {
        RelogioTeste relogio;
        auto destino = [&relogio](const QString &texto) {
            return GestorLigacoesProfundas::caminhoDestino(*lerLigacaoProfunda(texto, relogio));
        };
        QCOMPARE(destino(ligacao("titulo", "a%20b%2Fc", "p1")), QStringLiteral("/player/titulo/a%20b%2Fc"));
        QCOMPARE(destino(ligacao("episodio", "s1", "p1", "&ep=e%3F1")), QStringLiteral("/player/episodio/s1/e%3F1"));
        QCOMPARE(destino(ligacao("serie", "s1", "p1")), QStringLiteral("/titulo/s1"));
    }

    void esperaNaLigacaoEEscolheOPerfilNosPerfis() {
        Cena c;
        c.catalogoPronto({titulo(QStringLiteral("s1"), TipoTitulo::serie)});
        c.gestor->receber(ligacao("serie", "s1", "p2"));
        QVERIFY(c.gestor->pendente());
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/ligar"));

        // The profile picker: the link's profile is chosen 600 ms later, then the target opens above /home.
        c.roteador.ir(QStringLiteral("/perfis"));
        QCOMPARE(c.agendados.size(), 1);
        QVERIFY(c.gestor->selecaoEmCurso());
        c.catalogo.notificar(); // no second selection meanwhile
        QCOMPARE(c.agendados.size(), 1);
        QCOMPARE(c.perfis.perfilAtualId(), QStringLiteral("p1"));
        c.correrAgendados();
        QCOMPARE(c.perfis.perfilAtualId(), QStringLiteral("p2"));
        QCOMPARE(c.perfisEmUso, QStringList{QStringLiteral("p2")});
        QCOMPARE(c.pilha(), (QStringList{QStringLiteral("/home"), QStringLiteral("/titulo/s1")}));
        QVERIFY(!c.gestor->pendente());
    }

    void perfilInexistenteNosPerfisLargaALigacao() {
        Cena c;
        c.roteador.ir(QStringLiteral("/perfis"));
        c.gestor->receber(ligacao("titulo", "t1", "p9"));
        QVERIFY(!c.gestor->pendente());
        QVERIFY(c.agendados.isEmpty());
    }

    void saidaDosPerfisAntesDoTempo() {
        Cena c;
        c.catalogoPronto({titulo(QStringLiteral("t1"))});
        c.roteador.ir(QStringLiteral("/perfis"));
        c.gestor->receber(ligacao("titulo", "t1", "p1"));
        // The user went on to the profile editor: the link waits there, and nothing is chosen.
        c.roteador.empurrar(QStringLiteral("/perfis/novo"));
        c.correrAgendados();
        QVERIFY(c.perfisEmUso.isEmpty());
        QVERIFY(c.gestor->pendente());
        c.roteador.ir(QStringLiteral("/home"));
        QCOMPARE(c.pilha(), (QStringList{QStringLiteral("/home"), QStringLiteral("/player/titulo/t1")}));
    }

    void validadeDe120Segundos_data() {
        QTest::addColumn<qint64>("idadeMs");
        QTest::addColumn<bool>("aberta");
        QTest::newRow("120 s exatos") << qint64(120'000) << true;
        QTest::newRow("120 s e 1 ms") << qint64(120'001) << false;
        QTest::newRow("10 minutos") << qint64(600'000) << false;
    }
    void validadeDe120Segundos() {
        QFETCH(qint64, idadeMs);
        QFETCH(bool, aberta);
        Cena c;
        c.catalogoPronto({titulo(QStringLiteral("t1"))});
        c.roteador.ir(QStringLiteral("/atualizar"));
        c.gestor->receber(ligacao("titulo", "t1", "p1"));
        QVERIFY(c.gestor->pendente());
        c.relogio.avancarMs(idadeMs);
        c.roteador.ir(QStringLiteral("/home"));
        QVERIFY(!c.gestor->pendente());
        QCOMPARE(c.pilha(), aberta ? (QStringList{QStringLiteral("/home"), QStringLiteral("/player/titulo/t1")})
                                   : QStringList{QStringLiteral("/home")});
    }

    void esperaPeloCatalogo() {
        Cena c;
        c.roteador.ir(QStringLiteral("/home"));
        AcessoPartesCatalogo::carga(c.catalogo).definirACarregar(true);
        c.catalogo.notificar();
        c.gestor->receber(ligacao("titulo", "novo7", "p1"));
        QVERIFY(c.gestor->pendente());
        c.catalogo.notificar();
        QVERIFY(c.gestor->pendente());
        QCOMPARE(c.roteador.localizacao(), QStringLiteral("/home"));
        // The load installs it: the next notification opens it.
        c.catalogoPronto({titulo(QStringLiteral("novo7"))});
        QVERIFY(!c.gestor->pendente());
        QCOMPARE(c.pilha(), (QStringList{QStringLiteral("/home"), QStringLiteral("/player/titulo/novo7")}));
    }

    void catalogoCompletoSemOTitulo() {
        Cena c;
        c.catalogoPronto({titulo(QStringLiteral("t1"))});
        c.roteador.ir(QStringLiteral("/definicoes"));
        c.gestor->receber(ligacao("titulo", "t404", "p1"));
        QVERIFY(!c.gestor->pendente());
        QCOMPARE(c.removidosWatchNext, QStringList{QStringLiteral("t404")});
        QCOMPARE(c.pilha(), QStringList{QStringLiteral("/home")});
    }

    // A link for a kids profile to a title above its limit plays nothing.
    void tituloAcimaDoLimiteDoPerfil() {
        Cena c;
        Perfil kids = Perfil::predefinido(QStringLiteral("Miúdos"));
        kids.id = QStringLiteral("k");
        kids.tipo = TipoPerfil::kids;
        kids.idadeMax = 12;
        QVERIFY(c.perfis.adicionar(kids));
        c.perfis.escolher(QStringLiteral("k"));
        c.catalogo.ligarDependencias({.perfilAtual = [&c] { return c.perfis.perfilAtual(); }});
        auto adulto = std::make_shared<Titulo>(*titulo(QStringLiteral("adulto")));
        adulto->alterarDetalhes().cert = QStringLiteral("R");
        auto livre = std::make_shared<Titulo>(*titulo(QStringLiteral("livre")));
        livre->alterarDetalhes().cert = QStringLiteral("L");
        c.catalogoPronto({adulto, livre});
        c.roteador.ir(QStringLiteral("/home"));
        c.gestor->receber(ligacao("titulo", "adulto", "k"));
        QVERIFY(!c.gestor->pendente());
        QCOMPARE(c.pilha(), QStringList{QStringLiteral("/home")});
        // Within the limit a link plays.
        c.gestor->receber(ligacao("titulo", "livre", "k"));
        QCOMPARE(c.pilha(), (QStringList{QStringLiteral("/home"), QStringLiteral("/player/titulo/livre")}));
    }

    void perfilQueNaoEOAtualLargaALigacao() {
        Cena c;
        c.catalogoPronto({titulo(QStringLiteral("t1"))});
        c.roteador.ir(QStringLiteral("/home"));
        c.gestor->receber(ligacao("titulo", "t1", "p2"));
        QVERIFY(!c.gestor->pendente());
        QCOMPARE(c.pilha(), QStringList{QStringLiteral("/home")});
    }

    void soAMaisRecenteConta() {
        Cena c;
        c.catalogoPronto({titulo(QStringLiteral("t1")), titulo(QStringLiteral("t2"))});
        c.roteador.ir(QStringLiteral("/perfis"));
        c.gestor->receber(ligacao("titulo", "t1", "p1"));
        c.gestor->receber(ligacao("titulo", "t2", "p2"));
        // The first selection's timer finds another link pending; that link gets its own turn.
        c.correrAgendados();
        QVERIFY(c.perfisEmUso.isEmpty());
        c.correrAgendados();
        QCOMPARE(c.perfisEmUso, QStringList{QStringLiteral("p2")});
        QCOMPARE(c.pilha(), (QStringList{QStringLiteral("/home"), QStringLiteral("/player/titulo/t2")}));
    }

    void canalNativo() {
        // Without a host handler: no link, no error, no diagnostic line.
        {
            Cena c;
            QVERIFY(!c.gestor->pendente());
            // The host delivers a link while the program runs.
            aguardar(c.canal.receber(QStringLiteral("abrir"), ligacao("titulo", "t1", "p1")));
            QVERIFY(c.gestor->pendente());
            c.gestor->terminar();
            QVERIFY(!c.canal.temTratador());
        }
        // A host that answers with the link the program was started from.
        {
            teste::AmbienteTeste ambiente;
            ControladorCatalogo catalogo;
            Roteador roteador(QStringLiteral("/ligar"), {});
            CanalNativo canal(QStringLiteral("diduzivo/deeplink"));
            canal.definirTratadorAnfitriao([](QString metodo, QVariant) -> QCoro::Task<QVariant> {
                if (metodo != QLatin1String("consumirInicial")) {
                    throw FalhaNativa(QStringLiteral("x"), QStringLiteral("método desconhecido"));
                }
                co_return ligacao("serie", "s1", "p1");
            });
            GestorLigacoesProfundas::Dependencias d;
            d.roteador = &roteador;
            d.catalogo = &catalogo;
            d.canal = &canal;
            GestorLigacoesProfundas gestor(std::move(d));
            aguardar(gestor.iniciar());
            QVERIFY(gestor.pendente());
            QCOMPARE(gestor.pendente()->id, QStringLiteral("s1"));
        }
        // A failure the host reports is a diagnostic line, not an error.
        {
            QLoggingCategory::setFilterRules(QString());
            ControladorCatalogo catalogo;
            Roteador roteador(QStringLiteral("/ligar"), {});
            CanalNativo canal(QStringLiteral("diduzivo/deeplink"));
            canal.definirTratadorAnfitriao([](QString, QVariant) -> QCoro::Task<QVariant> {
                throw FalhaNativa(QStringLiteral("ERRO"), QStringLiteral("sem intenção"));
                co_return QVariant();
            });
            GestorLigacoesProfundas::Dependencias d;
            d.roteador = &roteador;
            d.catalogo = &catalogo;
            d.canal = &canal;
            GestorLigacoesProfundas gestor(std::move(d));
            QTest::ignoreMessage(QtInfoMsg, "WatchNextDeepLink: falha nativa ERRO: sem intenção");
            aguardar(gestor.iniciar());
            QVERIFY(!gestor.pendente());
        }
    }
};

QTEST_GUILESS_MAIN(TesteLigacoesProfundas)
#include "teste_ligacoes_profundas.moc"
