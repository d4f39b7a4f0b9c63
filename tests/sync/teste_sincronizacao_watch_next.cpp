// The watch-next publisher against an in-memory host: which rows it builds,
// which it sends again, removes or leaves alone, the rows the user removed,
// the metadata trim, and how it stays silent without a host.
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "platform/canais_nativos.h"
#include "relogio_teste.h"
#include "sync/sincronizacao_watch_next.h"
#include "utilitarios_teste.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;
using zuna::teste::esperarQue;
using zuna::teste::RelogioTeste;
using zuna::teste::rodarCiclo;

namespace {

// The tests count in whole minutes because the publisher compares positions and play times by the
// minute.
constexpr qint64 kMinuto = 60'000;
// Falls exactly on a minute (29453760 of them), so adding kMinuto - 1 stays in that minute and
// adding kMinuto enters the next. Moving it off the boundary would break the tests that shift play
// times by seconds.
constexpr qint64 kBase = 1'767'225'600'000; // 2026-01-01, ms

// One call as the host received it; the argument is kept whole so that tests can look into any
// field of a row.
struct Chamada {
    QString metodo;
    QVariant argumento;
};

// The platform side: records every call and answers as told.
struct AnfitriaoFalso {
    // In order of arrival. Banca::passagem empties it, so after a pass it holds that pass alone.
    QList<Chamada> chamadas;
    // A QVariant and not a bool, so that a test can answer with the wrong type.
    QVariant disponivel = true;
    QStringList removidosPeloUtilizador;
    // Row ids whose "publicar" is refused (answered false).
    QSet<QString> recusar;
    // "publicar" waits this long before answering.
    int atrasoPublicarMs = 0;
    // A failure of its own for this method.
    QString metodoComFalha;

    // The handler keeps a pointer to this object and reads the fields at each call, so a test can
    // change the answers between passes without installing again. The object must stay at the same
    // address while the channel may call it. Method and argument are taken by value so that they
    // survive the wait in "publicar".
    void instalar(CanalNativo &canal) {
        canal.definirTratadorAnfitriao([this](QString metodo, QVariant argumento) -> QCoro::Task<QVariant> {
            // Recorded before any failure, refusal or wait, so a call that goes wrong still counts
            // as made.
            chamadas.push_back({metodo, argumento});
            if (metodo == metodoComFalha) {
                throw FalhaNativa(QStringLiteral("ERRO"), QStringLiteral("recusado"));
            }
            if (metodo == QLatin1String("disponivel")) {
                co_return disponivel;
            }
            if (metodo == QLatin1String("listarRemovidosPeloUtilizador")) {
                co_return QVariant(removidosPeloUtilizador);
            }
            if (metodo == QLatin1String("publicar")) {
                // Holds a pass open in the middle of its work, which lets a test ask for another
                // one meanwhile.
                if (atrasoPublicarMs > 0) {
                    co_await QCoro::sleepFor(std::chrono::milliseconds(atrasoPublicarMs));
                }
                // An ordinary false answer, unlike metodoComFalha, which throws: the publisher has
                // to handle both without saving the row.
                co_return QVariant(!recusar.contains(argumento.toMap().value(QStringLiteral("id")).toString()));
            }
            if (metodo == QLatin1String("limpar")) {
                co_return QVariant(0);
            }
            // Reached by "remover" and "esquecerRemovido", which succeed unless metodoComFalha
            // names them.
            co_return QVariant(true);
        });
    }
    QList<Chamada> de(const QString &metodo) const {
        QList<Chamada> r;
        for (const auto &c : chamadas) {
            if (c.metodo == metodo) {
                r << c;
            }
        }
        return r;
    }
    // Reads the "id" of each argument map in call order. A call whose argument is not a map, such
    // as one without arguments, gives an empty string and not a gap.
    QStringList ids(const QString &metodo) const {
        QStringList r;
        for (const auto &c : de(metodo)) {
            r << c.argumento.toMap().value(QStringLiteral("id")).toString();
        }
        return r;
    }
    QStringList metodos() const {
        QStringList r;
        for (const auto &c : chamadas) {
            r << c.metodo;
        }
        return r;
    }
};

// Builds a catalogue title whose texts and cover derive from its id, so that a row can be checked
// against known values. Without a duration the title has an empty duration text, the case where a
// row's length is unknown.
TituloPtr titulo(const QString &id, TipoTitulo tipo, const QString &duracao = {}) {
    Titulo t;
    t.id = id;
    t.tipo = tipo;
    t.title = QStringLiteral("Nome ") + id;
    t.synopsis = QStringLiteral("Sinopse ") + id;
    t.poster = QStringLiteral("https://img/p/") + id + QStringLiteral(".jpg");
    t.backdrop = QStringLiteral("/local/fundo.jpg"); // not a web address: the poster is the cover
    DetalhesTitulo d;
    d.duration = duracao;
    t.definirDetalhes(d);
    return std::make_shared<const Titulo>(std::move(t));
}

// One title's entry in a progress record.
struct Visto {
    // The fraction is of the whole length, from 0 to 1, and tocadoEm is in milliseconds like
    // kBase. The flag marks a title as seen, which keeps it off the shelf even with a fraction
    // short of the end.
    QString id;
    double fracao;
    qint64 tocadoEm;
    bool visto = false;
};

// The publisher with everything it depends on. Member order matters: the environment comes first
// because the stores are built on its preferences, and the publisher comes last so that it is
// destroyed before the objects its dependencies point to.
struct Banca {
    AmbienteTeste ambiente;
    // kBase is in milliseconds; a thousand times that is the same instant in microseconds.
    RelogioTeste relogio{kBase * 1000};
    ListaPerfis perfis{ambiente.armazem(), QStringLiteral("Perfil"), relogio};
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    CanalNativo canal{QString::fromLatin1(nomesCanais::watchNext)};
    AnfitriaoFalso anfitriao;
    // Held by pointer because it can be built only at the end of the constructor, when the
    // profiles, catalogue and host are ready.
    std::unique_ptr<SincronizacaoWatchNext> publicador;

    // Without a host the channel keeps no handler at all, which is a different case from a host
    // that answers false.
    explicit Banca(bool comAnfitriao = true) {
        aguardar(perfis.carregar());
        Perfil p2 = Perfil::predefinido(QStringLiteral("Dois"));
        p2.id = QStringLiteral("p2");
        perfis.adicionar(p2);
        // Chosen after p2 is added, so each test starts on p1 with a second profile ready to
        // switch to.
        perfis.escolher(QStringLiteral("p1"));
        std::vector<TituloPtr> titulos;
        // More films than the ten rows a shelf holds, each of 100 minutes, or 6000000 ms, so one
        // hundredth of progress is exactly one minute.
        for (int i = 1; i <= 12; ++i) {
            titulos.push_back(titulo(QStringLiteral("f%1").arg(i), TipoTitulo::filme, QStringLiteral("1h 40min")));
        }
        titulos.push_back(titulo(QStringLiteral("sem-duracao"), TipoTitulo::filme));
        for (const char *s : {"s1", "s2", "s3", "s4"}) {
            titulos.push_back(titulo(QString::fromLatin1(s), TipoTitulo::serie));
        }
        // The titles are in place before the publisher exists, so a pass can look up each id it
        // finds in the progress record.
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        if (comAnfitriao) {
            anfitriao.instalar(canal);
        }
        SincronizacaoWatchNext::Dependencias d;
        d.perfis = &perfis;
        d.progresso = &progresso;
        d.catalogo = &catalogo;
        d.definicoes = &definicoes;
        d.canal = &canal;
        d.armazem = &ambiente.armazem();
        // The wait between scheduling a pass and running it: short enough for a test to sit
        // through, long enough to see the scheduled state first.
        d.atraso = std::chrono::milliseconds(40);
        publicador = std::make_unique<SincronizacaoWatchNext>(std::move(d));
    }

    ArmazemPreferencias &armazem() { return ambiente.armazem(); }

    // The first start asks the host whether it is available and schedules a pass; the stop drops
    // that pass, so it cannot run in the middle of a test and take the calls the test means to
    // count.
    void iniciar() {
        aguardar(publicador->iniciar());
        publicador->terminar(); // no timer of its own: each test runs its passes
        aguardar(publicador->iniciar());
    }

    // The progress store's record for its profile, as the cloud would bring it.
    void definirProgresso(const QList<Visto> &vistos) {
        // The whole record is rebuilt from the list, whose order becomes the order of the recent
        // titles. The type is declared further down, which is allowed because member bodies are
        // compiled once the class is complete.
        RegistoProgresso b;
        for (const auto &v : vistos) {
            b.add(v);
        }
        aguardar(progresso.aplicarRemoto(b.texto(), 1));
    }

    // Clears the recorded calls and then waits for one full pass, so what follows sees the calls
    // of this pass only. The saved rows and the host's settings stay, which is what makes one pass
    // depend on the one before.
    void passagem() {
        anfitriao.chamadas.clear();
        aguardar(publicador->sincronizarAgora());
    }

    // Read from the store and not from the publisher, so the tests check what would outlast a
    // restart.
    PublicadosWatchNext publicados() {
        return PublicadosWatchNext::deTexto(armazem().lerTexto(SincronizacaoWatchNext::chavePublicados));
    }

    // Matches part of the key, so anything written under a longer key containing the word is found
    // too. An empty result shows that nothing was written.
    QStringList chavesWatchNext() {
        QStringList r;
        for (const QString &k : armazem().chaves()) {
            if (k.contains(QLatin1String("watchnext"))) {
                r << k;
            }
        }
        return r;
    }

    // Collects the four parts of a progress record: fraction by id, seen ids, recent ids and play
    // time by id. A title goes into all of them except the seen list, which takes only those
    // flagged as seen.
    struct RegistoProgresso {
        Json progressoJ = Json::object();
        Json vistosJ = Json::array();
        Json recentesJ = Json::array();
        Json tocadoJ = Json::object();
        void add(const Visto &v) {
            progressoJ[utf8(v.id)] = v.fracao;
            if (v.visto) {
                vistosJ.push_back(utf8(v.id));
            }
            recentesJ.push_back(utf8(v.id));
            tocadoJ[utf8(v.id)] = v.tocadoEm;
        }
        QString texto() const {
            return escreverJson(
                Json{{"progresso", progressoJ}, {"vistos", vistosJ}, {"recentes", recentesJ}, {"tocadoEm", tocadoJ}});
        }
    };
};

MetaWatchNext episodio(qint64 d, qint64 t, const QString &e, int s, int n, const QString &et,
                       std::shared_ptr<const MetaWatchNext> p = nullptr) {
    MetaWatchNext m;
    m.d = d;
    m.t = t;
    m.e = e;
    m.s = s;
    m.n = n;
    m.et = et;
    // Shared and constant, so the same next episode can be handed to several titles, as
    // linhasDeSeriesEFilmes does with s1 and s3.
    m.p = std::move(p);
    return m;
}

} // namespace

// Tests of passes build their own Banca, so host settings and recorded calls do not carry over.
// The conversions of numbers, signatures, links and saved text are tested directly, without one.
class TesteSincronizacaoWatchNext : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Four ways of having no usable host. The text "true" is among them because QVariant would
    // convert it to true: only a real boolean may count as available.
    void semAnfitriaoFicaInativo_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("sem tratador") << 0;
        QTest::newRow("responde falso") << 1;
        QTest::newRow("responde com falha") << 2;
        QTest::newRow("responde um texto") << 3;
    }
    void semAnfitriaoFicaInativo() {
        QFETCH(int, caso);
        Banca b(caso != 0);
        b.anfitriao.disponivel = caso == 3 ? QVariant(QStringLiteral("true")) : QVariant(false);
        if (caso == 2) {
            // The expected message is registered before the start because QTest matches it as it
            // is logged, and fails the test if it never comes.
            b.anfitriao.metodoComFalha = QStringLiteral("disponivel");
            QTest::ignoreMessage(QtInfoMsg, "WatchNextSync.disponivel: falha nativa ERRO: recusado");
        }
        // Watching before the start, since the answer arrives during it and the signal is sent
        // once.
        QSignalSpy mudou(b.publicador.get(), &SincronizacaoWatchNext::disponibilidadeMudou);
        aguardar(b.publicador->iniciar());
        // Started and available are separate states: the publisher counts as running even with no
        // host to talk to.
        QVERIFY(b.publicador->emCurso());
        // False and not an empty optional: the question was answered, even where the answer was a
        // failure or no handler replied.
        QCOMPARE(b.publicador->disponivel(), std::optional<bool>(false));
        QCOMPARE(mudou.count(), 1);
        QVERIFY(!b.publicador->passagemAgendada());

        // Nothing it is asked to do reaches the host or the store.
        const int antes = tarefasEmCurso();
        // First the changes it could react to (progress, setting, catalogue), then each request
        // made directly. None of them may get past the missing host.
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase}});
        b.definicoes.definirWatchNextAtivo(false);
        b.catalogo.notificar();
        b.publicador->agendar();
        aguardar(b.publicador->sincronizarAgora());
        aguardar(b.publicador->registarVisualizacao(QStringLiteral("f1"), MetaWatchNext{}));
        aguardar(b.publicador->limpar());
        aguardar(b.publicador->remover(QStringLiteral("f1")));
        // Off: nothing is scheduled or written once what these started has ended.
        teste::assentarTarefas(antes);
        // Checked only after the started tasks have ended, since a late one could still schedule a
        // pass or write to the store.
        QVERIFY(!b.publicador->passagemAgendada());
        QCOMPARE(b.chavesWatchNext(), QStringList{});
        // With a host, the one question at the start is the only call. In the first case the
        // recorder was never installed, so its list is empty.
        QCOMPARE(b.anfitriao.metodos(), caso == 0 ? QStringList{} : QStringList{QStringLiteral("disponivel")});

        b.publicador->terminar();
        QVERIFY(!b.publicador->emCurso());
    }

    // The stored numbers of a title's metadata are outside numbers: a real one
    // is taken down to the whole number below it, one that does not fit reads
    // as absent ("d" and "t" as 0).
    void numerosDosMetadados_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("d");
        QTest::addColumn<std::optional<int>>("s");
        QTest::newRow("inteiros") << QByteArray(R"({"d":5,"s":2})") << qint64(5) << std::optional<int>(2);
        // Rounding goes down and not towards zero: -5.5 gives -6, where a plain cast would give
        // -5.
        QTest::newRow("reais para baixo") << QByteArray(R"({"d":-5.5,"s":2.9})") << qint64(-6) << std::optional<int>(2);
        QTest::newRow("1e300") << QByteArray(R"({"d":1e300,"s":1e300})") << qint64(0) << std::optional<int>();
        // Each value is just outside its type: 2^64 - 1 is above the signed 64-bit range, and
        // -2147483649 is one below the smallest 32-bit integer. A wrapped value would show up as
        // -1 or 2147483647.
        QTest::newRow("2^64 - 1") << QByteArray(R"({"d":18446744073709551615,"s":-2147483649})") << qint64(0)
                                  << std::optional<int>();
        // The largest value that still fits must be kept, so the range check has to include its
        // limit. The missing "d" reads as 0.
        QTest::newRow("2^31 - 1 no episódio") << QByteArray(R"({"s":2147483647})") << qint64(0)
                                              << std::optional<int>(2147483647);
    }
    void numerosDosMetadados() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, d);
        QFETCH(std::optional<int>, s);
        // Goes through the parser on purpose, so the numbers arrive as the signed, unsigned or
        // real kinds it produces.
        const MetaWatchNext m = MetaWatchNext::deJson(lerJson(QString::fromUtf8(json)));
        QCOMPARE(m.d, d);
        QCOMPARE(m.s, s);
    }

    // Both numbers are offsets in milliseconds added to a row that starts exactly on a minute,
    // once for the position and once for the engagement.
    void assinaturaAoMinuto_data() {
        QTest::addColumn<qint64>("posicao");
        QTest::addColumn<qint64>("engajamento");
        QTest::addColumn<bool>("igual");
        QTest::newRow("mesma posição") << qint64{0} << qint64{0} << true;
        QTest::newRow("posição no mesmo minuto") << kMinuto - 1 << qint64{0} << true;
        QTest::newRow("posição no minuto seguinte") << kMinuto << qint64{0} << false;
        QTest::newRow("engajamento no mesmo minuto") << qint64{0} << kMinuto - 1 << true;
        QTest::newRow("engajamento no minuto seguinte") << qint64{0} << kMinuto << false;
    }
    void assinaturaAoMinuto() {
        QFETCH(qint64, posicao);
        QFETCH(qint64, engajamento);
        QFETCH(bool, igual);
        ItemWatchNext a;
        a.id = QStringLiteral("s1");
        a.tipo = TipoLinhaWatchNext::episodio;
        a.titulo = QStringLiteral("Série");
        a.duracaoMs = 2'400'000;
        a.posicaoMs = 10 * kMinuto;
        a.ultimoEngajamentoMs = kBase;
        a.temporada = 2;
        a.episodio = 5;
        a.episodioTitulo = QStringLiteral("Cinco");
        a.deepLink = ligacaoWatchNext(QStringLiteral("episodio"), a.id, QStringLiteral("e 5"), QStringLiteral("p1"));
        // Position and engagement are written in whole minutes (600000 ms becomes 10, kBase
        // becomes 29453760), while the duration stays in milliseconds. An unset field is written
        // as null, and the space in the episode id is already encoded in the link.
        QCOMPARE(a.assinatura(), QStringLiteral("episodio|Série|null|2400000|10|false|Cinco|2|5|"
                                                "zunavista://abrir?tipo=episodio&id=s1&ep=e%205&perfil=p1|29453760"));
        ItemWatchNext b = a;
        // With an offset of 59999 the position is 659999 ms, still minute 10; with 60000 it is
        // minute 11 and the signature differs.
        b.posicaoMs += posicao;
        b.ultimoEngajamentoMs += engajamento;
        b.id = QStringLiteral("outro"); // neither the id nor the description count
        b.descricao = QStringLiteral("outra");
        QCOMPARE(a.assinatura() == b.assinatura(), igual);
    }

    void ligacaoEJson() {
        // The id holds a colon, an ampersand and an equals sign: left unencoded, "&b=c" would read
        // as another parameter. Without an episode the "ep" parameter is left out and not sent
        // empty.
        const QString ligacao =
            ligacaoWatchNext(QStringLiteral("titulo"), QStringLiteral("xm1:a&b=c"), std::nullopt, QStringLiteral("p 1"));
        QCOMPARE(ligacao, QStringLiteral("zunavista://abrir?tipo=titulo&id=xm1%3Aa%26b%3Dc&perfil=p%201"));
        ItemWatchNext i;
        i.id = QStringLiteral("f1");
        i.titulo = QStringLiteral("F");
        i.deepLink = ligacao;
        const QVariantMap j = i.paraJson();
        // All fields are there even on a nearly empty row; unset ones are present as null, so the
        // host finds the same keys each time.
        QCOMPARE(j.size(), 13);
        QVERIFY(j.value(QStringLiteral("capa")).isNull());
        QVERIFY(j.value(QStringLiteral("temporada")).isNull());
        // Neither type was set above, so these are the defaults of a new row.
        QCOMPARE(j.value(QStringLiteral("tipo")).toString(), QStringLiteral("filme"));
        QCOMPARE(j.value(QStringLiteral("tipoWatchNext")).toString(), QStringLiteral("continuar"));
    }

    void publicaSoOQueMudou() {
        Banca b;
        b.iniciar();
        QVERIFY(b.publicador->disponivelAgora());
        b.definirProgresso({{QStringLiteral("f1"), 0.25, kBase + 5 * kMinuto}});
        b.passagem();
        // Nothing is saved for p1 yet, so the shelf is emptied before the first row goes out. The
        // removals are asked for before publishing, so that a row the user took off is not put
        // back.
        QCOMPARE(b.anfitriao.metodos(),
                 (QStringList{"limpar", "listarRemovidosPeloUtilizador", "publicar"}));
        const QVariantMap linha = b.anfitriao.de(QStringLiteral("publicar")).first().argumento.toMap();
        QCOMPARE(linha.value(QStringLiteral("id")).toString(), QStringLiteral("f1"));
        QCOMPARE(linha.value(QStringLiteral("duracaoMs")).toLongLong(), 6'000'000); // 1h 40min
        // A quarter of 6000000 ms.
        QCOMPARE(linha.value(QStringLiteral("posicaoMs")).toLongLong(), 1'500'000);
        QCOMPARE(linha.value(QStringLiteral("ultimoEngajamentoMs")).toLongLong(), kBase + 5 * kMinuto);
        QCOMPARE(linha.value(QStringLiteral("capa")).toString(), QStringLiteral("https://img/p/f1.jpg"));
        QCOMPARE(linha.value(QStringLiteral("descricao")).toString(), QStringLiteral("Sinopse f1"));
        // A film links to the title, with no episode parameter.
        QCOMPARE(linha.value(QStringLiteral("deepLink")).toString(),
                 QStringLiteral("zunavista://abrir?tipo=titulo&id=f1&perfil=p1"));
        QCOMPARE(b.publicados().perfil, std::optional<QString>(QStringLiteral("p1")));
        QCOMPARE(b.publicados().linhas.keys(), QStringList{"f1"});

        // 0.25 → 0.2599 of 100 minutes: 25 to 25.99 minutes, the same whole minute.
        b.definirProgresso({{QStringLiteral("f1"), 0.2599, kBase + 5 * kMinuto + 59'000}});
        b.passagem();
        // The play time moved by 59 seconds, also within its minute, so the signature equals the
        // saved one and the row is not sent.
        QCOMPARE(b.anfitriao.de(QStringLiteral("publicar")).size(), 0);
        // 0.26: minute 26.
        b.definirProgresso({{QStringLiteral("f1"), 0.26, kBase + 5 * kMinuto}});
        b.passagem();
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f1"});
    }

    void dezMaisRecentes() {
        Banca b;
        b.iniciar();
        QList<Visto> vistos;
        // f1 is played at minute 1 and f11 at minute 11, so the ids run from oldest to newest and
        // f1 is the one beyond the limit of ten.
        for (int i = 1; i <= 11; ++i) {
            vistos << Visto{QStringLiteral("f%1").arg(i), 0.5, kBase + i * kMinuto};
        }
        b.definirProgresso(vistos);
        b.passagem();
        QStringList publicados = b.anfitriao.ids(QStringLiteral("publicar"));
        QCOMPARE(publicados.size(), 10);
        QVERIFY(!publicados.contains(QStringLiteral("f1"))); // the oldest engagement
        QCOMPARE(publicados.first(), QStringLiteral("f11"));

        // f1 played again: it comes in, and f2 (now the oldest) goes out.
        vistos[0].tocadoEm = kBase + 20 * kMinuto;
        b.definirProgresso(vistos);
        b.passagem();
        QCOMPARE(b.anfitriao.ids(QStringLiteral("remover")), QStringList{"f2"});
        // Only the newcomer is sent: f3 to f11 keep their signatures and their places.
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f1"});
        QCOMPARE(b.publicados().linhas.size(), 10);
        QVERIFY(!b.publicados().linhas.contains(QStringLiteral("f2")));
    }

    void removidosPeloUtilizador() {
        Banca b;
        b.iniciar();
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase + kMinuto}, {QStringLiteral("f2"), 0.5, kBase}});
        b.anfitriao.removidosPeloUtilizador = {QStringLiteral("f1"), QStringLiteral("velho")};
        b.passagem();
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f2"});
        // Each removal is saved with the title's play time at that moment, to tell later whether
        // it was played since. "velho" has no progress, so it is saved with 0.
        QCOMPARE(*b.armazem().lerTexto(SincronizacaoWatchNext::chaveRemovidos),
                 QStringLiteral(R"({"f1":%1,"velho":0})").arg(kBase + kMinuto));

        // The platform forgets "velho"; f1 is played again after its removal.
        b.anfitriao.removidosPeloUtilizador = {QStringLiteral("f1")};
        b.definirProgresso({{QStringLiteral("f1"), 0.6, kBase + 9 * kMinuto}, {QStringLiteral("f2"), 0.5, kBase}});
        b.passagem();
        // Play at minute 9 is later than the saved minute 1, which lifts the removal: the host is
        // told to forget it and the row goes out again in the same pass.
        QCOMPARE(b.anfitriao.ids(QStringLiteral("esquecerRemovido")), QStringList{"f1"});
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f1"});
        // Both entries are gone for different reasons: f1 was played again, and "velho" is no
        // longer listed by the host.
        QCOMPARE(*b.armazem().lerTexto(SincronizacaoWatchNext::chaveRemovidos), QStringLiteral("{}"));

        // A published row the user then removes is taken off the saved rows.
        b.anfitriao.removidosPeloUtilizador = {QStringLiteral("f2")};
        b.passagem();
        // The host is asked to remove it as well, and f1, whose row is unchanged, stays saved.
        QCOMPARE(b.anfitriao.ids(QStringLiteral("remover")), QStringList{"f2"});
        QCOMPARE(b.publicados().linhas.keys(), QStringList{"f1"});
    }

    void publicacaoRecusadaVoltaASerEnviada() {
        Banca b;
        b.iniciar();
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase}});
        b.anfitriao.recusar = {QStringLiteral("f1")};
        b.passagem();
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f1"});
        // A row is saved only once the host has accepted it; saving it here would make the next
        // pass take it for published.
        QVERIFY(b.publicados().linhas.isEmpty());
        b.anfitriao.recusar.clear();
        b.passagem();
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f1"});
        QCOMPARE(b.publicados().linhas.keys(), QStringList{"f1"});
        // Accepted in the pass before and unchanged since, so nothing is sent: the retry ends with
        // the first success.
        b.passagem();
        QVERIFY(b.anfitriao.ids(QStringLiteral("publicar")).isEmpty());

        // A platform error on "publicar" is said and leaves the row for the next pass.
        b.definirProgresso({{QStringLiteral("f1"), 0.9, kBase}});
        b.anfitriao.metodoComFalha = QStringLiteral("publicar");
        QTest::ignoreMessage(QtInfoMsg, "WatchNextSync.publicar: falha nativa ERRO: recusado");
        const QString antes = b.publicados().linhas.value(QStringLiteral("f1"));
        b.passagem();
        // The signature saved for 0.5 stays. It differs from the one for 0.9, so a later pass will
        // find the row changed and send it.
        QCOMPARE(b.publicados().linhas.value(QStringLiteral("f1")), antes);
    }

    void linhasDeSeriesEFilmes() {
        Banca b;
        b.iniciar();
        const auto proximo = std::make_shared<const MetaWatchNext>(
            episodio(2'700'000, 0, QStringLiteral("ep-s1-3"), 1, 3, QStringLiteral("Três")));
        MapaMetaWatchNext meta{
            // s1: next episode known → only the next-episode row, at position 0.
            {QStringLiteral("s1"), episodio(2'400'000, kBase + 3 * kMinuto, QStringLiteral("ep-s1-2"), 1, 2,
                                            QStringLiteral("Dois"), proximo)},
            // s2: the episode watched, no next one → continue row of that episode.
            {QStringLiteral("s2"), episodio(1'000'000, kBase, QStringLiteral("ep-s2-1"), 1, 1, QStringLiteral("Um"))},
            // s3: next episode but seen → nothing.
            {QStringLiteral("s3"), episodio(1, kBase, QStringLiteral("e"), 1, 1, {}, proximo)},
            // f2: metadata duration 0 → the catalogue's 100 minutes.
            {QStringLiteral("f2"), MetaWatchNext{0, kBase, {}, {}, {}, {}, nullptr}},
            // f3: the recorded second wins over the catalogue.
            {QStringLiteral("f3"), MetaWatchNext{1000, kBase, {}, {}, {}, {}, nullptr}},
        };
        // Written straight to the store under p1's key, the same place registarVisualizacao writes
        // to.
        b.armazem().gravarTexto(chavePorPerfil(QStringLiteral("p1"), SincronizacaoWatchNext::nomeMeta),
                                escreverMapaMetaWatchNext(meta));
        // Play times fall by a minute from one title to the next, so the expected order of rows is
        // the order of this list.
        b.definirProgresso({{QStringLiteral("s1"), 0.4, kBase + 7 * kMinuto},
                            {QStringLiteral("s2"), 0.5, kBase + 6 * kMinuto},
                            {QStringLiteral("s3"), 0.5, kBase + 5 * kMinuto, true},
                            {QStringLiteral("s4"), 0.5, kBase + 4 * kMinuto},
                            {QStringLiteral("f2"), 0.5, kBase + 3 * kMinuto},
                            {QStringLiteral("f3"), 0.5, kBase + 2 * kMinuto},
                            {QStringLiteral("sem-duracao"), 0.5, kBase + kMinuto}});
        b.passagem();
        // A hash does not keep its order, so the ids are also collected as a list to check the
        // sequence of calls.
        QHash<QString, QVariantMap> linhas;
        QStringList ordem;
        for (const auto &c : b.anfitriao.de(QStringLiteral("publicar"))) {
            const QVariantMap m = c.argumento.toMap();
            linhas.insert(m.value(QStringLiteral("id")).toString(), m);
            ordem << m.value(QStringLiteral("id")).toString();
        }
        // Newest engagement first; the next-episode row of s1 takes its series' play time.
        QCOMPARE(ordem, (QStringList{"s1", "s2", "s4", "f2", "f3", "sem-duracao"}));
        // An unknown id or key gives an invalid value, which converts to 0 or an empty text. The
        // check of the order above is what proves that the rows exist.
        auto campo = [&](const char *id, const char *chave) {
            return linhas.value(QString::fromLatin1(id)).value(QString::fromLatin1(chave));
        };
        QCOMPARE(campo("s1", "tipo").toString(), QStringLiteral("episodio"));
        QCOMPARE(campo("s1", "tipoWatchNext").toString(), QStringLiteral("proximo"));
        // The 0.4 recorded for s1 belongs to the episode already watched, so it does not carry
        // over; the length is likewise that of the next episode, 2700000 and not 2400000.
        QCOMPARE(campo("s1", "posicaoMs").toLongLong(), 0);
        QCOMPARE(campo("s1", "duracaoMs").toLongLong(), 2'700'000);
        QCOMPARE(campo("s1", "episodioTitulo").toString(), QStringLiteral("Três"));
        QCOMPARE(campo("s1", "episodio").toInt(), 3);
        QVERIFY(campo("s1", "descricao").isNull());
        QCOMPARE(campo("s1", "deepLink").toString(),
                 QStringLiteral("zunavista://abrir?tipo=episodio&id=s1&ep=ep-s1-3&perfil=p1"));
        QCOMPARE(campo("s2", "tipoWatchNext").toString(), QStringLiteral("continuar"));
        // Half of the episode's 1000000 ms.
        QCOMPARE(campo("s2", "posicaoMs").toLongLong(), 500'000);
        QCOMPARE(campo("s2", "episodioTitulo").toString(), QStringLiteral("Um"));
        // With no episode metadata the row is for the series itself, with length 0 and the title's
        // own synopsis.
        QCOMPARE(campo("s4", "tipo").toString(), QStringLiteral("serie"));
        QCOMPARE(campo("s4", "duracaoMs").toLongLong(), 0);
        QCOMPARE(campo("s4", "descricao").toString(), QStringLiteral("Sinopse s4"));
        QCOMPARE(campo("f2", "duracaoMs").toLongLong(), 6'000'000);
        QCOMPARE(campo("f3", "duracaoMs").toLongLong(), 1000);
        // Half of the recorded 1000 ms, not of the catalogue's 100 minutes.
        QCOMPARE(campo("f3", "posicaoMs").toLongLong(), 500);
        QCOMPARE(campo("sem-duracao", "duracaoMs").toLongLong(), 0);
        // Without a length from either source a fraction cannot be turned into a time, so the
        // position is 0 and the row is still published.
        QCOMPARE(campo("sem-duracao", "posicaoMs").toLongLong(), 0);
    }

    void registoDeMetadadosCorta() {
        Banca b;
        b.iniciar();
        // Forty entries with rising times: as many as the record holds before it is cut.
        for (int i = 1; i <= 40; ++i) {
            aguardar(b.publicador->registarVisualizacao(QStringLiteral("t%1").arg(i),
                                                        MetaWatchNext{1, kBase + i, {}, {}, {}, {}, nullptr}));
        }
        const QString chave = chavePorPerfil(QStringLiteral("p1"), SincronizacaoWatchNext::nomeMeta);
        QCOMPARE(lerMapaMetaWatchNext(*b.armazem().lerTexto(chave)).size(), std::size_t{40});
        // Recording a view also schedules a pass, so the shelf follows without a separate request.
        QVERIFY(b.publicador->passagemAgendada());
        // Again for t1, now the newest: still 40, nothing dropped.
        aguardar(b.publicador->registarVisualizacao(QStringLiteral("t1"),
                                                    MetaWatchNext{1, kBase + 100, {}, {}, {}, {}, nullptr}));
        // The same id replaces its entry, so the count does not reach 41 and no cut happens.
        QCOMPARE(lerMapaMetaWatchNext(*b.armazem().lerTexto(chave)).size(), std::size_t{40});
        aguardar(b.publicador->registarVisualizacao(QStringLiteral("t41"),
                                                    MetaWatchNext{1, kBase + 41, {}, {}, {}, {}, nullptr}));
        const MapaMetaWatchNext mapa = lerMapaMetaWatchNext(*b.armazem().lerTexto(chave));
        // The 41st entry passes the limit and cuts the record to the 30 newest, not back to 40, so
        // the next additions fit without cutting again.
        QCOMPARE(mapa.size(), std::size_t{30});
        QStringList ids;
        for (const auto &[id, m] : mapa) {
            ids << id;
        }
        QCOMPARE(ids.first(3), (QStringList{"t1", "t41", "t40"}));
        // The newest is t1, at kBase + 100. The other 29 places run from t41 down to t13, and t2
        // to t12 are dropped.
        QCOMPARE(ids.last(), QStringLiteral("t13"));

        // Recorded for the profile the progress store was last asked to load.
        iniciarTarefa(b.progresso.carregarPerfil(QStringLiteral("p2")));
        aguardar(b.publicador->registarVisualizacao(QStringLiteral("x"), MetaWatchNext{}));
        // The profile list is still on p1, so this shows that the target comes from the progress
        // store. Being present is enough: the text itself is not compared.
        QVERIFY(b.armazem().lerTexto(chavePorPerfil(QStringLiteral("p2"), SincronizacaoWatchNext::nomeMeta)));
    }

    void perfilEInterruptor() {
        Banca b;
        b.iniciar();
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase}});
        b.passagem();
        QCOMPARE(b.publicados().linhas.keys(), QStringList{"f1"});

        // Switched off: the shelf is emptied once, and the saved state with it.
        b.definicoes.definirWatchNextAtivo(false);
        b.passagem();
        // With the switch off the pass goes no further than emptying the shelf: it does not even
        // ask for the removals.
        QCOMPARE(b.anfitriao.metodos(), QStringList{"limpar"});
        QVERIFY(b.publicados().vazio());
        b.passagem();
        // The saved state is already empty, so there is nothing to clear and the host is left
        // alone.
        QCOMPARE(b.anfitriao.metodos(), QStringList{});
        // Back on: everything is published again.
        b.definicoes.definirWatchNextAtivo(true);
        b.passagem();
        // The signatures went with the saved state, so an unchanged f1 counts as new.
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f1"});

        // Refused access clears the shelf like the switch.
        AcessoPartesCatalogo::carga(b.catalogo).definirAcessoRecusado(true);
        b.passagem();
        QCOMPARE(b.anfitriao.metodos(), QStringList{"limpar"});
        AcessoPartesCatalogo::carga(b.catalogo).definirAcessoRecusado(false);

        // Another profile: nothing until its progress is in, then the shelf is its own.
        b.passagem();
        // The pass before this line put p1's row back, so the shelf has something of p1's when the
        // profile changes.
        b.perfis.escolher(QStringLiteral("p2"));
        b.passagem();
        // The profile list says p2 while the progress store still holds p1. Publishing now would
        // put one profile's titles on the other's shelf, so the pass does nothing.
        QCOMPARE(b.anfitriao.metodos(), QStringList{});
        // Stored without play times, which a record may lack: f5 must still be published.
        b.armazem().gravarTexto(chavePorPerfil(QStringLiteral("p2"), ProgressoVisualizacao::nome),
                                QStringLiteral(R"({"progresso":{"f5":0.5},"vistos":[],"recentes":["f5"]})"));
        aguardar(b.progresso.carregarPerfil(QStringLiteral("p2")));
        b.passagem();
        QCOMPARE(b.anfitriao.metodos().first(), QStringLiteral("limpar"));
        QCOMPARE(b.anfitriao.ids(QStringLiteral("publicar")), QStringList{"f5"});
        // The shelf was emptied as a whole because it held p1's rows, so there is no row-by-row
        // removal.
        QCOMPARE(b.anfitriao.ids(QStringLiteral("remover")), QStringList{});
        QCOMPARE(b.publicados().perfil, std::optional<QString>(QStringLiteral("p2")));
        QCOMPARE(b.publicados().linhas.keys(), QStringList{"f5"});
    }

    void catalogoPorMostrarNaoGuardaNada() {
        Banca b;
        b.iniciar();
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase}});
        // Three moments when the catalogue is not the one to publish from: being restored, showing
        // the quick home, and switched off. Each pass must leave both host and store untouched,
        // and not take the titles for gone.
        AcessoPartesCatalogo::carga(b.catalogo).definirARestaurar(true);
        b.passagem();
        AcessoPartesCatalogo::carga(b.catalogo).definirARestaurar(false);
        AcessoPartesCatalogo::carga(b.catalogo).definirHomeRapidaVisivel(true);
        b.passagem();
        AcessoPartesCatalogo::carga(b.catalogo).definirHomeRapidaVisivel(false);
        b.catalogo.desligar();
        b.passagem();
        QCOMPARE(b.anfitriao.metodos(), QStringList{});
        // The store is not emptied between the passes as the recorded calls are, so a write by any
        // of the three would show here.
        QCOMPARE(b.chavesWatchNext(), QStringList{});
    }

    void limparERemover() {
        Banca b;
        b.iniciar();
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase}, {QStringLiteral("f2"), 0.5, kBase}});
        b.passagem();
        const QString antes = *b.armazem().lerTexto(SincronizacaoWatchNext::chavePublicados);
        b.anfitriao.chamadas.clear();
        // Gives limpar a waiting pass to cancel; otherwise that pass could refill the shelf just
        // after it was emptied.
        b.publicador->agendar();
        aguardar(b.publicador->limpar());
        QVERIFY(!b.publicador->passagemAgendada());
        QCOMPARE(b.anfitriao.metodos(), QStringList{"limpar"});
        // Unlike switching off, limpar empties only the host's shelf and leaves the saved rows as
        // they were.
        QCOMPARE(*b.armazem().lerTexto(SincronizacaoWatchNext::chavePublicados), antes);

        aguardar(b.publicador->remover(QStringLiteral("f1")));
        QCOMPARE(b.anfitriao.ids(QStringLiteral("remover")), QStringList{"f1"});
        QCOMPARE(b.publicados().linhas.keys(), QStringList{"f2"});
        // An id that was never published is still asked off the shelf; the saved state stays.
        const QString depois = *b.armazem().lerTexto(SincronizacaoWatchNext::chavePublicados);
        aguardar(b.publicador->remover(QStringLiteral("nunca")));
        // The calls were not cleared in between, so both requests are listed.
        QCOMPARE(b.anfitriao.ids(QStringLiteral("remover")), (QStringList{"f1", "nunca"}));
        QCOMPARE(*b.armazem().lerTexto(SincronizacaoWatchNext::chavePublicados), depois);
    }

    void umaPassagemDeCadaVezEAgendamento() {
        Banca b;
        // Started directly and not through Banca::iniciar, which would drop the first scheduled
        // pass that this test is about.
        aguardar(b.publicador->iniciar());
        // Available: the first pass is scheduled, and every change of a store re-arms it.
        QVERIFY(b.publicador->passagemAgendada());
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase}});
        // No pass is asked for here: the row appears only if the timer runs one by itself.
        QVERIFY(esperarQue([&] { return b.publicados().linhas.contains(QStringLiteral("f1")); }, 20000));

        b.anfitriao.atrasoPublicarMs = 150;
        b.anfitriao.chamadas.clear();
        b.definirProgresso({{QStringLiteral("f1"), 0.9, kBase}});
        // The change just above re-armed the timer; stopping must cancel it, and the next change
        // must not arm it again.
        b.publicador->terminar(); // the timer and the listeners are off from here
        QVERIFY(!b.publicador->passagemAgendada());
        b.definirProgresso({{QStringLiteral("f1"), 0.8, kBase}});
        QVERIFY(!b.publicador->passagemAgendada());

        // Started without waiting for its end. The pass marks itself as running before it first
        // suspends, so the check right after can rely on it.
        iniciarTarefa(b.publicador->sincronizarAgora());
        QVERIFY(b.publicador->passagemEmCurso());
        // Returns without doing a pass of its own. Two at once would both work from the same saved
        // rows and could send a row twice.
        aguardar(b.publicador->sincronizarAgora()); // asked again while it runs: queued
        QVERIFY(!b.publicador->passagemAgendada());
        QVERIFY(esperarQue([&] { return !b.publicador->passagemEmCurso(); }, 20000));
        // The running pass sent 0.8 once, and the queued request has not added a second call.
        QCOMPARE(b.anfitriao.de(QStringLiteral("publicar")).size(), 1);
        // The queued request is armed only when the running pass ends, and this works even though
        // the publisher's own listeners are off.
        QVERIFY(b.publicador->passagemAgendada());
        // Counts the question about removals because a pass over the same data asks it again,
        // while the unchanged row is not published twice.
        QVERIFY(esperarQue([&] { return b.anfitriao.de(QStringLiteral("listarRemovidosPeloUtilizador")).size() == 2; },
                           20000));
    }

    void passagemQueFalhaNaoGuarda() {
        Banca b;
        b.iniciar();
        b.definirProgresso({{QStringLiteral("f1"), 0.5, kBase}});
        b.passagem();
        const QString antes = *b.armazem().lerTexto(SincronizacaoWatchNext::chavePublicados);
        // A failure that is not the platform's own stops the pass.
        b.canal.definirTratadorAnfitriao([](QString metodo, QVariant) -> QCoro::Task<QVariant> {
            if (metodo == QLatin1String("publicar")) {
                throw std::runtime_error("canal partido");
            }
            // An empty list suits the question about removals, so the pass gets as far as
            // "publicar" before it fails.
            co_return QVariant(QVariantList{});
        });
        b.definirProgresso({{QStringLiteral("f1"), 0.9, kBase}});
        // Without a method name in the message: the error is caught around the whole pass and not
        // around the single call, as a native failure is.
        QTest::ignoreMessage(QtInfoMsg, "WatchNextSync: canal partido");
        aguardar(b.publicador->sincronizarAgora());
        // The running mark must be taken off after a failure too, or later requests would be
        // queued behind a pass that has already ended.
        QVERIFY(!b.publicador->passagemEmCurso());
        QCOMPARE(*b.armazem().lerTexto(SincronizacaoWatchNext::chavePublicados), antes);
    }

    void estadoIlegivelLeVazio() {
        QVERIFY(PublicadosWatchNext::deTexto(QStringLiteral("[1]")).vazio());
        // A profile that is not text makes the whole state unreadable, even though the rows beside
        // it are well formed.
        QVERIFY(PublicadosWatchNext::deTexto(QStringLiteral(R"({"perfil":3,"linhas":{}})")).vazio());
        QVERIFY(PublicadosWatchNext::deTexto(QStringLiteral("{nada")).vazio());
        const auto p = PublicadosWatchNext::deTexto(QStringLiteral(R"({"perfil":"p1","linhas":{"a":"x"}})"));
        // Writing the state out and reading it back must keep the signatures, since a row that
        // changed on the way would be sent again.
        QCOMPARE(PublicadosWatchNext::deTexto(p.paraTexto()).linhas.value(QStringLiteral("a")), QStringLiteral("x"));
        QVERIFY(lerMapaMetaWatchNext(QStringLiteral("nada")).empty());
        const auto mapa = lerMapaMetaWatchNext(QStringLiteral(R"({"a":3,"b":{"d":"x","t":12.7,"s":2,"p":{"e":"n"}}})"));
        // "a" is dropped because its value is not an object. "b" is kept although its "d" is a
        // text, which reads as 0: a bad field costs only itself.
        QCOMPARE(mapa.size(), std::size_t{1});
        QCOMPARE(mapa[0].second.d, 0);
        QCOMPARE(mapa[0].second.t, 12);
        QCOMPARE(mapa[0].second.s, std::optional<int>(2));
        QVERIFY(mapa[0].second.temProximo());
    }
};

// Runs on an application without a graphical interface, which still gives the timers and
// coroutines their event loop. The generated file is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TesteSincronizacaoWatchNext)
#include "teste_sincronizacao_watch_next.moc"
