// The title page's state over the real catalogue controller and the real
// per-profile stores: the missing title, the title line before and after the
// details, the facts, platforms and actions of a film, the film source picker
// asked once per visit, the trailer's address as the opener receives it, the
// routes the page opens, the season to resume, the episodes sheet, the seasons
// of the chosen source from two real panels with a stale reply dropped, the
// seen toggle across a series, the draw of another title, the refinement and
// logo asked for the page's title, the rating text, and the related rows under
// a child's age limit.
#include "escopo_teste.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"
#include "relogio_teste.h"
#include "titulos_teste.h"
#include "tmdb_falso.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/definicoes.h"
#include "l10n/app_localizations.h"
#include "l10n/catalogo_mensagens.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "metadata/cliente_tmdb.h"
#include "net/cliente_http_contador.h"
#include "profiles/historico_sorteio.h"
#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "ui/browse/estado_ecra_detalhe_titulo.h"
#include "ui/browse/modelos_home.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/avisos_app.h"
#include "ui/myzuna/feed_my_zuna.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using namespace std::chrono_literals;

namespace {

QStringList tipos(const QVariantList &acoes) {
    QStringList r;
    for (const QVariant &a : acoes) {
        r << a.toMap().value(QStringLiteral("tipo")).toString();
    }
    return r;
}

PlataformaStreaming plataforma(const QString &nome) { return {nome, std::nullopt}; }

// A title still open to changes before it joins the catalogue.
std::shared_ptr<Titulo> aMontar(const NovoTitulo &n) { return std::make_shared<Titulo>(*criarTitulo(n)); }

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
    // The current profile, as the catalogue reads it.
    std::optional<Perfil> perfil;
    EscopoApp escopo{{.catalogo = &catalogo,
                      .roteador = &roteador,
                      .progresso = &progresso,
                      .definicoes = &definicoes,
                      .favoritos = &favoritos,
                      .sinais = &sinais,
                      .sorteio = &sorteio}};
    EstadoEcraDetalheTitulo estado;

    // A film "f" (three copies, a trailer, four platforms), a series "s" of three
    // seasons (the demo's episodes), a film "l" with a logo, twenty others.
    explicit Pagina(const QString &trailer = QStringLiteral("https://youtu.be/dQw4w9WgXcQ")) {
        auto filme = aMontar({.id = "f", .rating = 7.5, .tmdbId = 4242, .colecao = 77, .year = 1999, .cert = "12"});
        filme->sources = 3;
        filme->fontesUrl = {"http://127.0.0.1:1/a.mp4", "http://127.0.0.1:1/b.mp4", "http://127.0.0.1:1/c.mp4"};
        filme->fontesRotulos = {"Filme 720p", "Filme 1080p", "Filme 2160p REMUX"};
        DetalhesTitulo d = filme->detalhes();
        d.trailer = trailer;
        d.duration = QStringLiteral("2h 16m");
        d.country = QStringLiteral("PT");
        d.providers = {plataforma("Um"), plataforma("Dois"), plataforma("Três"), plataforma("Quatro")};
        filme->definirDetalhes(d);
        auto serie = aMontar({.id = "s", .tipo = TipoTitulo::serie, .rating = 0});
        DetalhesTitulo ds = serie->detalhes();
        ds.duration = QStringLiteral("3 temporadas");
        serie->definirDetalhes(ds);
        auto comLogo = aMontar({.id = "l"});
        DetalhesTitulo dl = comLogo->detalhes();
        dl.logo = QStringLiteral("http://127.0.0.1:1/logo.png");
        comLogo->definirDetalhes(dl);
        std::vector<TituloPtr> titulos{filme, serie, comLogo,
                                       criarTitulo({.id = "c2", .colecao = 77, .year = 2003})};
        for (int i = 0; i < 20; ++i) {
            titulos.push_back(criarTitulo({.id = QStringLiteral("o%1").arg(i), .rating = 5.0 + i * 0.1}));
        }
        catalogo.ligarDependencias({.perfilAtual = [this] { return perfil; }});
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        estado.definirRelogio(&relogio);
        estado.definirEscopo(&escopo);
        estado.definirIdTitulo(QStringLiteral("f"));
    }
};

// One series listed by two real panels: A gives it one season, B three.
struct DuasFontes {
    AmbienteTeste ambiente;
    PainelFalso a{QStringLiteral("A"), ConteudoFalso{.canais = 0, .filmes = 0, .series = 1, .comuns = 1}};
    PainelFalso b{QStringLiteral("B"), ConteudoFalso{.canais = 0, .filmes = 0, .series = 1, .comuns = 1}};
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    ProgressoVisualizacao progresso{ambiente.armazem(), Relogio::sistema()};
    Roteador roteador{QStringLiteral("/home"), {}};
    EscopoApp escopo{{.catalogo = &catalogo, .roteador = &roteador, .progresso = &progresso, .definicoes = &definicoes}};
    EstadoEcraDetalheTitulo estado;
    TituloPtr serie;

    DuasFontes() {
        a.servirListas({{QStringLiteral("get_series_info"), fichaSerieFalsa(1, 4, 10000)}});
        b.servirListas({{QStringLiteral("get_series_info"), fichaSerieFalsa(3, 2, 20000)}});
        OpcoesCargaCatalogo opcoes;
        opcoes.armazem = &ambiente.armazem();
        aguardar(carregarCatalogo(&catalogo,
                                  fontesComClientes({Fonte{QStringLiteral("a"), QStringLiteral("Painel A"), a.base(),
                                                           QStringLiteral("u"), QStringLiteral("p"), std::nullopt, false},
                                                     Fonte{QStringLiteral("b"), QStringLiteral("Painel B"), b.base(),
                                                           QStringLiteral("u"), QStringLiteral("p"), std::nullopt,
                                                           false}}),
                                  &definicoes, std::move(opcoes)),
                 20000);
        for (const TituloPtr &t : *catalogo.titulosCatalogo()) {
            if (t->tipo == TipoTitulo::serie && t->seriesFontes().size() == 2) {
                serie = t;
            }
        }
        estado.definirEscopo(&escopo);
    }
    int pedidosFicha(PainelFalso &p) const {
        int n = 0;
        for (const PedidoRecebido &r : p.servidor().pedidos()) {
            n += r.consulta().queryItemValue(QStringLiteral("action")) == u"get_series_info";
        }
        return n;
    }
};

} // namespace

class TesteEcraDetalheTitulo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // TMDB's pictures are addressed from this base (read once per process).
    void initTestCase() { qputenv("ZUNA_TMDB_IMAGENS_URL", "http://127.0.0.1:1/imagens"); }

    void tituloQueJaNaoExiste() {
        Pagina p;
        p.estado.definirIdTitulo(QStringLiteral("desaparecido"));
        QVERIFY(!p.estado.existe());
        QVERIFY(p.estado.acoes().isEmpty());
        QVERIFY(p.estado.factos().isEmpty());
        // Nothing is loaded for it.
        p.estado.carregarFicha();
        QVERIFY(!p.estado.detalhesCarregados());
    }

    void linhaDoTituloAntesEDepoisDosDetalhes() {
        Pagina p;
        // No logo: an empty box until the details are in, then the name.
        QCOMPARE(p.estado.linhaTitulo(), QStringLiteral("vazia"));
        p.estado.carregarFicha();
        QTRY_VERIFY(p.estado.detalhesCarregados());
        QCOMPARE(p.estado.linhaTitulo(), QStringLiteral("nome"));
        // A logo shows at once.
        p.estado.definirIdTitulo(QStringLiteral("l"));
        QCOMPARE(p.estado.linhaTitulo(), QStringLiteral("logo"));
        QCOMPARE(p.estado.logo(), QStringLiteral("http://127.0.0.1:1/logo.png"));
    }

    void factosPlataformasEAcoesDeUmFilme() {
        Pagina p;
        QAbstractItemModelTester t(p.estado.colecaoModelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(p.estado.existe());
        QCOMPARE(p.estado.factos(), (QStringList{"1999", "PT", "2h 16m"}));
        QCOMPARE(p.estado.rotuloIdade(), QStringLiteral("+12"));
        // Four platforms: the first three.
        QStringList nomes;
        for (const QVariant &v : p.estado.plataformas()) {
            nomes << v.toMap().value(QStringLiteral("nome")).toString();
        }
        QCOMPARE(nomes, (QStringList{"Um", "Dois", "Três"}));
        // The rest of the saga, without the title itself.
        QCOMPARE(p.estado.modeloColecao()->rowCount(), 1);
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
        // Marked seen, the title leaves the list: the list button turns off with it.
        p.progresso.definirRemoverDosFavoritos([&p](const QString &id) {
            if (p.favoritos.contem(id)) {
                p.favoritos.alternar(id);
            }
        });
        p.estado.ativarAcao(QStringLiteral("visto"));
        QCOMPARE(p.estado.acoes()[1].toMap().value(QStringLiteral("estilo")).toString(), QStringLiteral("secundario"));
        QCOMPARE(p.estado.acoes()[4].toMap().value(QStringLiteral("estilo")).toString(), QStringLiteral("ativo"));
    }

    // The page asks the catalogue, for its own title, to refine it first and to
    // fetch its logo; the logo then takes the place of the empty title line.
    void afinacaoELogoDoTitulo() {
        std::unique_ptr<ServidorTeste> tmdb = criarTmdbFalso();
        tmdb->definirManipulador([](const PedidoRecebido &pedido) {
            RespostaTeste r = responderTmdbFalso(pedido);
            if (pedido.caminho() == u"/3/movie/4242") {
                QJsonObject ficha = QJsonDocument::fromJson(r.corpo).object();
                ficha.insert(QStringLiteral("images"),
                             QJsonObject{{QStringLiteral("logos"),
                                          QJsonArray{QJsonObject{{QStringLiteral("file_path"), "/logo-f.png"},
                                                                 {QStringLiteral("iso_639_1"), "pt"}}}}});
                r.corpo = QJsonDocument(ficha).toJson(QJsonDocument::Compact);
            }
            return std::optional(r);
        });
        Pagina p;
        OpcoesClienteTmdb o;
        o.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), tmdb->base() + "/3/"};
        p.catalogo.definirClienteTmdb(std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), o));
        // Both titles wait to be refined; each page puts its own first, once.
        AcessoPartesCatalogo::afinacao(p.catalogo)
            .definirPorAfinar({QStringLiteral("f"), QStringLiteral("s")});
        p.estado.definirIdTitulo(QStringLiteral("s"));
        QCOMPARE(p.catalogo.idsPrioritariosAfinacao(), QStringList{"s"});
        p.estado.definirIdTitulo(QStringLiteral("f"));
        QCOMPARE(p.catalogo.idsPrioritariosAfinacao(), (QStringList{"s", "f"}));

        QVERIFY(p.catalogo.pedidosTmdb().logosPedidos().isEmpty());
        QCOMPARE(p.estado.linhaTitulo(), QStringLiteral("vazia"));
        p.estado.carregarFicha();
        QVERIFY(p.catalogo.pedidosTmdb().logosPedidos().contains(QStringLiteral("f")));
        QTRY_COMPARE(p.estado.linhaTitulo(), QStringLiteral("logo"));
        QVERIFY2(p.estado.logo().startsWith(QStringLiteral("http://127.0.0.1:1/imagens/")) &&
                     p.estado.logo().endsWith(QStringLiteral("/logo-f.png")),
                 qPrintable(p.estado.logo()));
        QVERIFY(!tmdb->pedidosPara(QStringLiteral("/3/movie/4242")).isEmpty());
    }

    // The rating is always shown with one decimal in the language's format, 0 as well.
    void classificacaoSempreMostrada_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero em ingles") << "s" << "en" << "★ 0.0";
        QTest::newRow("zero em portugues") << "s" << "pt" << "★ 0,0";
        QTest::newRow("sete e meio em alemao") << "f" << "de" << "★ 7,5";
        QTest::newRow("sete e meio em ingles") << "f" << "en" << "★ 7.5";
    }
    void classificacaoSempreMostrada() {
        QFETCH(QString, id);
        QFETCH(QString, idioma);
        QFETCH(QString, texto);
        Pagina p;
        const auto localizacoes = teste::localizacoesCom(carregarLocalizacoes({idioma, {}}));
        teste::acrescentarAoEscopo(p.estado, [&](ServicosApp &s) { s.localizacoes = localizacoes.get(); });
        p.estado.definirIdTitulo(id);
        QCOMPARE(p.estado.textoClassificacao(), texto);
    }

    // The related rows follow the profile's age limit: once the profile is a
    // child's, the rest of the saga (no age rating) is no longer listed.
    void relacionadosSeguemOLimiteDeIdade() {
        Pagina p;
        QCOMPARE(p.estado.modeloColecao()->rowCount(), 1);
        p.perfil = Perfil{.id = "k", .nome = "Kids", .tipo = TipoPerfil::kids, .idadeMax = 12};
        p.catalogo.verificarLimiteIdade();
        QCOMPARE(p.estado.modeloColecao()->rowCount(), 0);
        p.perfil->permitirSemClassificacao = true;
        p.catalogo.verificarLimiteIdade();
        QCOMPARE(p.estado.modeloColecao()->rowCount(), 1);
    }

    // A title above the profile's age limit, opened by id (a deep link, a stored
    // route), shows the not-available page as an unknown id does; the limit
    // lifted, the page shows it again.
    void tituloAcimaDoLimiteIndisponivel() {
        Pagina p;
        QVERIFY(p.estado.existe());
        p.perfil = Perfil{.id = "k", .nome = "Kids", .tipo = TipoPerfil::kids, .idadeMax = 10};
        p.catalogo.verificarLimiteIdade();
        QVERIFY(!p.estado.existe());
        QVERIFY(p.estado.nome().isEmpty());
        QCOMPARE(p.estado.modeloColecao()->rowCount(), 0);
        p.perfil->idadeMax = 12;
        p.catalogo.verificarLimiteIdade();
        QVERIFY(p.estado.existe());
    }

    // The like button toggles the title in the profile's liked titles (taking
    // it out of the disliked ones) and is drawn active, with a filled thumb,
    // while the title is liked.
    void botaoGostoAlternaOGosto() {
        Pagina p;
        const auto botao = [&p] {
            for (const QVariant &a : p.estado.acoes()) {
                if (a.toMap().value(QStringLiteral("tipo")).toString() == u"gosto") {
                    return a.toMap();
                }
            }
            return QVariantMap();
        };
        QSignalSpy mudancas(&p.sinais, &SinaisGosto::mudou);
        p.sinais.alternarNaoGosto(QStringLiteral("f"));
        QCOMPARE(botao().value(QStringLiteral("icone")).toString(), QStringLiteral("thumb_up_off_alt"));
        QVERIFY(p.estado.ativarAcao(QStringLiteral("gosto")));
        QVERIFY(p.sinais.gosta(QStringLiteral("f")));
        QVERIFY(!p.sinais.naoGosta(QStringLiteral("f")));
        QCOMPARE(botao().value(QStringLiteral("estilo")).toString(), QStringLiteral("ativo"));
        QCOMPARE(botao().value(QStringLiteral("icone")).toString(), QStringLiteral("thumb_up"));
        QVERIFY(p.estado.ativarAcao(QStringLiteral("gosto")));
        QVERIFY(!p.sinais.gosta(QStringLiteral("f")));
        QVERIFY(!p.sinais.naoGosta(QStringLiteral("f")));
        QCOMPARE(botao().value(QStringLiteral("estilo")).toString(), QStringLiteral("secundario"));
        QCOMPARE(botao().value(QStringLiteral("icone")).toString(), QStringLiteral("thumb_up_off_alt"));
        QCOMPARE(mudancas.count(), 3);
        // The same operation, given any title: another title, only its own like.
        alternarGostoDoTitulo(p.sinais, *criarTitulo({.id = "o3"}));
        QCOMPARE(p.sinais.titulosGostoOrdenados(), QStringList{"o3"});
    }

    void fonteDoFilmePerguntadaUmaVez() {
        Pagina p;
        int perguntas = 0;
        p.estado.definirEscolhaFonte(
            [&perguntas](QList<OpcaoEscolha> opcoes, QString, QVariant) -> QCoro::Task<std::optional<QVariant>> {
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
        q.estado.definirEscolhaFonte(
            [](QList<OpcaoEscolha>, QString, QVariant) -> QCoro::Task<std::optional<QVariant>> { co_return std::nullopt; });
        const int antes = tarefasEmCurso();
        q.estado.reproduzir();
        // Nothing happens once the choice's task has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(q.roteador.localizacao(), QStringLiteral("/home"));
    }

    void trailerAbreSoAPaginaDoVideo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("aberto");
        const QString watch = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
        QTest::newRow("curto") << "https://youtu.be/dQw4w9WgXcQ" << "dQw4w9WgXcQ" << watch;
        QTest::newRow("curto com tempo") << "https://youtu.be/dQw4w9WgXcQ?t=42" << "dQw4w9WgXcQ" << watch;
        // No id in a web address: the address itself opens.
        QTest::newRow("curto sem caminho") << "https://youtu.be/" << "" << "https://youtu.be/";
        QTest::newRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ?rel=0" << "dQw4w9WgXcQ" << watch;
        QTest::newRow("embed no fim") << "https://www.youtube.com/embed" << ""
                                      << "https://www.youtube.com/embed";
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=x" << "dQw4w9WgXcQ" << watch;
        QTest::newRow("watch telemovel") << "https://m.youtube.com/watch?feature=share&v=dQw4w9WgXcQ" << "dQw4w9WgXcQ"
                                        << watch;
        QTest::newRow("v vazio") << "https://www.youtube.com/watch?v=" << ""
                                 << "https://www.youtube.com/watch?v=";
        QTest::newRow("id simples") << "dQw4w9WgXcQ" << "dQw4w9WgXcQ" << watch;
        QTest::newRow("dez caracteres") << "dQw4w9WgXc" << "" << "";
        // Any other web address opens unchanged; other schemes open nothing at all.
        QTest::newRow("outro site") << "https://example.org/trailer.mp4" << ""
                                    << "https://example.org/trailer.mp4";
        QTest::newRow("outro site http") << " http://example.org/t?v= " << "" << "http://example.org/t?v=";
        QTest::newRow("web sem anfitriao") << "https:///trailer" << "" << "";
        QTest::newRow("ficheiro") << "file:///etc/passwd" << "" << "";
        QTest::newRow("esquema proprio") << "zuna-handler://abrir?x=1" << "" << "";
        QTest::newRow("lixo") << "%%% não é endereço" << "" << "";
        QTest::newRow("vazio") << "" << "" << "";
        // An id with characters that could change the address is refused.
        QTest::newRow("id com barra") << "https://www.youtube.com/watch?v=a%2F..%2Fb" << "a/../b" << "";
    }
    void trailerAbreSoAPaginaDoVideo() {
        QFETCH(QString, texto);
        QFETCH(QString, id);
        QFETCH(QString, aberto);
        QCOMPARE(extrairIdTrailer(texto).value_or(QString()), id);
        Pagina p(texto);
        QStringList abertos;
        EstadoEcraDetalheTitulo::definirAbridor([&abertos](const QUrl &u) {
            abertos << u.toString();
            return true;
        });
        const auto repor = qScopeGuard([] { EstadoEcraDetalheTitulo::definirAbridor({}); });
        p.estado.ativarAcao(QStringLiteral("trailer"));
        QCOMPARE(abertos, aberto.isEmpty() ? QStringList() : QStringList{aberto});
    }

    void rotasAbertas_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<int>("paginas");
        QTest::newRow("genero") << "genero" << "/seccao/genero:Fic%C3%A7%C3%A3o%20cient%C3%ADfica" << 2;
        QTest::newRow("pessoa") << "pessoa" << "/pessoa/p:ana-silva" << 2;
        QTest::newRow("colecao") << "colecao" << "/colecao/77?indice=2" << 2;
        QTest::newRow("recomendados sem foco") << "recomendados" << "/seccao/recom:f?indice=0" << 2;
        QTest::newRow("semelhantes") << "semelhantes" << "/seccao/similar:f?indice=3" << 2;
        // A related title replaces the page.
        QTest::newRow("relacionado") << "relacionado" << "/titulo/o3" << 1;
        QTest::newRow("filme de uma fonte") << "filme" << "/player/titulo/o4?fonte=0" << 2;
        QTest::newRow("episodio") << "episodio" << "/player/episodio/s/s-s2e3" << 2;
    }
    void rotasAbertas() {
        QFETCH(QString, acao);
        QFETCH(QString, rota);
        QFETCH(int, paginas);
        Pagina p;
        p.roteador.empurrar(QStringLiteral("/titulo/f"));
        if (acao == u"genero") {
            p.estado.abrirGenero(QStringLiteral("Ficção científica"));
        } else if (acao == u"pessoa") {
            p.estado.abrirPessoa(QStringLiteral("p:ana-silva"));
        } else if (acao == u"colecao") {
            p.estado.abrirVerTudo(p.estado.rotaColecao(), 2);
        } else if (acao == u"recomendados") {
            p.estado.abrirVerTudo(p.estado.rotaRecomendados(), -1);
        } else if (acao == u"semelhantes") {
            p.estado.abrirVerTudo(p.estado.rotaSemelhantes(), 3);
        } else if (acao == u"relacionado") {
            p.estado.abrirRelacionado(QStringLiteral("o3"));
        } else if (acao == u"filme") {
            p.estado.definirIdTitulo(QStringLiteral("o4"));
            p.estado.reproduzir();
        } else {
            p.estado.definirIdTitulo(QStringLiteral("s"));
            p.estado.reproduzirEpisodio(QStringLiteral("s-s2e3"));
        }
        QTRY_COMPARE(p.roteador.localizacao(), rota);
        QCOMPARE(p.roteador.paginas().size(), paginas + 1);
    }

    void temporadaDoEpisodioARetomar() {
        Pagina p;
        // An episode of the third season half watched: the page opens there, on that episode.
        p.progresso.registarENotificar(QStringLiteral("s-s3e2"), 45min, 0.4);
        p.estado.definirIdTitulo(QStringLiteral("s"));
        QCOMPARE(p.estado.temporadaSelecionada(), 2);
        QCOMPARE(p.estado.episodioInicial(), 1);
        QVERIFY(p.estado.variasTemporadas());
        QCOMPARE(p.estado.acoes()[0].toMap().value(QStringLiteral("chave")).toString(),
                 QStringLiteral("continuarRotulo"));
        QCOMPARE(p.estado.acoes()[0].toMap().value(QStringLiteral("episodio")).toString(), QStringLiteral("T3 E2"));
        // The facts count the seasons and every episode.
        const TemporadasSerie &s = *p.estado.temporadasCarregadas();
        const auto l = criarLocalizacoesGeradas(QStringLiteral("pt"));
        QCOMPARE(p.estado.factos(), (QStringList{"2020", l->numeroTemporadas(3),
                                                 l->numeroEpisodios(int(s.todosEpisodios().size()))}));
        // The season menu's choice: the first season, from its first episode.
        QSignalSpy escolhida(&p.estado, &EstadoEcraDetalheTitulo::temporadaEscolhida);
        p.estado.escolherTemporada(0);
        QCOMPARE(escolhida.size(), 1);
        QCOMPARE(p.estado.episodioInicial(), 0);
        QCOMPARE(p.estado.episodios().size(), s.temporadas[0].episodios.size());
        QCOMPARE(p.estado.episodios()[0].toMap().value(QStringLiteral("chave")).toString(), QStringLiteral("s-s1e1"));
        QVERIFY(!p.estado.episodios()[0].toMap().value(QStringLiteral("duracao")).toString().isEmpty());
        // Kept on rebuilds.
        p.progresso.registarENotificar(QStringLiteral("s-s3e3"), 45min, 0.5);
        QCOMPARE(p.estado.temporadaSelecionada(), 0);
    }

    void folhaDeEpisodios() {
        Pagina p;
        p.estado.definirIdTitulo(QStringLiteral("s"));
        QList<GrupoFolha> recebidos;
        QVariant inicio;
        p.estado.definirEscolhaEpisodio(
            [&](QList<GrupoFolha> grupos, QVariant inicial) -> QCoro::Task<std::optional<QVariant>> {
                recebidos = grupos;
                inicio = inicial;
                co_return QVariant(QStringLiteral("s-s2e3"));
            });
        // From the third card of the first season: every season, that episode first.
        p.estado.abrirFolhaEpisodios(2);
        QTRY_COMPARE(p.roteador.localizacao(), QStringLiteral("/player/episodio/s/s-s2e3"));
        QCOMPARE(recebidos.size(), 3);
        QCOMPARE(recebidos[1].titulo, QStringLiteral("T2"));
        QCOMPARE(recebidos[1].itens[2].numero, QStringLiteral("E3"));
        QCOMPARE(inicio.toString(), QStringLiteral("s-s1e3"));
        // The picked episode's season is selected.
        QCOMPARE(p.estado.temporadaSelecionada(), 1);
        // No focused card: the season's first episode; a key that no longer resolves plays nothing.
        p.roteador.retirar();
        p.estado.definirEscolhaEpisodio(
            [&](QList<GrupoFolha>, QVariant inicial) -> QCoro::Task<std::optional<QVariant>> {
                inicio = inicial;
                co_return QVariant(QStringLiteral("s-s9e9"));
            });
        const int antes = tarefasEmCurso();
        p.estado.abrirFolhaEpisodios(-1);
        QTRY_COMPARE(inicio.toString(), QStringLiteral("s-s2e1"));
        // Nothing happens once the sheet's task has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(p.roteador.localizacao(), QStringLiteral("/home"));
    }

    void temporadasDaFonteEscolhidaSemRespostaAntiga() {
        DuasFontes d;
        QVERIFY(d.serie);
        // Both panels answer late; the page asks its default source.
        d.a.atrasar(600);
        d.b.atrasar(600);
        d.estado.definirIdTitulo(d.serie->id);
        QTRY_COMPARE(d.pedidosFicha(d.a) + d.pedidosFicha(d.b), 1);
        const bool padraoA = d.pedidosFicha(d.a) == 1;
        PainelFalso &outro = padraoA ? d.b : d.a;
        const int temporadasOutro = padraoA ? 3 : 1;
        d.a.atrasar(0);
        d.b.atrasar(0);
        // Another source is chosen before that reply arrives: its seasons are loaded at once.
        const qsizetype i = d.serie->seriesFontes().indexOf(padraoA ? QStringLiteral("b") : QStringLiteral("a"));
        QVERIFY(i >= 0);
        const QString valor = chaveFonteSerie(d.serie->seriesFontes()[i], d.serie->seriesIds()[i]);
        d.estado.definirEscolhaFonte([valor](QList<OpcaoEscolha> opcoes, QString, QVariant)
                                         -> QCoro::Task<std::optional<QVariant>> {
            // Both sources are offered, grouped under their names.
            if (opcoes.size() != 2 || !opcoes[0].cabecalhoGrupo) {
                co_return std::nullopt;
            }
            co_return QVariant(valor);
        });
        d.estado.escolherFonteSerie();
        QTRY_COMPARE(d.pedidosFicha(outro), 1);
        QCOMPARE(d.definicoes.fonteDaSerie(d.serie->id), std::optional<QString>(valor));
        QTRY_VERIFY(d.estado.temporadasCarregadas());
        QCOMPARE(d.estado.temporadasCarregadas()->temporadas.size(), temporadasOutro);
        // The default source's reply comes after: it is dropped.
        QTRY_COMPARE(pedidosHttpEmCurso(), 0);
        QCOMPARE(d.estado.temporadasCarregadas()->temporadas.size(), temporadasOutro);
        QCOMPARE(d.estado.temporadasQml().size(), temporadasOutro);
        // Choosing the same source again changes nothing and asks nothing.
        const int antes = tarefasEmCurso();
        d.estado.escolherFonteSerie();
        // A request the choice sent would have been received once its task ended.
        teste::assentarTarefas(antes);
        QCOMPARE(d.pedidosFicha(d.a) + d.pedidosFicha(d.b), 2);
    }

    void vistoNaSerieInteira() {
        DuasFontes d;
        QVERIFY(d.serie);
        d.estado.definirIdTitulo(d.serie->id);
        QTRY_VERIFY(d.estado.temporadasCarregadas());
        QStringList chaves;
        for (const Episodio &e : d.estado.temporadasCarregadas()->todosEpisodios()) {
            chaves << e.chave;
        }
        QVERIFY(!chaves.isEmpty());
        // Seen: every episode seen and the series recorded finished.
        d.estado.alternarVisto();
        QTRY_VERIFY(d.progresso.foiVisto(chaves.last()));
        for (const QString &c : chaves) {
            QVERIFY(d.progresso.foiVisto(c));
        }
        QCOMPARE(d.progresso.episodiosFechados(d.serie->id).size(), chaves.size());
        // Unseen: every episode unseen.
        d.estado.alternarVisto();
        QTRY_VERIFY(!d.progresso.foiVisto(chaves.first()));
        for (const QString &c : chaves) {
            QVERIFY(!d.progresso.foiVisto(c));
        }
    }

    void vistoDuasVezesAntesDasTemporadas() {
        DuasFontes d;
        QVERIFY(d.serie);
        // The seasons are slow: both toggles happen before any arrives.
        d.a.atrasar(400);
        d.b.atrasar(400);
        const int antes = tarefasEmCurso();
        d.estado.definirIdTitulo(d.serie->id);
        d.estado.alternarVisto();
        d.estado.alternarVisto();
        QVERIFY(!d.progresso.foiVisto(d.serie->id));
        QTRY_VERIFY_WITH_TIMEOUT(d.estado.temporadasCarregadas(), 20000);
        // A wrong write would follow the seasons, from a toggle's task; both have ended.
        teste::assentarTarefas(antes);
        // Only the second toggle reached the episodes: nothing seen, nothing recorded finished.
        for (const Episodio &e : d.estado.temporadasCarregadas()->todosEpisodios()) {
            QVERIFY(!d.progresso.foiVisto(e.chave));
        }
        QVERIFY(d.progresso.episodiosFechados(d.serie->id).isEmpty());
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
        // Everything drawn already: a notice, and the page stays.
        for (const TituloPtr &t : *p.catalogo.titulosCatalogo()) {
            p.sorteio.registar(t->id);
        }
        const QString antes = p.roteador.localizacao();
        QVERIFY(!p.estado.ativarAcao(QStringLiteral("sortearOutro")));
        QCOMPARE(p.roteador.localizacao(), antes);
        QVERIFY(AvisosApp::processo().visivel());
        QCOMPARE(AvisosApp::processo().texto(), localizacoesDe(nullptr).naoHaOutroTituloParaSortear());
    }
};

QTEST_MAIN(TesteEcraDetalheTitulo)
#include "teste_ecra_detalhe_titulo.moc"
