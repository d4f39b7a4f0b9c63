// The demo catalogue: the initial set's titles and channels, the generated
// episodes (the same in every process), and the built sets in both languages.
#include "aguardar.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace zuna;

namespace {

// One line per season: title id, season, episode count, first title, first duration.
QStringList resumoEpisodios() {
    QStringList linhas;
    for (const TituloPtr &t : titulosDemo()) {
        const TemporadasSerie s = episodiosDemo(*t);
        for (const Temporada &temp : s.temporadas) {
            linhas << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(t->id)
                          .arg(temp.numero)
                          .arg(temp.episodios.size())
                          .arg(temp.episodios.first().titulo)
                          .arg(temp.episodios.first().duracao->count());
        }
    }
    return linhas;
}

TituloPtr porId(const QString &id) {
    for (const TituloPtr &t : titulosDemo()) {
        if (t->id == id) {
            return t;
        }
    }
    return nullptr;
}

// Every address the demo lists would make a request to, trailers aside (those
// open only when the user asks for one).
QStringList enderecosDemo() {
    QStringList enderecos;
    for (const TituloPtr &t : titulosDemo()) {
        enderecos << t->poster << t->backdrop << t->fontesUrl << t->urlFonte(0);
        for (const Temporada &s : episodiosDemo(*t).temporadas) {
            for (const Episodio &ep : s.episodios) {
                enderecos << ep.url;
            }
        }
    }
    for (const CanalPtr &c : canaisDemo()) {
        enderecos << c->url << c->logo.value_or(QString());
    }
    for (const InfoPessoa &p : pessoasDemo()) {
        enderecos << p.imagem;
    }
    enderecos.removeAll(QString());
    return enderecos;
}

// The addresses that point anywhere but the demo host, which resolves nowhere.
QStringList enderecosParaFora() {
    QStringList fora;
    for (const QString &e : enderecosDemo()) {
        if (QUrl(e).host() != QLatin1String(kHostDemo)) {
            fora << e;
        }
    }
    return fora;
}

// This test program run again in `modo` (with `extra` in its environment): the lines it prints.
QStringList linhasNoutroProcesso(const QString &modo, const QList<QPair<QString, QString>> &extra = {}) {
    QProcess outro;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZUNA_TESTE_DEMO_IMPRIMIR"), modo);
    for (const auto &[nome, valor] : extra) {
        env.insert(nome, valor);
    }
    outro.setProcessEnvironment(env);
    outro.start(QCoreApplication::applicationFilePath(), {});
    if (!outro.waitForFinished(30'000) || outro.exitCode() != 0) {
        return {QStringLiteral("(o outro processo falhou)")};
    }
    return QString::fromUtf8(outro.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TituloPtr serieCom(const QString &id, const QString &duracao) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->tipo = TipoTitulo::serie;
    t->title = id;
    t->alterarDetalhes().duration = duracao;
    return t;
}

// The demo as the program built it before its sets became assets, stored in
// the records' own forms and made at `kAgoraGuardado`, once with the demo hosts
// at 127.0.0.1:9 and once with none: for each set, its titles, people and
// channels and the episodes of one series.
const QDateTime kAgoraGuardado(QDate(2026, 9, 1), QTime(12, 0), Qt::UTC);

JsonCatalogo demoGuardado(const QString &nome) {
    QFile f(QStringLiteral(ZUNA_FIXTURES_CATALOGO "/") + nome);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return JsonCatalogo::parse(f.readAll().toStdString());
}

// Every difference between a demo and the stored records of a set, one line each.
QStringList diferencasDoGuardado(const CatalogoDemo &demo, const JsonCatalogo &guardado) {
    QStringList d;
    const JsonCatalogo &titulos = guardado.at("titulos");
    if (titulos.size() != demo.titulos().size()) {
        d << QStringLiteral("%1 títulos em vez de %2").arg(demo.titulos().size()).arg(titulos.size());
    }
    for (std::size_t i = 0; i < std::min(titulos.size(), demo.titulos().size()); ++i) {
        if (!(Titulo::deJson(titulos[i]) == *demo.titulos()[i])) {
            d << QStringLiteral("título %1: %2").arg(i).arg(QString::fromStdString(demo.titulos()[i]->paraJson().dump()));
        }
    }
    PessoasPorChave pessoas;
    for (auto it = guardado.at("pessoas").begin(); it != guardado.at("pessoas").end(); ++it) {
        pessoas.insert(QString::fromStdString(it.key()), InfoPessoa::deJson(it.value()).value_or(InfoPessoa{}));
    }
    if (!(pessoas == demo.pessoas())) {
        d << QStringLiteral("pessoas");
    }
    const JsonCatalogo &canais = guardado.at("canais");
    if (canais.size() != demo.canais().size()) {
        d << QStringLiteral("%1 canais em vez de %2").arg(demo.canais().size()).arg(canais.size());
    }
    for (std::size_t i = 0; i < std::min(canais.size(), demo.canais().size()); ++i) {
        if (!(Canal::deJson(canais[i]) == *demo.canais()[i])) {
            d << QStringLiteral("canal %1: %2").arg(i).arg(QString::fromStdString(demo.canais()[i]->paraJson().dump()));
        }
    }
    for (auto it = guardado.at("episodios").begin(); it != guardado.at("episodios").end(); ++it) {
        TituloPtr serie;
        for (const TituloPtr &t : demo.titulos()) {
            if (t->id == QString::fromStdString(it.key())) {
                serie = t;
            }
        }
        const QList<Episodio> episodios = serie ? demo.episodios(*serie).todosEpisodios() : QList<Episodio>();
        JsonCatalogo gerados = JsonCatalogo::array();
        for (const Episodio &e : episodios) {
            gerados.push_back(JsonCatalogo::array({e.chave.toStdString(), e.titulo.toStdString(),
                                                   e.duracao ? e.duracao->count() : -1, e.sinopse.toStdString(),
                                                   e.url.toStdString()}));
        }
        if (gerados != it.value()) {
            d << QStringLiteral("episódios de %1: %2").arg(QString::fromStdString(it.key()),
                                                         QString::fromStdString(gerados.dump()));
        }
    }
    return d;
}

std::vector<Titulo> valores(const std::vector<TituloPtr> &titulos) {
    std::vector<Titulo> r;
    for (const TituloPtr &t : titulos) {
        r.push_back(*t);
    }
    return r;
}

std::vector<Canal> valores(const std::vector<CanalPtr> &canais) {
    std::vector<Canal> r;
    for (const CanalPtr &c : canais) {
        r.push_back(*c);
    }
    return r;
}

} // namespace

class TesteDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever the build was configured with, these tests start with no demo host.
    void initTestCase() {
        qputenv("ZUNA_DEMO_MEDIA_URL", QByteArray());
        qputenv("ZUNA_DEMO_IMAGENS_URL", QByteArray());
    }

    void conjuntoInicial() {
        const auto &t = titulosDemo();
        QCOMPARE(t.size(), std::size_t(10));
        QStringList ids;
        for (const TituloPtr &x : t) {
            ids << x->id;
            QVERIFY(x->fontesUrl.isEmpty());
            QVERIFY(!x->chaveDedupe);
            QVERIFY(!x->synopsis.isEmpty());
            QCOMPARE(x->popularity, 0.0);
        }
        QCOMPARE(ids, (QStringList{"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10"}));
        const TituloPtr t3 = porId(QStringLiteral("t3"));
        QCOMPARE(t3->tipo, TipoTitulo::serie);
        QCOMPARE(t3->title, QStringLiteral("Sinais do Norte"));
        QCOMPARE(t3->tmdbId, std::optional<qint64>(1399));
        QCOMPARE(t3->addedAt.toUTC(), QDateTime(QDate(2026, 8, 2), QTime(4, 36, 6, 696), Qt::UTC));
        QCOMPARE(t3->detalhes().trailer,
                 std::optional(QStringLiteral("https://www.youtube.com/watch?v=KPLWWIOCOOQ")));
        const TituloPtr t1 = porId(QStringLiteral("t1"));
        QCOMPARE(t1->detalhes().collection->id, 726871);
        QCOMPARE(t1->detalhes().providers.size(), 2);
        QVERIFY(qAbs(t1->addedAt.secsTo(QDateTime::currentDateTime().addDays(-3))) < 600);
        // No image host: the screens draw their own placeholders, and nothing leaves the machine.
        QVERIFY(t1->poster.isEmpty() && t1->backdrop.isEmpty());
        QCOMPARE(enderecosParaFora(), QStringList());
        QVERIFY(enderecosDemo().size() >= 8 + 10);
        QCOMPARE(t1->detalhes().cast.last(), t1->detalhes().realizadores.first());
        QVERIFY(porId(QStringLiteral("t8"))->detalhes().cast.isEmpty());
        QCOMPARE(porId(QStringLiteral("t9"))->year, 1949);

        const auto &c = canaisDemo();
        QCOMPARE(c.size(), std::size_t(8));
        QCOMPARE(c[2]->name, QStringLiteral("ESPN Sul"));
        QCOMPARE(c[0]->progress, 62);
        QCOMPARE(c[7]->id, QStringLiteral("c8"));
        QVERIFY(c[3]->url.texto().endsWith(QStringLiteral("/live/demo/demo/c4.ts")));
        QVERIFY(!c[0]->inicioPrograma);

        int realizadores = 0;
        for (const InfoPessoa &p : pessoasDemo()) {
            realizadores += p.papel == QLatin1String("Realizador");
        }
        QCOMPARE(pessoasDemo().size(), 6);
        QCOMPARE(realizadores, 2);
    }

    // Counts, titles and durations from the generator's definition with the
    // 32-bit FNV-1a hash of the id ("t3" hashes to 105179568).
    void episodiosGerados() {
        QCOMPARE(hashEstavel(QStringLiteral("t3")), 105179568u);
        const TemporadasSerie t3 = episodiosDemo(*porId(QStringLiteral("t3")));
        QCOMPARE(t3.temporadas.size(), 3);
        QList<int> contagens;
        for (const Temporada &s : t3.temporadas) {
            contagens << int(s.episodios.size());
        }
        QCOMPARE(contagens, (QList<int>{6, 8, 10}));
        const Episodio &e = t3.temporadas[0].episodios[0];
        QCOMPARE(e.chave, QStringLiteral("t3-s1e1"));
        QCOMPARE(e.titulo, QStringLiteral("O regresso"));
        QCOMPARE(t3.temporadas[0].episodios[1].titulo, QStringLiteral("Linhas de água"));
        QCOMPARE(e.duracao->count(), 48);
        QCOMPARE(t3.temporadas[0].episodios[1].duracao->count(), 53);
        QCOMPARE(e.sinopse, QStringLiteral("Episódio 1 da temporada 1 de Sinais do Norte."));
        QVERIFY(e.url.endsWith(QStringLiteral("/series/demo/demo/t3-s1e1.mp4")));
        QVERIFY(!e.imagem);
        QCOMPARE(episodiosDemo(*porId(QStringLiteral("t3"))), t3);

        const TemporadasSerie t6 = episodiosDemo(*porId(QStringLiteral("t6")));
        QCOMPARE(t6.temporadas.size(), 4);
        QCOMPARE(t6.temporadas[3].episodios.size(), 7);
        QCOMPARE(t6.temporadas[0].episodios[0].titulo, QStringLiteral("Casa vazia"));

        QVERIFY(episodiosDemo(*porId(QStringLiteral("t1"))).vazia());
        QVERIFY(episodiosDemo(*serieCom(QStringLiteral("zero"), QStringLiteral("0 temporadas"))).vazia());
        QCOMPARE(episodiosDemo(*serieCom(QStringLiteral("sem"), QString())).temporadas.size(), 1);
        QCOMPARE(
            episodiosDemo(*serieCom(QStringLiteral("en"), QStringLiteral("2 Seasons"))).temporadas.size(), 2);
    }

    // Another process generates the very same episodes.
    void mesmosEpisodiosNoutroProcesso() {
        const QStringList deles = linhasNoutroProcesso(QStringLiteral("1"));
        QCOMPARE(deles, resumoEpisodios());
        QCOMPARE(deles.size(), 3 + 4 + 2);
    }

    void controladorServeODemo() {
        ControladorCatalogo c;
        const TemporadasSerie t10 =
            teste::aguardar(c.carregarTemporadas(porId(QStringLiteral("t10")), nullptr));
        QCOMPARE(t10.temporadas.size(), 2);
        QCOMPARE(t10.temporadas[1].episodios.size(), 8);
    }

    void construcaoEmIngles() {
        const QDateTime agora(QDate(2026, 9, 1), QTime(12, 0), Qt::UTC);
        qputenv("ZUNA_DEMO_MEDIA_URL", "http://127.0.0.1:9/midia/");
        construirTitulosDemo(true, agora);
        const auto &t = titulosDemo();
        QCOMPARE(t.size(), std::size_t(20));
        QCOMPARE(t.front()->id, QStringLiteral("f1"));
        QCOMPARE(t.back()->id, QStringLiteral("f20"));
        QCOMPARE(t.front()->popularity, 100.0);
        QCOMPARE(t.back()->popularity, 81.0);
        QCOMPARE(t.front()->addedAt, agora.addDays(-2));
        QCOMPARE(t.back()->addedAt, agora.addDays(-59));
        QCOMPARE(t.front()->genres, (QStringList{QStringLiteral("Thriller"), QStringLiteral("Crime")}));
        QCOMPARE(t.front()->detalhes().releaseDate, std::optional(QStringLiteral("2024-06-01")));
        QCOMPARE(t[3]->detalhes().collection->name, QStringLiteral("Iron Meridian"));
        QCOMPARE(t.front()->fontesUrl,
                 QStringList{QStringLiteral("http://127.0.0.1:9/midia/demo/1/v/demo.mp4")});
        QCOMPARE(t.front()->poster, QStringLiteral("http://127.0.0.1:9/midia/demo/1/p/f1.webp"));
        QCOMPARE(t.front()->detalhes().cast, (QStringList{"ilse-marren", "tavo-brandt", "mira-solenne"}));

        const auto &c = canaisDemo();
        QCOMPARE(c.size(), std::size_t(12));
        QCOMPARE(c.back()->id, QStringLiteral("c8"));
        QCOMPARE(c[3]->name, QStringLiteral("Zuna Cinema"));
        QCOMPARE(c[3]->cat, QStringLiteral("Movies"));
        QCOMPARE(c[3]->now, QStringLiteral("A Map of Salt"));
        QCOMPARE(*c[0]->inicioPrograma, agora.addSecs(-37 * 60));
        QCOMPARE(*c[0]->fimPrograma, agora.addSecs(23 * 60));
        QCOMPARE(pessoasDemo().value(QStringLiteral("jonas-keld")).papel, QStringLiteral("Realizador"));

        // Series generated from now on speak English and play the demo video.
        const TituloPtr f6 = t[5];
        QCOMPARE(f6->tipo, TipoTitulo::serie);
        const TemporadasSerie s = episodiosDemo(*f6);
        QCOMPARE(s.temporadas.size(), 3);
        QCOMPARE(s.temporadas[0].episodios.size(), 9);
        QCOMPARE(s.temporadas[0].episodios[0].titulo, QStringLiteral("High Tide"));
        QCOMPARE(s.temporadas[0].episodios[0].sinopse,
                 QStringLiteral("Episode 1 of season 1 of Lighthouse Keepers."));
        QCOMPARE(s.temporadas[0].episodios[0].url,
                 QStringLiteral("http://127.0.0.1:9/midia/demo/1/v/demo.mp4"));
        QCOMPARE(c[3]->logo, std::optional(QStringLiteral("http://127.0.0.1:9/midia/demo/1/l/c4.webp")));
        // Cached seasons of the initial set stay as they were.
        QCOMPARE(episodiosDemo(*serieCom(QStringLiteral("t3"), QStringLiteral("3 temporadas")))
                     .temporadas[0]
                     .episodios[0]
                     .titulo,
                 QStringLiteral("O regresso"));

        ControladorCatalogo controlador;
        controlador.aplicarCatalogo({}, {}, {});
        controlador.voltarAoDemo();
        QCOMPARE(controlador.titulosCatalogo()->size(), std::size_t(20));
        QCOMPARE(controlador.listaCanais()->size(), std::size_t(12));
    }

    void construcaoEmPortuguesDepoisDoIngles() {
        qputenv("ZUNA_DEMO_MEDIA_URL", QByteArray());
        construirTitulosDemo(false, QDateTime::currentDateTime());
        QCOMPARE(canaisDemo()[3]->cat, QStringLiteral("Filmes"));
        QCOMPARE(titulosDemo().front()->genres.first(), QStringLiteral("Suspense"));
        const TemporadasSerie s =
            episodiosDemo(*serieCom(QStringLiteral("nova"), QStringLiteral("1 temporada")));
        QVERIFY(s.temporadas[0].episodios[0].sinopse.startsWith(QStringLiteral("Episode 1 of season 1")));

        // Built with no media host: no artwork, and videos on the demo host.
        QVERIFY(titulosDemo().front()->poster.isEmpty());
        QVERIFY(!canaisDemo().front()->logo);
        QVERIFY(pessoasDemo().first().imagem.isEmpty());
        QCOMPARE(canaisDemo()[3]->url, QStringLiteral("http://%1/live/demo/demo/c4.ts").arg(kHostDemo));
    }

    // A process with no demo host that builds the richer set asks no one for
    // anything either (this process's cached seasons carry the host set above).
    void construcaoSemAnfitriaoNaoSaiDaMaquina() {
        const QStringList linhas = linhasNoutroProcesso(
            QStringLiteral("construido"), {{QStringLiteral("ZUNA_DEMO_MEDIA_URL"), QString()},
                                           {QStringLiteral("ZUNA_DEMO_IMAGENS_URL"), QString()}});
        QCOMPARE(linhas.size(), 1);
        QVERIFY2(linhas.first().toInt() > 20 + 12 + 6, qPrintable(linhas.first()));
    }

    // The initial set's pictures come from the configured image host, read when
    // the set is first made (so in a process of its own).
    void conjuntoInicialComAnfitriaoDeImagens() {
        const QStringList linhas = linhasNoutroProcesso(
            QStringLiteral("imagens"),
            {{QStringLiteral("ZUNA_DEMO_IMAGENS_URL"), QStringLiteral("http://127.0.0.1:9/img")}});
        QCOMPARE(linhas, (QStringList{QStringLiteral("http://127.0.0.1:9/img/seed/duna1/400/580"),
                                      QStringLiteral("http://127.0.0.1:9/img/seed/duna1bd/1200/500")}));
    }

    // The demo as an earlier version of the program built it, stored set by
    // set with and without demo hosts: the sets read from the assets give the
    // very same titles, people, channels and episodes.
    void ativosDaoOsRegistosGuardados_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("media");
        QTest::addColumn<QByteArray>("imagens");
        QTest::newRow("com anfitriões") << QStringLiteral("demo_guardado.json")
                                        << QByteArray("http://127.0.0.1:9/midia/") << QByteArray("http://127.0.0.1:9/img");
        QTest::newRow("sem anfitriões") << QStringLiteral("demo_guardado_sem_anfitrioes.json") << QByteArray()
                                        << QByteArray();
    }
    void ativosDaoOsRegistosGuardados() {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, media);
        QFETCH(QByteArray, imagens);
        const JsonCatalogo guardado = demoGuardado(fixture);
        QVERIFY(guardado.is_object());
        qputenv("ZUNA_DEMO_MEDIA_URL", media);
        qputenv("ZUNA_DEMO_IMAGENS_URL", imagens);
        const auto semAnfitrioes = qScopeGuard([] {
            qputenv("ZUNA_DEMO_MEDIA_URL", QByteArray());
            qputenv("ZUNA_DEMO_IMAGENS_URL", QByteArray());
        });
        CatalogoDemo demo(kAgoraGuardado);
        QCOMPARE(diferencasDoGuardado(demo, guardado.at("inicial")), QStringList());
        demo.construir(false, kAgoraGuardado);
        QCOMPARE(diferencasDoGuardado(demo, guardado.at("pt")), QStringList());
        demo.construir(true, kAgoraGuardado);
        QCOMPARE(diferencasDoGuardado(demo, guardado.at("en")), QStringList());
        QCOMPARE(demo.falha(), std::nullopt);
    }

    // A set that cannot be read leaves the demo as it was, says which file and
    // what is wrong with it, and a later good set reads as usual. `conteudo` is
    // the file's text, none for a missing file; with `troca`, the program's own
    // set with the last occurrence of the first text of `troca` made the second.
    void conjuntoIlegivel_data() {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<std::optional<QByteArray>>("conteudo");
        QTest::addColumn<QByteArrayList>("troca");
        QTest::addColumn<QString>("causa");
        const auto texto = [](const char *t) { return std::optional(QByteArray(t)); };
        const std::optional<QByteArray> emFalta;
        QTest::newRow("inicial em falta") << QStringLiteral("demo_inicial") << emFalta << QByteArrayList()
                                          << QStringLiteral("não se abre");
        QTest::newRow("português em falta") << QStringLiteral("demo_pt") << emFalta << QByteArrayList()
                                            << QStringLiteral("não se abre");
        QTest::newRow("vazio") << QStringLiteral("demo_pt") << texto("") << QByteArrayList()
                               << QStringLiteral("não é JSON válido");
        QTest::newRow("cortado") << QStringLiteral("demo_en") << texto(R"({"titulos": [{"id": "f1")")
                                 << QByteArrayList() << QStringLiteral("não é JSON válido");
        QTest::newRow("fundo demais") << QStringLiteral("demo_pt")
                                      << std::optional(QByteArray(200, '[') + QByteArray(200, ']'))
                                      << QByteArrayList() << QStringLiteral("não é JSON válido");
        QTest::newRow("uma lista") << QStringLiteral("demo_pt") << texto("[]") << QByteArrayList()
                                   << QStringLiteral("demo");
        QTest::newRow("sem canais") << QStringLiteral("demo_pt") << texto(R"({"titulos": [], "pessoas": {}})")
                                    << QByteArrayList() << QStringLiteral("canais");
        QTest::newRow("títulos que não são lista")
            << QStringLiteral("demo_pt") << texto(R"({"titulos": {}, "pessoas": {}, "canais": []})")
            << QByteArrayList() << QStringLiteral("titulos");
        QTest::newRow("título sem nome")
            << QStringLiteral("demo_pt")
            << texto(R"({"titulos": [{"id": "x", "tipo": "filme"}], "pessoas": {}, "canais": []})")
            << QByteArrayList() << QStringLiteral("título 1: chave 'title'");
        QTest::newRow("pessoa que não é objeto")
            << QStringLiteral("demo_pt") << texto(R"({"titulos": [], "pessoas": {"ana": 3}, "canais": []})")
            << QByteArrayList() << QStringLiteral("pessoa ana");
        QTest::newRow("canal sem categoria")
            << QStringLiteral("demo_pt")
            << texto(R"({"titulos": [], "pessoas": {}, "canais": [{"id": "c1", "name": "Um"}]})")
            << QByteArrayList() << QStringLiteral("canal 1: chave 'cat'");
        // The set's last title, and its last channel, wrong: nothing read before them is kept either.
        QTest::newRow("ano que não é número") << QStringLiteral("demo_en") << emFalta
                                              << QByteArrayList{R"("year": 2023)", R"("year": "2023")"}
                                              << QStringLiteral("título 20: chave 'year'");
        QTest::newRow("programa que não é lista") << QStringLiteral("demo_pt") << emFalta
                                                  << QByteArrayList{R"("programaMinutos": [)", R"("programaMinutos": 3, "x": [)"}
                                                  << QStringLiteral("canal 12: chave 'programaMinutos'");
    }
    void conjuntoIlegivel() {
        QFETCH(QString, conjunto);
        QFETCH(std::optional<QByteArray>, conteudo);
        QFETCH(QByteArrayList, troca);
        QFETCH(QString, causa);
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        for (const QString &nome :
             {QStringLiteral("demo_inicial"), QStringLiteral("demo_pt"), QStringLiteral("demo_en")}) {
            const QString destino = pasta.filePath(nome + QStringLiteral(".json"));
            QVERIFY(QFile::copy(QStringLiteral(":/assets/demo/%1.json").arg(nome), destino));
            QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        }
        const QString caminho = pasta.filePath(conjunto + QStringLiteral(".json"));
        if (!troca.isEmpty()) {
            QFile original(caminho);
            QVERIFY(original.open(QIODevice::ReadOnly));
            QByteArray t = original.readAll();
            const qsizetype onde = t.lastIndexOf(troca[0]);
            QVERIFY(onde >= 0);
            conteudo = t.replace(onde, troca[0].size(), troca[1]);
        }
        QVERIFY(QFile::remove(caminho));
        if (conteudo) {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(*conteudo), conteudo->size());
        }

        CatalogoDemo demo(kAgoraGuardado, pasta.path());
        const CatalogoDemo inicial(kAgoraGuardado);
        if (conjunto == QLatin1String("demo_inicial")) {
            QVERIFY(demo.titulos().empty() && demo.canais().empty() && demo.pessoas().isEmpty());
        } else {
            QCOMPARE(demo.falha(), std::nullopt);
            demo.construir(conjunto == QLatin1String("demo_en"), kAgoraGuardado);
            QCOMPARE(valores(demo.titulos()), valores(inicial.titulos()));
            QCOMPARE(valores(demo.canais()), valores(inicial.canais()));
            QCOMPARE(demo.pessoas(), inicial.pessoas());
            QCOMPARE(demo.formaEpisodios(), inicial.formaEpisodios());
        }
        QVERIFY(demo.falha());
        QVERIFY2(demo.falha()->contains(caminho), qPrintable(*demo.falha()));
        QVERIFY2(demo.falha()->contains(causa), qPrintable(*demo.falha()));

        // The other set still reads, and clears the failure.
        const bool outroIngles = conjunto != QLatin1String("demo_en");
        demo.construir(outroIngles, kAgoraGuardado);
        QCOMPARE(demo.falha(), std::nullopt);
        CatalogoDemo bom(kAgoraGuardado);
        bom.construir(outroIngles, kAgoraGuardado);
        QCOMPARE(valores(demo.titulos()), valores(bom.titulos()));
        QCOMPARE(valores(demo.canais()), valores(bom.canais()));
    }
};

int main(int argc, char **argv) {
    if (qEnvironmentVariable("ZUNA_TESTE_DEMO_IMPRIMIR") == QLatin1String("construido")) {
        // The outgoing addresses, then how many addresses there are in all.
        construirTitulosDemo(false);
        for (const QString &e : enderecosParaFora()) {
            std::printf("%s\n", e.toUtf8().constData());
        }
        std::printf("%lld\n", static_cast<long long>(enderecosDemo().size()));
        return 0;
    }
    if (qEnvironmentVariable("ZUNA_TESTE_DEMO_IMPRIMIR") == QLatin1String("imagens")) {
        const TituloPtr t1 = porId(QStringLiteral("t1"));
        std::printf("%s\n%s\n", t1->poster.toUtf8().constData(), t1->backdrop.toUtf8().constData());
        return 0;
    }
    if (qEnvironmentVariableIsSet("ZUNA_TESTE_DEMO_IMPRIMIR")) {
        QCoreApplication app(argc, argv);
        for (const QString &linha : resumoEpisodios()) {
            std::printf("%s\n", linha.toUtf8().constData());
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TesteDemo teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "teste_demo.moc"
