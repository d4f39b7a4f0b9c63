// The title page's state over the real catalogue controller and the real
// per-profile stores: the missing title, the facts and actions of a film, the
// film source picker asked once per visit, the trailer's address as the
// opener receives it, the seen toggle and the draw of another title.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "titulos_teste.h"

#include "profiles/historico_sorteio.h"
#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "ui/browse/estado_ecra_detalhe_titulo.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

QStringList tipos(const QVariantList &acoes) {
    QStringList r;
    for (const QVariant &a : acoes) {
        r << a.toMap().value(QStringLiteral("tipo")).toString();
    }
    return r;
}

struct Pagina {
    AmbienteTeste ambiente;
    RelogioTeste relogio{1'767'225'600'000'000};
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    ListaFavoritos favoritos{ambiente.armazem(), relogio};
    SinaisGosto sinais{ambiente.armazem(), relogio};
    HistoricoSorteio sorteio;
    Roteador roteador{QStringLiteral("/home"), {}};
    EstadoEcraDetalheTitulo estado;

    Pagina() {
        auto filme = criarTitulo({.id = "f", .rating = 7.5, .year = 1999, .cert = "12"});
        filme->sources = 3;
        filme->fontesUrl = {"http://127.0.0.1:1/a.mp4", "http://127.0.0.1:1/b.mp4", "http://127.0.0.1:1/c.mp4"};
        filme->fontesRotulos = {"Filme 720p", "Filme 1080p", "Filme 2160p REMUX"};
        DetalhesTitulo d = filme->detalhes();
        d.trailer = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
        d.duration = QStringLiteral("2h 16m");
        d.country = QStringLiteral("PT");
        filme->definirDetalhes(d);
        std::vector<TituloPtr> titulos{filme};
        for (int i = 0; i < 20; ++i) {
            titulos.push_back(criarTitulo({.id = QStringLiteral("o%1").arg(i), .rating = 5.0 + i * 0.1}));
        }
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        estado.definirRelogio(&relogio);
        estado.definirCatalogo(&catalogo);
        estado.definirDefinicoes(&definicoes);
        estado.definirProgresso(&progresso);
        estado.definirFavoritos(&favoritos);
        estado.definirSinais(&sinais);
        estado.definirSorteio(&sorteio);
        estado.definirRoteador(&roteador);
        estado.definirIdTitulo(QStringLiteral("f"));
    }
};

} // namespace

class TesteEcraDetalheTitulo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tituloQueJaNaoExiste() {
        Pagina p;
        p.estado.definirIdTitulo(QStringLiteral("desaparecido"));
        QVERIFY(!p.estado.existe());
        QVERIFY(p.estado.acoes().isEmpty());
        QVERIFY(p.estado.factos().isEmpty());
    }

    void factosEAcoesDeUmFilme() {
        Pagina p;
        QAbstractItemModelTester t(p.estado.recomendadosModelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(p.estado.existe());
        QCOMPARE(p.estado.factos(), (QStringList{"1999", "PT", "2h 16m"}));
        QCOMPARE(p.estado.rotuloIdade(), QStringLiteral("+12"));
        // A film: no sources button; a trailer: its button; not drawn: no draw-another.
        QCOMPARE(tipos(p.estado.acoes()), (QStringList{"reproduzir", "lista", "gosto", "naoGosto", "visto", "trailer"}));
        p.sorteio.registar(QStringLiteral("f"));
        p.estado.reconstruir();
        QCOMPARE(tipos(p.estado.acoes()).last(), QStringLiteral("sortearOutro"));
        // The related rows are kept while the title, the catalogue and the settings are the same.
        const int calculos = p.estado.calculosRelacionados();
        p.favoritos.alternar(QStringLiteral("f"));
        QCOMPARE(p.estado.calculosRelacionados(), calculos);
        QCOMPARE(p.estado.acoes()[1].toMap().value(QStringLiteral("estilo")).toString(), QStringLiteral("ativo"));
    }

    void fonteDoFilmePerguntadaUmaVez() {
        Pagina p;
        int perguntas = 0;
        p.estado.definirEscolhaFonte([&perguntas](QList<OpcaoEscolha> opcoes, QString, QVariant) -> QCoro::Task<std::optional<QVariant>> {
            ++perguntas;
            // The best copy's tags are shown with it.
            if (opcoes.size() != 3 || opcoes[2].detalhe != QStringLiteral("UHD · REMUX")) {
                co_return std::nullopt;
            }
            co_return QVariant(2);
        });
        p.estado.reproduzir();
        QTRY_COMPARE(p.roteador.localizacao(), QStringLiteral("/player/titulo/f?fonte=2"));
        p.roteador.retirar();
        p.estado.reproduzir();
        QTRY_COMPARE(p.roteador.localizacao(), QStringLiteral("/player/titulo/f?fonte=2"));
        QCOMPARE(perguntas, 1);

        // Dismissed: nothing plays.
        Pagina q;
        q.estado.definirEscolhaFonte([](QList<OpcaoEscolha>, QString, QVariant) -> QCoro::Task<std::optional<QVariant>> {
            co_return std::nullopt;
        });
        q.estado.reproduzir();
        QTest::qWait(50);
        QCOMPARE(q.roteador.localizacao(), QStringLiteral("/home"));
    }

    void trailerAbreSoAPaginaDoVideo() {
        Pagina p;
        QList<QUrl> abertos;
        EstadoEcraDetalheTitulo::definirAbridor([&abertos](const QUrl &u) {
            abertos << u;
            return true;
        });
        QVERIFY(p.estado.ativarAcao(QStringLiteral("trailer")));
        QCOMPARE(abertos, (QList<QUrl>{QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"))}));
        EstadoEcraDetalheTitulo::definirAbridor({});
    }

    void vistoDuasVezesESorteio() {
        Pagina p;
        p.estado.ativarAcao(QStringLiteral("visto"));
        QVERIFY(p.progresso.foiVisto(QStringLiteral("f")));
        p.estado.ativarAcao(QStringLiteral("visto"));
        QVERIFY(!p.progresso.foiVisto(QStringLiteral("f")));

        p.estado.definirSorteador([](qsizetype) { return 0; });
        QVERIFY(p.estado.sortearOutro());
        QVERIFY(p.sorteio.ultimo());
        // The drawn title replaces this page.
        QCOMPARE(p.roteador.localizacao(), QStringLiteral("/titulo/") + *p.sorteio.ultimo());
    }
};

QTEST_MAIN(TesteEcraDetalheTitulo)
#include "teste_ecra_detalhe_titulo.moc"
