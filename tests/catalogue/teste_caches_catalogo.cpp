// What the catalogue keeps on disk between starts: the capped parts, every
// source's listing, the snapshot with its validity rules and the fast home,
// through the real database; and stream addresses that never reach the disk
// with a source's password in them.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "utilitarios_teste.h"

#include "catalogue/cache_listagens.h"
#include "catalogue/credenciais_por_pasta.h"
#include "catalogue/credenciais_fonte.h"
#include "catalogue/home_rapida.h"
#include "catalogue/partes_json.h"
#include "catalogue/snapshot_catalogo.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/tabelas_cache.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;

using zuna::teste::conteudoDosFicheiros;

namespace {

// The tests look for this text in raw stored JSON and in the database files. It holds only
// letters, digits and hyphens, so percent-encoding leaves it unchanged and one plain search finds
// it in either form. A value that needed encoding could slip past those searches.
const QString senha = QStringLiteral("Senha-Secreta-9");

// Changes stored rows behind the catalogue code's back, through the same database object it uses.
// It waits for the statement to finish, so a read on the next line of a test already sees the
// damage.
void executar(const QString &sql, const QVariantList &valores = {}) {
    auto bd = aguardar(abrirBaseDados());
    aguardar(bd->executar([sql, valores](Ligacao &l) { l.executar(sql, valores); }));
}

// Gives the first column of each row as text, in whatever order the SQL asks for. Callers that
// index the result by part number must write ORDER BY parte themselves.
QStringList textos(const QString &sql, const QVariantList &valores = {}) {
    auto bd = aguardar(abrirBaseDados());
    return aguardar(bd->executar([sql, valores](Ligacao &l) {
        // The statement lives and dies inside the database's own callback, and only the finished
        // list of strings leaves it.
        Instrucao i(l.bruta(), sql);
        i.ligarTodos(valores);
        QStringList r;
        while (i.avancar()) {
            r << i.texto(0);
        }
        return r;
    }));
}

// `n` arrays one inside the other.
QString aninhado(int n) {
    return teste::aninhadoTexto(n);
}

// A part that is not JSON, or that has no textual "tipo", throws here instead of giving an empty
// kind that a comparison could mistake for a real one.
QString tipoDaParte(const QString &texto) {
    return QString::fromStdString(JsonCatalogo::parse(texto.toStdString()).at("tipo").get<std::string>());
}

// A source's listing with every optional field met at least once.
ListagemFontePtr listagemCompleta(const QString &fonte, int canais = 3) {
    QList<CanalListagem> live;
    for (int i = 0; i < canais; ++i) {
        // Odd channels get a logo, and channels whose number is not a multiple of 3 get a guide
        // id. With the default three, channel 0 has neither, channel 1 has both and channel 2 has
        // only the guide id, so present and absent values sit side by side in one part.
        live.push_back(CanalListagem{100 + i, QStringLiteral("Canal %1").arg(i), fonte + QStringLiteral(":1"),
                                     i % 2 ? std::optional<QString>(QStringLiteral("http://img/c%1.png").arg(i))
                                           : std::nullopt,
                                     i % 3 ? std::optional<QString>(QStringLiteral("canal%1.pt").arg(i)) : std::nullopt,
                                     fonte});
    }
    const QList<CategoriaListagem> categoriasLive{{fonte + QStringLiteral(":1"), QStringLiteral("Notícias")}};
    // Every optional field is set. The date ends in 123 milliseconds, so a store that rounded to
    // whole seconds would be noticed, and it is in UTC while the next film's date is local.
    FilmeListagem f1{7, QStringLiteral("O Filme (2020)"), fonte + QStringLiteral(":5"), QStringLiteral("mkv"),
                     QStringLiteral("http://img/f.jpg"), 7.5, 603, QStringLiteral("O Filme"), 2020,
                     QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC), fonte};
    FilmeListagem f2{8, QStringLiteral("O Filme (2020) 4K"), fonte + QStringLiteral(":5"), QStringLiteral("mp4"),
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                     QDateTime::fromMSecsSinceEpoch(1'700'000'500'000, Qt::LocalTime), fonte};
    // A rating of 0.0 has to come back as a rating and not as a missing one, and the title has a
    // character outside the basic plane, which takes two UTF-16 units.
    FilmeListagem f3{9, QStringLiteral("Outro 😀"), fonte + QStringLiteral(":6"), QStringLiteral("avi"), std::nullopt,
                     0.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, fonte};
    SerieListagem s1{40, QStringLiteral("Série A"), fonte + QStringLiteral(":9"), QStringLiteral("http://img/s.jpg"),
                     QStringLiteral("Uma sinopse"), 2019, 8.25, 1399, QStringLiteral("A"),
                     QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC),
                     {QStringLiteral("Drama"), QStringLiteral("Crime")}, QStringLiteral("http://img/b.jpg"), fonte};
    // The counterpart of the series above: no optional value at all and an empty genre list, which
    // must read back as empty although it is not written.
    SerieListagem s2{41, QStringLiteral("Série B"), fonte + QStringLiteral(":9"), std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, fonte};
    return std::make_shared<const ListagemFonte>(
        fonte, live, categoriasLive, QList<FilmeListagem>{f1, f2, f3},
        QList<CategoriaListagem>{{fonte + QStringLiteral(":5"), QStringLiteral("Ação")}},
        QList<SerieListagem>{s1, s2}, QList<CategoriaListagem>{{fonte + QStringLiteral(":9"), QStringLiteral("TV")}});
}

// Groups are compared position by position, so a round trip must keep their order as well as their
// content. A failed QCOMPARE normally returns from this helper only: the test is marked as failed,
// but the caller carries on.
template <typename Grupo> void compararGrupos(const MapaGrupos<Grupo> &a, const MapaGrupos<Grupo> &b) {
    // The sizes go first because the loop below indexes both maps with the same number; a mismatch
    // returns before it can run past the end of the shorter one.
    QCOMPARE(a.tamanho(), b.tamanho());
    for (std::size_t i = 0; i < a.tamanho(); ++i) {
        const Grupo &x = a.grupos()[i];
        const Grupo &y = b.grupos()[i];
        QCOMPARE(x.chave, y.chave);
        QCOMPARE(x.titulo, y.titulo);
        QCOMPARE(x.ano, y.ano);
        QCOMPARE(x.categoria, y.categoria);
        // This also proves that both lists have the same length and that a date present in one is
        // present in the other, which the loop below relies on when it dereferences both.
        QCOMPARE(x.entradas, y.entradas);
        for (qsizetype e = 0; e < x.entradas.size(); ++e) {
            if constexpr (std::is_same_v<Grupo, GrupoFilmes>) {
                if (x.entradas[e].adicionado) {
                    // QDateTime's == compares instants, so a UTC date read back as local time
                    // would still be equal. The time spec is therefore checked on its own.
                    QCOMPARE(x.entradas[e].adicionado->timeSpec(), y.entradas[e].adicionado->timeSpec());
                }
            }
        }
    }
}

void compararListagens(const ListagemFonte &a, const ListagemFonte &b) {
    QCOMPARE(a.idFonte(), b.idFonte());
    QCOMPARE(a.canais(), b.canais());
    QCOMPARE(a.categoriasCanais(), b.categoriasCanais());
    compararGrupos(a.gruposFilmes(), b.gruposFilmes());
    compararGrupos(a.gruposSeries(), b.gruposSeries());
    QCOMPARE(a.totalEntradas(), b.totalEntradas());
}

// The defaults must agree with the addresses that snapshotDe builds: source "a", user "ana" and
// the shared password. Passing another password or user stands for a source whose account changed
// after the snapshot was stored.
CredenciaisFontes credenciaisPainel(const QString &password = senha, const QString &utilizador = QStringLiteral("ana")) {
    return CredenciaisFontes({CredenciaisFonte{QStringLiteral("a"), utilizador, password}});
}

// `n` films of source "a" with their stream addresses, and two channels.
std::shared_ptr<SnapshotCatalogo> snapshotDe(int n, const QString &password = senha) {
    auto s = std::make_shared<SnapshotCatalogo>();
    const QString base = QStringLiteral("http://painel.test:8080");
    for (int i = 0; i < n; ++i) {
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("xma:%1").arg(i);
        t->title = QStringLiteral("Filme número %1 — ação").arg(i);
        // Years run from 1990 to 2019 and then start again: title 31 gets 1991.
        t->year = 1990 + i % 30;
        t->genres = {QStringLiteral("Ação")};
        // Odd titles carry a synopsis of 8 × 14 = 112 characters and even ones an empty string, so
        // both cases go through the store.
        t->synopsis = i % 2 ? QStringLiteral("Sinopse longa ").repeated(8) : QString();
        t->poster = QStringLiteral("http://img.test/p%1.jpg").arg(i);
        t->sources = 1;
        t->addedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + i, Qt::UTC);
        // User and password are two consecutive folders of the path, the form that
        // credenciaisPainel can take out and put back. Any other password given to snapshotDe
        // makes addresses that no longer match those credentials.
        t->fontesUrl = {base + QStringLiteral("/movie/ana/") + password + QStringLiteral("/%1.mkv").arg(i)};
        t->fontesRotulos = {QStringLiteral("1080p")};
        t->fontesOrigem = {QStringLiteral("a")};
        // The year is part of the key: title 3 gives "filme 3::1993".
        t->chaveDedupe = QStringLiteral("filme %1::%2").arg(i).arg(t->year);
        s->titulos.push_back(t);
    }
    for (int i = 0; i < 2; ++i) {
        auto c = std::make_shared<Canal>();
        c->id = QStringLiteral("ca:%1").arg(i);
        c->name = QStringLiteral("Canal %1").arg(i);
        c->cat = QStringLiteral("Notícias");
        c->url = base + QStringLiteral("/live/ana/") + password + QStringLiteral("/%1.ts").arg(i);
        // The address is held twice, in the channel and in its variant. Taking the password out of
        // only one of them would leave it in the stored part.
        c->variantes = {VarianteCanal{QStringLiteral("a:%1").arg(i), c->name, c->url, QStringLiteral("HD"), 1, 1.0}};
        s->canais.push_back(c);
    }
    s->pessoas.insert(QStringLiteral("ana-silva"), InfoPessoa{QStringLiteral("Ana Silva"), QStringLiteral("Elenco"),
                                                             QStringLiteral("http://img.test/ana.jpg")});
    s->fingerprint = QStringLiteral("2:0:1:21:0:7");
    s->fingerprintsPorFonte = {{QStringLiteral("a"), QStringLiteral("1:2")}};
    // Local time with milliseconds. The header stores it as text without a zone, so the value read
    // back is equal only if it is again taken as local time.
    s->savedAt = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 4, 120));
    s->comMatchFiavel = n / 2;
    // Subtracting instead of halving twice keeps the two counts adding up to n when n is odd: 3
    // gives 1 and 2.
    s->semMatch = n - n / 2;
    s->completo = true;
    s->idioma = QStringLiteral("pt-PT");
    return s;
}

// Reads a snapshot the way the application would, with the progress and header callbacks always
// set; the two pointers only decide whether what they report is kept. The callbacks write into the
// caller's local variables, which is valid because this function does not return before the read
// has ended.
SnapshotPtr ler(const QString &conta, const CredenciaisFontes &credenciais, QList<double> *progresso = nullptr,
                int *cabecalhos = nullptr) {
    LeituraSnapshot leitura;
    leitura.credenciais = credenciais;
    leitura.progresso = [progresso](double v) {
        if (progresso) {
            progresso->push_back(v);
        }
    };
    leitura.aoLerCabecalho = [cabecalhos] {
        if (cabecalhos) {
            ++*cabecalhos;
        }
    };
    return aguardar(lerSnapshot(conta, leitura), 60000);
}

} // namespace

// Each test works on a database of its own, made by init and closed by cleanup, so tests can
// damage stored rows freely without affecting one another.
class TesteCachesCatalogo : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;

private Q_SLOTS:
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        // The folder must be set before anything opens the database, since the helpers above open
        // it on first use and take no path.
        definirPastaBaseDados(ambiente_->raiz());
        ambiente_->armazem();
    }
    void cleanup() {
        // The database is closed while its folder is still the current one. Only then is the path
        // cleared, and the environment whose root holds the files goes last.
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        ambiente_.reset();
    }

    // --- parts ---------------------------------------------------------------------------

    void partesNoLimite_data() {
        QTest::addColumn<QList<qsizetype>>("tamanhos");
        QTest::addColumn<QList<int>>("itensPorParte");
        // {"tipo":"t","itens":[ is 21 characters; two items of L characters fit
        // when 2 (L + 1) + 21 + 2 <= 262,144.
        QTest::newRow("dois no limite") << QList<qsizetype>{131'060, 131'059} << QList<int>{2};
        // Each item counts its own length plus one for the comma: 2 × 131,061 + 21 + 2 = 262,145,
        // one character over the cap. The row above comes to exactly 262,144 and still fits.
        QTest::newRow("um acima") << QList<qsizetype>{131'060, 131'060} << QList<int>{1, 1};
        // An item larger than the cap is neither cut nor refused. It gets a part to itself, and
        // the small items before and after it do not join it.
        QTest::newRow("item gigante sozinho") << QList<qsizetype>{10, 300'000, 10} << QList<int>{1, 1, 1};
        // Each item takes 201 characters. 1304 of them make 262,104, or 262,127 with the envelope,
        // while 1305 would make 262,328. Two full parts hold 2608 items and the last takes the
        // remaining 392.
        QTest::newRow("muitos pequenos") << QList<qsizetype>(3000, 200) << QList<int>{1304, 1304, 392};
        // With no items the writer produces no part at all, not one with an empty list.
        QTest::newRow("vazio") << QList<qsizetype>{} << QList<int>{};
    }
    void partesNoLimite() {
        QFETCH(QList<qsizetype>, tamanhos);
        QFETCH(QList<int>, itensPorParte);
        QStringList partes;
        EscritorPartes escritor(partes, QStringLiteral("t"));
        for (qsizetype t : tamanhos) {
            // A JSON string of t characters: the quotes and t - 2 letters.
            escritor.adicionar("\"" + std::string(static_cast<std::size_t>(t - 2), 'x') + "\"");
        }
        // The parts are only counted after this call, because the last one stays open until the
        // writer is told that no more items will come.
        escritor.fechar();
        QCOMPARE(partes.size(), itensPorParte.size());
        for (qsizetype i = 0; i < partes.size(); ++i) {
            // Parsing each part proves that it is a complete JSON text on its own, with its list
            // and object closed, and not a slice of a longer one.
            const JsonCatalogo j = JsonCatalogo::parse(partes[i].toStdString());
            QCOMPARE(int(j.at("itens").size()), itensPorParte[i]);
            // A part with a single item may exceed the cap, as the giant item does, so the limit
            // is only demanded of parts where items were put together.
            if (itensPorParte[i] > 1) {
                QVERIFY(partes[i].size() <= limitesCache::caracteresPorParte);
            }
        }
    }

    void partesContamUnidadesUtf16() {
        // 😀 is four bytes of UTF-8 and two characters of the screens' strings.
        QCOMPARE(comprimentoUtf16("a😀é"), qsizetype(4));
        QStringList partes;
        // The cap of 40 is chosen to tell the units apart. Counted as whole characters each item
        // would be 7 long, and 2 × 8 + 21 + 2 = 39 would fit in one part; counted in UTF-16 units
        // the two items must separate.
        EscritorPartes escritor(partes, QStringLiteral("t"), 40);
        const std::string item = "\"😀😀😀😀😀\""; // 12 characters, 22 bytes
        escritor.adicionar(item);
        escritor.adicionar(item);
        escritor.fechar();
        // 2 × 13 + 21 + 2 = 49 > 40: one item a part.
        QCOMPARE(partes.size(), 2);
        QCOMPARE(partes[0], QStringLiteral("{\"tipo\":\"t\",\"itens\":[\"😀😀😀😀😀\"]}"));
    }

    void lotesDaMesmaChaveNaoSeMisturam() {
        // Each store hands on one batch, lets the event loop turn, then ends;
        // a store of key "k" only starts once the one before has ended, even
        // when that one failed.
        QStringList chamadas;
        // Records each batch as its pieces joined by '+', the number of its first part and whether
        // it is the last. Waiting a turn first gives the other stores a chance to cut in, so
        // stores of one key that were not queued would show up interleaved in the list.
        auto gravar = [&chamadas](QList<QByteArray> lote, int primeira, bool ultimo) -> QCoro::Task<> {
            co_await proximaVolta();
            chamadas << QStringLiteral("%1@%2%3")
                            .arg(QString::fromUtf8(lote.join('+')))
                            .arg(primeira)
                            .arg(ultimo ? QStringLiteral(" fim") : QString());
        };
        auto escrita = [](QByteArray nome, bool falhar) {
            return [nome, falhar](SaidaPartes &saida) -> QCoro::Task<> {
                // The first piece is flushed by hand and becomes part 0. The two added later are
                // left in the output when the function ends, and go out together as the final
                // batch, starting at part 1.
                saida.juntar(nome + '0');
                auto despejo = saida.despejar();
                co_await despejo;
                co_await proximaVolta();
                // The failure comes after the first batch has been handed on, so a failed store
                // leaves its part 0 recorded and never a batch marked as last.
                if (falhar) {
                    throw std::runtime_error("disco cheio");
                }
                saida.juntar(nome + '1');
                saida.juntar(nome + '2');
            };
        };
        // All four stores are created before any of them is waited for, so they are pending
        // together. The order of creation a, d, b is the order in which key "k" must serve them.
        auto a = escreverEmLotes(QStringLiteral("k"), gravar, escrita("a", false));
        auto d = escreverEmLotes(QStringLiteral("k"), gravar, escrita("d", true));
        auto b = escreverEmLotes(QStringLiteral("k"), gravar, escrita("b", false));
        auto c = escreverEmLotes(QStringLiteral("outra"), gravar, escrita("c", false));
        aguardar(std::move(a));
        // The exception reaches the one who waits for the failed store and nobody else; b, queued
        // behind it, still has to complete.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, aguardar(std::move(d)));
        aguardar(std::move(b));
        aguardar(std::move(c));
        // Another key's store is not held up by them.
        QCOMPARE(chamadas.filter(QStringLiteral("c")).size(), 2);
        // The calls of key "outra" may fall anywhere among the others, so only their number is
        // checked and they are removed before the exact order of key "k" is compared.
        chamadas.removeIf([](const QString &x) { return x.startsWith(u'c'); });
        // Part numbers start again at 0 for each store. The failed one contributes only "d0@0",
        // and b's first batch comes after it.
        QCOMPARE(chamadas, (QStringList{QStringLiteral("a0@0"), QStringLiteral("a1+a2@1 fim"), QStringLiteral("d0@0"),
                                        QStringLiteral("b0@0"), QStringLiteral("b1+b2@1 fim")}));
    }

    // --- listings ------------------------------------------------------------------------

    void listagemIdaEVoltaPelaBase() {
        const ListagemFontePtr original = listagemCompleta(QStringLiteral("a"));
        aguardar(gravarListagemFonte(original));
        // The rows are read as raw text before the listing is read back, because the stored form
        // matters too: a round trip alone would not notice a change of kinds or of key names.
        const QStringList partes =
            textos(QStringLiteral("SELECT json FROM listagens WHERE fonte = 'a' ORDER BY parte"));
        QStringList tipos;
        for (const QString &p : partes) {
            tipos << tipoDaParte(p);
        }
        // Channel categories have a part of their own, whereas film and series categories do not,
        // although the listing was given both.
        QCOMPARE(tipos, (QStringList{"live", "liveCats", "vod", "series"}));
        // Nulls are left out; an empty genre list is not written; UTC is marked.
        QVERIFY(!partes[3].contains(QStringLiteral("\"gn\":[]")));
        // The date is stored as milliseconds plus a flag for UTC. Without the flag the time spec
        // that compararGrupos checks would be lost.
        QVERIFY(partes[2].contains(QStringLiteral("\"ad\":1700000000123,\"au\":1")));
        QVERIFY(!partes[0].contains(QStringLiteral("null")));

        const ListagemFontePtr lida = aguardar(lerListagemFonte(QStringLiteral("a")));
        QVERIFY(lida);
        compararListagens(*original, *lida);
    }

    void listagemGrandeEmPartesConsecutivas() {
        QList<CanalListagem> canais;
        for (int i = 0; i < 10'000; ++i) {
            // Long names and logos make the channels overflow three parts and run into a fourth.
            // Shortening them would change the part counts expected below.
            canais.push_back(CanalListagem{i, QStringLiteral("Canal de notícias muito comprido número %1").arg(i),
                                           QStringLiteral("b:1"), QStringLiteral("http://img.test/c%1.png").arg(i),
                                           std::nullopt, QStringLiteral("b")});
        }
        // The single film is there so that another kind follows the channels, which shows that a
        // change of kind starts a new part even when the previous one has room left.
        auto grande = std::make_shared<const ListagemFonte>(
            QStringLiteral("b"), canais, QList<CategoriaListagem>{},
            QList<FilmeListagem>{FilmeListagem{1, QStringLiteral("Um"), QStringLiteral("b:2"), QStringLiteral("mp4"),
                                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, QStringLiteral("b")}});
        aguardar(gravarListagemFonte(grande));
        const QStringList partes =
            textos(QStringLiteral("SELECT json FROM listagens WHERE fonte = 'b' ORDER BY parte"));
        QCOMPARE(partes.size(), 5);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tipoDaParte(partes[i]), QStringLiteral("live"));
            QVERIFY(partes[i].size() <= limitesCache::caracteresPorParte);
        }
        QCOMPARE(tipoDaParte(partes[4]), QStringLiteral("vod"));
        // Part numbers run on across kinds: the film part is number 4, not a new 0. Reading
        // depends on this, since it follows the numbers until one is missing.
        QCOMPARE(textos(QStringLiteral("SELECT group_concat(parte) FROM listagens WHERE fonte = 'b'")),
                 QStringList{QStringLiteral("0,1,2,3,4")});
        const ListagemFontePtr lida = aguardar(lerListagemFonte(QStringLiteral("b")));
        QVERIFY(lida);
        compararListagens(*grande, *lida);

        // Only films: "vod" from part 0.
        auto filmes = std::make_shared<const ListagemFonte>(QStringLiteral("c"), QList<CanalListagem>{},
                                                            QList<CategoriaListagem>{},
                                                            listagemCompleta(QStringLiteral("c"))->gruposFilmes().grupos()[0].entradas);
        aguardar(gravarListagemFonte(filmes));
        QCOMPARE(tipoDaParte(textos(QStringLiteral("SELECT json FROM listagens WHERE fonte = 'c' AND parte = 0"))[0]),
                 QStringLiteral("vod"));

        // A gap: what comes after it is never seen.
        executar(QStringLiteral("DELETE FROM listagens WHERE fonte = 'b' AND parte = 1"));
        const ListagemFontePtr comLacuna = aguardar(lerListagemFonte(QStringLiteral("b")));
        QVERIFY(comLacuna);
        // Only part 0 is left to read. The channels fill three parts and some of a fourth, so one
        // full part holds between a quarter and roughly a third of the 10,000.
        QVERIFY(comLacuna->canais().size() > 1000 && comLacuna->canais().size() < 4000);
        // The film sits in part 4, which still exists, but reading stops at the missing part 1.
        // Unlike a snapshot, a listing cut short like this is still returned, with whatever came
        // before the gap.
        QVERIFY(comLacuna->gruposFilmes().vazio());
    }

    void listagemVaziaETiposDesconhecidos() {
        // An empty listing is stored as one part of kind "vazia". That row is what separates a
        // source known to have nothing, read as a listing with zero entries, from a source never
        // stored, read as null.
        aguardar(gravarListagemFonte(std::make_shared<const ListagemFonte>(QStringLiteral("v"))));
        QCOMPARE(textos(QStringLiteral("SELECT json FROM listagens WHERE fonte = 'v'")),
                 QStringList{QStringLiteral("{\"tipo\":\"vazia\",\"itens\":[]}")});
        const ListagemFontePtr vazia = aguardar(lerListagemFonte(QStringLiteral("v")));
        QVERIFY(vazia);
        QCOMPARE(vazia->totalEntradas(), 0);
        QVERIFY(!aguardar(lerListagemFonte(QStringLiteral("nenhuma"))));

        // A part of a kind this version does not know is skipped; the rest is used.
        aguardar(gravarListagemFonte(listagemCompleta(QStringLiteral("a"))));
        // Part 1 is the channel categories. Its number stays in place, so this is an unknown kind
        // and not a gap, and the series in part 3 are still reached.
        executar(QStringLiteral("UPDATE listagens SET json = '{\"tipo\":\"futuro\",\"itens\":[{\"z\":1}]}' "
                                "WHERE fonte = 'a' AND parte = 1"));
        const ListagemFontePtr lida = aguardar(lerListagemFonte(QStringLiteral("a")));
        QVERIFY(lida);
        QVERIFY(lida->categoriasCanais().isEmpty());
        QCOMPARE(lida->canais().size(), 3);
        QCOMPARE(lida->gruposSeries().tamanho(), std::size_t(2));
    }

    void listagemDanificadaLeComoNula() {
        aguardar(gravarListagemFonte(listagemCompleta(QStringLiteral("a"))));
        // Removes a required key from one film of part 2. One unreadable entry makes the whole
        // listing null; the channels in the undamaged parts are not returned by themselves.
        executar(QStringLiteral("UPDATE listagens SET json = replace(json, '\"x\":\"mkv\",', '') "
                                "WHERE fonte = 'a' AND parte = 2"));
        // The test also fails if this message never arrives, so the pattern is a check in itself:
        // the log must name the source and the missing key. It has to be registered before the
        // read that causes it.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: falha a LER a listagem da fonte a\\. Causa: .*'x'")));
        QVERIFY(!aguardar(lerListagemFonte(QStringLiteral("a"))));
    }

    // --- snapshot ------------------------------------------------------------------------

    void snapshotIdaEVoltaSemAPalavraPasse() {
        auto original = snapshotDe(1500);
        aguardar(guardarSnapshot(QStringLiteral("a"), original, credenciaisPainel()), 60000);
        const QStringList partes =
            textos(QStringLiteral("SELECT json FROM snapshots WHERE conta = 'a' ORDER BY parte"));
        // The least there can be: a header, the channels, the people and one part of titles.
        QVERIFY2(partes.size() >= 4, qPrintable(QString::number(partes.size())));
        // The beginning of the header is compared as text, which fixes the order of its keys as
        // well as their values.
        QVERIFY(partes[0].startsWith(QStringLiteral("{\"tipo\":\"cabecalho\",\"fingerprint\":\"2:0:1:21:0:7\","
                                                    "\"fingerprintsPorFonte\":{\"a\":\"1:2\"},"
                                                    "\"savedAt\":\"2026-03-01T20:15:04.120\"")));
        QStringList tipos;
        for (const QString &p : partes) {
            // Checked in every part, since titles and channels both carry addresses and the header
            // holds what is known about the credentials.
            QVERIFY(!p.contains(senha));
            QVERIFY(p.size() <= limitesCache::caracteresPorParte);
            tipos << tipoDaParte(p);
        }
        QCOMPARE(tipos.mid(0, 3), (QStringList{"cabecalho", "canais", "pessoas"}));
        QCOMPARE(tipos.last(), QStringLiteral("catalogo"));

        QList<double> progresso;
        int cabecalhos = 0;
        const SnapshotPtr lido = ler(QStringLiteral("a"), credenciaisPainel(), &progresso, &cabecalhos);
        QVERIFY(lido);
        QCOMPARE(cabecalhos, 1);
        // One report for each part read, never going back and ending at exactly 1.0, so a progress
        // bar fed from it fills up completely.
        QCOMPARE(progresso.size(), partes.size());
        QCOMPARE(progresso.last(), 1.0);
        QVERIFY(std::is_sorted(progresso.cbegin(), progresso.cend()));
        QCOMPARE(lido->titulos.size(), original->titulos.size());
        for (std::size_t i = 0; i < original->titulos.size(); ++i) {
            // The titles in memory still have the password in their addresses, so equality here
            // proves both that storing did not alter them and that reading put the credentials
            // back.
            QCOMPARE(*lido->titulos[i], *original->titulos[i]);
        }
        QCOMPARE(lido->canais.size(), std::size_t(2));
        QCOMPARE(*lido->canais[1], *original->canais[1]);
        QCOMPARE(lido->pessoas, original->pessoas);
        QCOMPARE(lido->fingerprint, original->fingerprint);
        QCOMPARE(lido->fingerprintsPorFonte, original->fingerprintsPorFonte);
        QCOMPARE(lido->savedAt, original->savedAt);
        QCOMPARE(lido->comMatchFiavel, 750);
        QCOMPARE(lido->idioma, QStringLiteral("pt-PT"));
        QVERIFY(!snapshotTemCredenciaisAlheias(*lido, credenciaisPainel()));
        QCOMPARE(lido->paraJson().at("catalogo").size(), std::size_t(1500));
    }

    void snapshotComLacunasEPartesEstranhas() {
        aguardar(guardarSnapshot(QStringLiteral("a"), snapshotDe(1500), credenciaisPainel()), 60000);
        // Counted while the snapshot is whole. The later steps use it as the number the header
        // promises, and it holds again after storing afresh because the same content splits in the
        // same way.
        const int total = int(textos(QStringLiteral("SELECT parte FROM snapshots WHERE conta = 'a'")).size());
        // The header counts the parts it was stored with.
        QVERIFY(textos(QStringLiteral("SELECT json FROM snapshots WHERE conta = 'a' AND parte = 0"))
                    .constFirst()
                    .contains(QStringLiteral("\"partes\":%1").arg(total)));
        // An unknown kind in the middle is skipped.
        executar(QStringLiteral("UPDATE snapshots SET json = '{\"tipo\":\"novidade\",\"itens\":[1,2]}' "
                                "WHERE conta = 'a' AND parte = 2"));
        const SnapshotPtr lido = ler(QStringLiteral("a"), credenciaisPainel());
        QVERIFY(lido);
        // Part 2 held the people, so they are what is missing; the channels before it and the
        // titles after it are complete. The snapshot is accepted because the number of parts is
        // still right.
        QVERIFY(lido->pessoas.isEmpty());
        QCOMPARE(lido->canais.size(), std::size_t(2));
        QCOMPARE(lido->titulos.size(), std::size_t(1500));

        // A part gone, in the middle or at the end: the snapshot is refused,
        // never installed short of titles.
        for (const int parte : {total - 2, total - 1}) {
            executar(QStringLiteral("DELETE FROM snapshots WHERE conta = 'a' AND parte = ?"), {parte});
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                                "^DiduZivo: falha a LER a cache do catálogo — .*Causa: o snapshot tem %1 das %2 partes")
                                                                   .arg(total - 2)
                                                                   .arg(total)));
            QVERIFY(!ler(QStringLiteral("a"), credenciaisPainel()));
        }
        // Reading once more gives the same failure, which shows that refusing a snapshot does not
        // clear its rows.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: falha a LER a cache do catálogo")));
        QVERIFY(!ler(QStringLiteral("a"), credenciaisPainel()));

        // A header without completo or idioma: complete, pt-PT.
        aguardar(guardarSnapshot(QStringLiteral("a"), snapshotDe(1500), credenciaisPainel()), 60000);
        // The number of parts has to be the true one, or the read would be refused for that and
        // the defaults never reached. Only the header is replaced; the title parts are those just
        // stored.
        executar(QStringLiteral("UPDATE snapshots SET json = '{\"tipo\":\"cabecalho\",\"fingerprint\":\"f\","
                                "\"savedAt\":\"2026-03-01T20:15:04.120\",\"comMatchFiavel\":1,\"semMatch\":2,"
                                "\"credenciaisPorFonte\":{},\"partes\":%1}' WHERE conta = 'a' AND parte = 0")
                     .arg(total));
        const SnapshotPtr semChaves = ler(QStringLiteral("a"), credenciaisPainel());
        QVERIFY(semChaves);
        QVERIFY(semChaves->completo);
        QCOMPARE(semChaves->idioma, QStringLiteral("pt-PT"));
        QVERIFY(semChaves->fingerprintsPorFonte.isEmpty());

        // Without comMatchFiavel the whole read fails.
        executar(QStringLiteral("UPDATE snapshots SET json = replace(json, '\"comMatchFiavel\":1,', '') "
                                "WHERE conta = 'a' AND parte = 0"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                            "^DiduZivo: falha a LER a cache do catálogo — a app vai ressincronizar do zero\\. Causa: .*comMatchFiavel")));
        QVERIFY(!ler(QStringLiteral("a"), credenciaisPainel()));

        // A header that does not count its parts (written before they were counted): refused.
        executar(QStringLiteral("UPDATE snapshots SET json = '{\"tipo\":\"cabecalho\",\"fingerprint\":\"f\","
                                "\"savedAt\":\"2026-03-01T20:15:04.120\",\"comMatchFiavel\":1,\"semMatch\":2}' "
                                "WHERE conta = 'a' AND parte = 0"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                            "^DiduZivo: falha a LER a cache do catálogo — .*partes")));
        QVERIFY(!ler(QStringLiteral("a"), credenciaisPainel()));

        // Parts but no header: nothing.
        executar(QStringLiteral("DELETE FROM snapshots WHERE conta = 'a' AND parte = 0"));
        // Moving the channels to number 0 leaves a first part that exists but is not a header.
        // Without this step the read would find no part 0 and the case would be the same as an
        // account never stored.
        executar(QStringLiteral("UPDATE snapshots SET parte = 0 WHERE conta = 'a' AND parte = 1"));
        QVERIFY(!ler(QStringLiteral("a"), credenciaisPainel()));
        QVERIFY(!ler(QStringLiteral("outra"), credenciaisPainel()));
    }

    void snapshotSoComTitulos() {
        auto s = snapshotDe(3);
        s->canais.clear();
        s->pessoas.clear();
        aguardar(guardarSnapshot(QStringLiteral("k"), s, {}));
        QStringList tipos;
        for (const QString &p : textos(QStringLiteral("SELECT json FROM snapshots WHERE conta = 'k' ORDER BY parte"))) {
            tipos << tipoDaParte(p);
        }
        // Empty channels and people write no part, so the titles follow the header directly. A
        // reader cannot count on finding a given kind at a given number.
        QCOMPARE(tipos, (QStringList{"cabecalho", "catalogo"}));
        const SnapshotPtr lido = ler(QStringLiteral("k"), {});
        QVERIFY(lido && lido->canais.empty() && lido->pessoas.isEmpty());
        QCOMPARE(lido->titulos.size(), std::size_t(3));
    }

    void credenciaisAlheiasDeixamOSnapshot_data() {
        QTest::addColumn<QString>("utilizador");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("semCredenciais");
        QTest::addColumn<bool>("alheias");
        QTest::newRow("as mesmas") << "ana" << senha << false << false;
        QTest::newRow("palavra-passe mudou") << "ana" << "outra" << false << true;
        QTest::newRow("outro utilizador") << "rui" << senha << false << true;
        // Here the source is absent from the current credentials altogether, so the user and
        // password columns are not used.
        QTest::newRow("a fonte perdeu as credenciais") << "" << "" << true << true;
    }
    void credenciaisAlheiasDeixamOSnapshot() {
        QFETCH(QString, utilizador);
        QFETCH(QString, password);
        QFETCH(bool, semCredenciais);
        QFETCH(bool, alheias);
        aguardar(guardarSnapshot(QStringLiteral("a"), snapshotDe(5), credenciaisPainel()));
        const CredenciaisFontes agora = semCredenciais ? CredenciaisFontes() : credenciaisPainel(password, utilizador);
        const SnapshotPtr lido = ler(QStringLiteral("a"), agora);
        // The read succeeds in every row, changed credentials included. Whether the snapshot may
        // be used is a separate question, and whoever reads one has to ask it.
        QVERIFY(lido);
        QCOMPARE(snapshotTemCredenciaisAlheias(*lido, agora), alheias);
        if (!alheias) {
            QCOMPARE(lido->titulos[4]->fontesUrl[0],
                     QStringLiteral("http://painel.test:8080/movie/ana/") + senha + QStringLiteral("/4.mkv"));
        }
    }

    void enderecosComCredenciaisAClaro() {
        // Snapshots whose addresses still carry credentials (nothing taken out).
        const CredenciaisFontes atuais = credenciaisPainel();
        QVERIFY(!snapshotTemCredenciaisAlheias(*snapshotDe(3), atuais));
        QVERIFY(snapshotTemCredenciaisAlheias(*snapshotDe(3, QStringLiteral("velha")), atuais));

        // Only the first 200 credential-bearing addresses are compared...
        auto mista = snapshotDe(250);
        auto depois = snapshotDe(250, QStringLiteral("velha"));
        // The titles with the old password start at position 250, beyond the 200 addresses that
        // are compared, so those compared all match and the old ones are not noticed.
        mista->titulos.insert(mista->titulos.end(), depois->titulos.begin(), depois->titulos.end());
        QVERIFY(!snapshotTemCredenciaisAlheias(*mista, atuais));
        // ...but a mark left in any address refuses the snapshot.
        auto comMarca = std::make_shared<Titulo>(*mista->titulos.back());
        comMarca->fontesUrl = {QStringLiteral("http://painel.test:8080/movie/{zu:b}/{zp:b}/9.mkv")};
        // The marked title lands at position 500, far beyond the compared addresses, so the search
        // for marks cannot stop at 200 as the comparison does.
        mista->titulos.push_back(comMarca);
        QVERIFY(snapshotTemCredenciaisAlheias(*mista, atuais));

        // A user name that addresses carry percent-encoded.
        const CredenciaisFontes comArroba({CredenciaisFonte{QStringLiteral("a"), QStringLiteral("ana@x"), QStringLiteral("p/q")}});
        SnapshotCatalogo codificado;
        auto c = std::make_shared<Canal>();
        // The address holds %40 and %2F where the credentials hold '@' and '/'. The comparison has
        // to consider the encoded form, or a panel with such names would have its snapshot refused
        // at every start.
        c->url = QStringLiteral("http://h/live/ana%40x/p%2Fq/1.ts");
        codificado.canais.push_back(c);
        QVERIFY(!snapshotTemCredenciaisAlheias(codificado, comArroba));

        // Only lists whose links carry no credentials: nothing to compare.
        QVERIFY(!snapshotTemCredenciaisAlheias(*snapshotDe(3, QStringLiteral("qualquer")), CredenciaisFontes()));
    }

    void enderecosPerdemEGanhamCredenciais_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("utilizador");
        QTest::addColumn<QString>("password");
        QTest::newRow("painel") << "http://h:80/live/ana/S3nh4/12.ts" << "ana" << "S3nh4";
        QTest::newRow("lista M3U de painel") << "http://h:80/ana/S3nh4/12" << "ana" << "S3nh4";
        QTest::newRow("codificada") << "http://h/movie/ana%40x/p%2Fq%20r/1.mkv" << "ana@x" << "p/q r";
        QTest::newRow("na consulta") << "http://h/play.php?username=ana&password=S3nh4&stream=1" << "ana" << "S3nh4";
        QTest::newRow("informação de utilizador") << "http://ana:S3nh4@h/v/1.ts" << "ana" << "S3nh4";
        // Pairs that share the slash between them, and pairs met again further on.
        QTest::newRow("pares encostados") << "http://h/live/joe/Pw/joe/Pw/1.ts" << "joe" << "Pw";
        // Each pair starts with the slash that ends the one before. A search that consumed the
        // closing slash would take the first and the third pair and leave the password in the
        // second.
        QTest::newRow("três pares encostados") << "http://h/live/joe/Pw/joe/Pw/joe/Pw/1.ts" << "joe" << "Pw";
        // With equal texts the same folder could be read as user or as password. What matters is
        // that no copy stays behind and that the address comes back exactly.
        QTest::newRow("utilizador igual à palavra-passe") << "http://h/live/qq/qq/qq/qq/1.ts" << "qq" << "qq";
        QTest::newRow("par repetido adiante") << "http://h/live/joe/Pw/1.ts?volta=/joe/Pw/2.ts" << "joe" << "Pw";
        QTest::newRow("codificados encostados") << "http://h/movie/ana%40x/p%2Fq/ana%40x/p%2Fq/1.mkv" << "ana@x" << "p/q";
        QTest::newRow("consulta repetida")
            << "http://h/get.php?username=joe&password=Pw&username=joe&password=Pw" << "joe" << "Pw";
        // Two places at once: before the host, where a colon separates the pair, and in the path,
        // where the pairs touch.
        QTest::newRow("informação de utilizador e caminho") << "http://joe:Pw@h/live/joe/Pw/joe/Pw/1.ts" << "joe" << "Pw";
    }
    void enderecosPerdemEGanhamCredenciais() {
        QFETCH(QString, endereco);
        QFETCH(QString, utilizador);
        QFETCH(QString, password);
        const CredenciaisFontes c({CredenciaisFonte{QStringLiteral("fonte 1"), utilizador, password}});
        const QString sem = c.retirar(endereco);
        // Both the encoded and the plain form must be gone; looking for one alone would miss a
        // password with characters that addresses encode.
        QVERIFY2(!sem.contains(QString::fromLatin1(QUrl::toPercentEncoding(password))) && !sem.contains(password),
                 qPrintable(sem));
        QVERIFY(temMarcaCredenciais(sem));
        QCOMPARE(c.repor(sem), endereco);
        // Another source's credentials leave the mark as it is.
        const CredenciaisFontes outra({CredenciaisFonte{QStringLiteral("fonte 2"), utilizador, password}});
        // The other source has the very same user and password and differs only in its id. A mark
        // is bound to the id, so equal credentials are not enough to fill it.
        QCOMPARE(outra.repor(sem), sem);
        QCOMPARE(c.retirar(QStringLiteral("http://h/live/outro/x/1.ts")), QStringLiteral("http://h/live/outro/x/1.ts"));
    }

    // A whole catalogue's addresses lose (and get back) their credentials once
    // per folder: every address comes out exactly as on its own.
    void porPastaComoEnderecoAEndereco() {
        // Sources "a" and "b" share a user name and differ in the password. Source "c" has very
        // short values that also occur in file names, as in /12.ts, where they are not
        // credentials.
        const CredenciaisFontes c({CredenciaisFonte{QStringLiteral("a"), QStringLiteral("ana"), QStringLiteral("S3nh4")},
                                   CredenciaisFonte{QStringLiteral("b"), QStringLiteral("ana"), QStringLiteral("p/q r")},
                                   CredenciaisFonte{QStringLiteral("c"), QStringLiteral("12"), QStringLiteral("ts")}});
        // Most addresses come in pairs with the same folder and different file names, so the
        // second can reuse the work of the first. The others try to break that reuse: file names
        // that contain the credentials, a mark or a literal "{z", a last slash inside the query,
        // no file name, and no slash at all.
        const QStringList enderecos{
            QStringLiteral("http://h:80/movie/ana/S3nh4/1.mkv"),
            QStringLiteral("http://h:80/movie/ana/S3nh4/2.mkv"),
            QStringLiteral("http://h:80/movie/ana/S3nh4/ana.S3nh4"),
            QStringLiteral("http://h:80/movie/ana/S3nh4/{zu:a}.mkv"),
            QStringLiteral("http://h:80/movie/ana/S3nh4/a{zb.mkv"),
            QStringLiteral("http://h:80/movie/ana/S3nh4/3.mkv?username=ana&password=S3nh4"),
            QStringLiteral("http://h/movie/ana/p%2Fq%20r/1.mkv"),
            QStringLiteral("http://h/movie/ana/p%2Fq%20r/2.mkv"),
            QStringLiteral("http://ana:S3nh4@h/v/1.ts"),
            QStringLiteral("http://ana:S3nh4@h/v/2.ts"),
            QStringLiteral("http://h/get.php?username=ana&password=S3nh4&x=/12"),
            QStringLiteral("http://h/get.php?username=ana&password=S3nh4&x=/13"),
            QStringLiteral("http://h/live/12/ts/12.ts"),
            QStringLiteral("http://h/live/12/ts/13.ts"),
            QStringLiteral("http://h/live/x/y/"),
            QStringLiteral("sem-barra"),
            QStringLiteral("http://h/{z/ana/S3nh4/1.ts"),
            QStringLiteral("http://h/{z/ana/S3nh4/2.ts"),
        };
        EnderecosSemCredenciais sem(c);
        QStringList guardados;
        // The second round meets folders that are already known, so an answer that was right the
        // first time and remembered wrongly would show here.
        for (int volta = 0; volta < 2; ++volta) {
            for (const QString &e : enderecos) {
                const QString s = sem.retirar(e);
                QCOMPARE(s, c.retirar(e));
                guardados << s;
            }
        }
        EnderecosComCredenciais com(c);
        // The list holds both rounds, 36 addresses in all, so restoring also meets each folder
        // again after it is known.
        for (const QString &g : std::as_const(guardados)) {
            QCOMPARE(com.repor(g), c.repor(g));
        }
        // Written into a stored text the same way.
        std::string texto;
        EscritorJson escritor(texto);
        escritor.abrirLista();
        for (const QString &e : enderecos) {
            // Writes straight into the JSON text instead of returning a string. The result must
            // match a normal dump of the first 18 results, including the escaping of quotes and
            // the commas between items.
            sem.escrever(escritor, e);
        }
        escritor.fecharLista();
        QCOMPARE(QString::fromStdString(texto),
                 QString::fromStdString(json::listaTextos(QStringList(guardados.mid(0, enderecos.size()))).dump()));
    }

    // The marks of a source the header does not vouch for are not put back,
    // even when a current source has that id: the snapshot is refused.
    // A mark left in one address of a large catalogue refuses it wherever that
    // address is, second copy or later title, and braces that open no mark
    // before or around it neither hide it nor make one.
    void marcaEmQualquerTituloDeUmCatalogoGrande_data() {
        QTest::addColumn<int>("posicao");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("alheias");
        const QString marcado = QStringLiteral("http://h/movie/{zu:a}/{zp:a}/9.mkv");
        // The first position, one in the middle and the last make sure that a search which stops
        // early, or skips an end, is caught.
        QTest::newRow("primeiro título") << 0 << marcado << true;
        QTest::newRow("a meio") << 61'111 << marcado << true;
        QTest::newRow("último título") << 99'999 << marcado << true;
        QTest::newRow("chaveta antes da marca") << 77'777 << QStringLiteral("http://h/{{zp:a}/9.mkv") << true;
        // A capital U is enough for a mark too, and the braces that come before it must not make
        // the search give up on the address.
        QTest::newRow("chaveta sem z antes da marca") << 77'777 << QStringLiteral("http://h/{x}a{zU:a}/9.mkv") << true;
        QTest::newRow("marca cortada") << 77'777 << QStringLiteral("http://h/movie/a/9.mkv{zu:a") << false;
        // Neither text is a mark: one has a kind that is not a credential and the other has no
        // kind or closing brace.
        QTest::newRow("tipo que não é credencial") << 77'777 << QStringLiteral("http://h/{zx:a}/{z/9.mkv") << false;
        // The brace is the last character of the last title, where a search that looks at the next
        // characters has none left.
        QTest::newRow("chaveta no fim") << 99'999 << QStringLiteral("http://h/movie/a/9.mkv{") << false;
    }
    void marcaEmQualquerTituloDeUmCatalogoGrande() {
        QFETCH(int, posicao);
        QFETCH(QString, endereco);
        QFETCH(bool, alheias);
        SnapshotCatalogo s;
        const TituloPtr limpo = snapshotDe(1)->titulos.front();
        // All 100,000 entries point to the same title, so the large catalogue costs little to
        // build. Only the entry under test is replaced, with a copy, because changing the shared
        // title would change them all.
        s.titulos.assign(100'000, limpo);
        auto t = std::make_shared<Titulo>(*limpo);
        // The tested address comes second, after an ordinary one, so looking only at the first
        // copy of a title would miss it.
        t->fontesUrl = {limpo->fontesUrl.front(), endereco};
        s.titulos[std::size_t(posicao)] = t;
        QCOMPARE(snapshotTemCredenciaisAlheias(s, CredenciaisFontes()), alheias);
        // The verdict is the same with and without credentials: the ordinary addresses match those
        // given here, so only the mark can decide.
        QCOMPARE(snapshotTemCredenciaisAlheias(s, credenciaisPainel()), alheias);
    }

    void marcasSemCredenciaisNoCabecalho() {
        aguardar(guardarSnapshot(QStringLiteral("a"), snapshotDe(5), credenciaisPainel()));
        // Shows that the snapshot is accepted as stored, so the refusal at the end comes from the
        // edited header alone.
        QVERIFY(!snapshotTemCredenciaisAlheias(*ler(QStringLiteral("a"), credenciaisPainel()), credenciaisPainel()));
        auto bd = aguardar(abrirBaseDados());
        const QString cabecalho =
            textos(QStringLiteral("SELECT json FROM snapshots WHERE conta = 'a' AND parte = 0")).constFirst();
        QVERIFY(cabecalho.contains(QStringLiteral("\"credenciaisPorFonte\":{\"a\":")));
        JsonCatalogo j = JsonCatalogo::parse(cabecalho.toStdString());
        // The titles keep their marks for source "a", but the header no longer says which
        // credentials they were made with. The object is edited after parsing because its values
        // are not known to the test.
        j["credenciaisPorFonte"] = JsonCatalogo::object();
        executar(QStringLiteral("UPDATE snapshots SET json = ? WHERE conta = 'a' AND parte = 0"),
                 {QString::fromStdString(j.dump())});
        const SnapshotPtr lido = ler(QStringLiteral("a"), credenciaisPainel());
        QVERIFY(lido);
        // Source "a" is among the current credentials and could fill the mark. It is left in place
        // because the header does not list that source, and so the check below refuses the
        // snapshot.
        QVERIFY(temMarcaCredenciais(lido->titulos[0]->fontesUrl[0]));
        QVERIFY(snapshotTemCredenciaisAlheias(*lido, credenciaisPainel()));
    }

    // A literal "{z" in an address is not a mark: every address reads back as
    // it was, with or without credentials to take out, and restoring goes on
    // past one that an older version stored unescaped.
    void marcaLiteralNoEndereco_data() {
        QTest::addColumn<bool>("comCredenciais");
        QTest::newRow("com credenciais") << true;
        QTest::newRow("sem credenciais") << false;
    }
    void marcaLiteralNoEndereco() {
        QFETCH(bool, comCredenciais);
        const CredenciaisFontes credenciais = comCredenciais ? credenciaisPainel() : CredenciaisFontes();
        auto s = snapshotDe(3);
        // Three difficulties: a literal "{z" after real credentials, a text shaped exactly like a
        // mark but of an unknown kind, and several openings, closed and unclosed, in the path and
        // in the query.
        const QStringList enderecos{
            QStringLiteral("http://painel.test:8080/movie/ana/") + senha + QStringLiteral("/a{zb.mkv"),
            QStringLiteral("http://h/v/{zx:a}/x.mkv"),
            QStringLiteral("http://h/v/{z!:}{z/1.mkv?q={z}"),
        };
        for (int i = 0; i < enderecos.size(); ++i) {
            // Titles are replaced with edited copies instead of being changed in place, so that
            // nothing else holding the same pointer sees a different address.
            auto t = std::make_shared<Titulo>(*s->titulos[std::size_t(i)]);
            t->fontesUrl = {enderecos[i]};
            s->titulos[std::size_t(i)] = t;
        }
        auto c = std::make_shared<Canal>(*s->canais[0]);
        // The address ends right after the "{z", so nothing follows that could tell a literal from
        // a mark cut short.
        c->url = QStringLiteral("http://h/live/{z");
        c->variantes[0].url = c->url;
        s->canais[0] = c;
        aguardar(guardarSnapshot(QStringLiteral("a"), s, credenciais));
        const SnapshotPtr lido = ler(QStringLiteral("a"), credenciais);
        QVERIFY(lido);
        for (int i = 0; i < enderecos.size(); ++i) {
            QCOMPARE(lido->titulos[std::size_t(i)]->fontesUrl, QStringList{enderecos[i]});
        }
        QCOMPARE(lido->canais[0]->url, QStringLiteral("http://h/live/{z"));
        QCOMPARE(lido->canais[0]->variantes[0].url, QStringLiteral("http://h/live/{z"));
        QCOMPARE(*lido->titulos[2], *s->titulos[2]);
        // Literals are not only restored but also ignored by the check; otherwise one odd file
        // name would have the snapshot refused.
        QVERIFY(!snapshotTemCredenciaisAlheias(*lido, credenciais));

        // Stored unescaped by an older version: the marks after it are still put back.
        QCOMPARE(credenciaisPainel().repor(QStringLiteral("http://h/{z/{zu:a}/{zp:a}/1.ts")),
                 QStringLiteral("http://h/{z/ana/") + senha + QStringLiteral("/1.ts"));
    }

    // Two sources with the same user name: each one's password leaves the
    // stored addresses, whatever the other one's mark took first.
    void mesmoUtilizadorEmDuasFontes() {
        const CredenciaisFontes duas({CredenciaisFonte{QStringLiteral("m1"), QStringLiteral("joe"), QStringLiteral("111")},
                                      CredenciaisFonte{QStringLiteral("m2"), QStringLiteral("joe"), QStringLiteral("222")}});
        auto s = snapshotDe(4);
        const QStringList enderecos{
            QStringLiteral("http://um.test/get.php?username=joe&password=111&id=1"),
            QStringLiteral("http://dois.test/get.php?username=joe&password=222&id=2"),
            QStringLiteral("http://dois.test/play?password=222&username=joe"),
            QStringLiteral("http://dois.test/movie/joe/222/4.mkv"),
        };
        for (int i = 0; i < enderecos.size(); ++i) {
            auto t = std::make_shared<Titulo>(*s->titulos[std::size_t(i)]);
            t->fontesUrl = {enderecos[i]};
            s->titulos[std::size_t(i)] = t;
        }
        s->canais.clear(); // their addresses are another panel's
        aguardar(guardarSnapshot(QStringLiteral("m1+m2"), s, duas));
        aguardar(guardarHomeRapida(QStringLiteral("m1+m2"), s->titulos, duas));
        // The database is closed before its files are read, so the search runs on what is really
        // left on disk.
        aguardar(fecharBaseDados());
        const QByteArray tudo = conteudoDosFicheiros(pastaBaseDados());
        // Proves that stored addresses can be found as plain text in the files. Without it, the
        // searches below would also pass if nothing had been written.
        QVERIFY(tudo.contains("dois.test/get.php?username="));
        // The passwords are searched for with the text around them, because three bare digits
        // could turn up anywhere in a database file.
        for (const char *segredo : {"password=111", "password=222", "/joe/222/"}) {
            QVERIFY2(!tudo.contains(segredo), segredo);
        }
        const SnapshotPtr lido = ler(QStringLiteral("m1+m2"), duas);
        QVERIFY(lido);
        for (int i = 0; i < enderecos.size(); ++i) {
            QCOMPARE(lido->titulos[std::size_t(i)]->fontesUrl, QStringList{enderecos[i]});
        }
        QVERIFY(!snapshotTemCredenciaisAlheias(*lido, duas));
    }

    // Stored parts nest no deeper than any outside JSON may: a part changed on
    // disk is refused (the load then goes to the panels), never read deeper.
    void partesAninhadasEmDemasia_data() {
        QTest::addColumn<int>("niveis");
        QTest::newRow("pouco acima do limite") << 100;
        // Deep enough to exhaust the stack of a parser that recurses once per level with no limit,
        // where a failure would be a crash and not a null result.
        QTest::newRow("duzentos mil") << 200'000;
    }
    void partesAninhadasEmDemasia() {
        QFETCH(int, niveis);
        const QString fundo = aninhado(niveis);
        // The snapshot's header and one of its title parts.
        for (const char *onde : {"cabecalho", "catalogo"}) {
            // Storing again in each round undoes the damage of the round before, so the header is
            // whole when the title part is tested.
            aguardar(guardarSnapshot(QStringLiteral("a"), snapshotDe(5), credenciaisPainel()));
            const bool cabecalho = QByteArray(onde) == "cabecalho";
            // The nested text goes in as a bound value under a key named "extra". For titles the
            // statement covers every row of the account, but only the part containing "xma:1" has
            // anything to replace.
            executar(cabecalho ? QStringLiteral("UPDATE snapshots SET json = replace(json, '\"tipo\":\"cabecalho\",', "
                                                "'\"tipo\":\"cabecalho\",\"extra\":' || ? || ',') WHERE conta = 'a' AND parte = 0")
                               : QStringLiteral("UPDATE snapshots SET json = replace(json, '\"id\":\"xma:1\"', "
                                                "'\"extra\":' || ? || ',\"id\":\"xma:1\"') WHERE conta = 'a'"),
                     {fundo});
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: falha a LER a cache do catálogo")));
            QVERIFY2(!ler(QStringLiteral("a"), credenciaisPainel()), onde);
        }
        // A listing part.
        aguardar(gravarListagemFonte(listagemCompleta(QStringLiteral("a"))));
        executar(QStringLiteral("UPDATE listagens SET json = replace(json, '\"itens\":[', '\"extra\":' || ? || ',\"itens\":[') "
                                "WHERE fonte = 'a' AND parte = 1"),
                 {fundo});
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: falha a LER a listagem da fonte a\\. Causa: .*aninhado")));
        QVERIFY(!aguardar(lerListagemFonte(QStringLiteral("a"))));
        // A fast home part, and a layout kept in the preferences.
        aguardar(guardarHomeRapida(QStringLiteral("a"), snapshotDe(2)->titulos, credenciaisPainel()));
        executar(QStringLiteral("UPDATE home_rapida_partes SET json = replace(json, '\"id\":\"xma:1\"', "
                                "'\"extra\":' || ? || ',\"id\":\"xma:1\"') WHERE conta = 'a'"),
                 {fundo});
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: falha a ler a Home rápida\\. Causa: .*aninhado")));
        QVERIFY(!aguardar(carregarHomeRapida(QStringLiteral("a"), credenciaisPainel())));
        // This function takes its text directly, so the nesting is passed in without going through
        // the store; the answer is null, as for any other text it cannot read.
        QVERIFY(!lerMapaJson(QStringLiteral("{\"a\":") + fundo + u'}'));
    }

    // --- fast home -------------------------------------------------------------------------

    void homeRapidaIdaEVolta() {
        auto s = snapshotDe(4);
        aguardar(guardarHomeRapida(QStringLiteral("a+b"), s->titulos, credenciaisPainel()));
        const QStringList partes = textos(QStringLiteral("SELECT json FROM home_rapida_partes WHERE conta = 'a+b'"));
        QCOMPARE(partes.size(), 1);
        QVERIFY(!partes[0].contains(senha));
        const auto lidos = aguardar(carregarHomeRapida(QStringLiteral("a+b"), credenciaisPainel()));
        QVERIFY(lidos && lidos->size() == 4);
        QCOMPARE(*(*lidos)[3], *s->titulos[3]);
        // The account key is matched whole: what was stored for "a+b" is not found under "a".
        QVERIFY(!aguardar(carregarHomeRapida(QStringLiteral("a"), credenciaisPainel())));

        // A source that lost its credentials: its addresses cannot be made, so nothing is shown.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: falha a ler a Home rápida")));
        // The fast home makes this decision itself and returns null, while a snapshot is returned
        // with its marks and judged by a separate call.
        QVERIFY(!aguardar(carregarHomeRapida(QStringLiteral("a+b"), CredenciaisFontes())));

        // All parts empty: an empty list (the load treats it as none).
        executar(QStringLiteral("UPDATE home_rapida_partes SET json = '[]'"));
        const auto vazia = aguardar(carregarHomeRapida(QStringLiteral("a+b"), credenciaisPainel()));
        QVERIFY(vazia && vazia->empty());

        // A title without addedAt spoils the whole fast home.
        JsonCatalogo semData = s->titulos[0]->paraJson();
        // The title is otherwise complete, so the missing date is the only possible cause, and the
        // expected message names it.
        semData.erase("addedAt");
        executar(QStringLiteral("UPDATE home_rapida_partes SET json = ?"),
                 {QString::fromStdString(JsonCatalogo::array({semData}).dump())});
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: falha a ler a Home rápida\\. Causa: .*addedAt")));
        QVERIFY(!aguardar(carregarHomeRapida(QStringLiteral("a+b"), credenciaisPainel())));
    }

    void layoutsEContaGuardada() {
        ArmazemPreferencias &a = ambiente_->armazem();
        a.gravarTexto(chaveLayoutHome(QStringLiteral("a+b"), QStringLiteral("p1")),
                      QStringLiteral(R"({"destaques":[{"id":"xma:1","motivo":null}],"filas":[]})"));
        // Text that is not JSON costs only its own layout: "p1" is still returned next to it.
        a.gravarTexto(chaveLayoutHome(QStringLiteral("a+b"), QStringLiteral("p2")), QStringLiteral("não é JSON"));
        // Another account whose name is the beginning of "a+b". Its layout must not show up among
        // those of "a+b".
        a.gravarTexto(chaveLayoutHome(QStringLiteral("a"), QStringLiteral("p1")), QStringLiteral("{}"));
        const auto layouts = lerLayoutsHome(QStringLiteral("a+b"), &a);
        QCOMPARE(layouts.keys(), QStringList{QStringLiteral("p1")});
        QCOMPARE(layouts.value(QStringLiteral("p1")).at("destaques").size(), std::size_t(1));
        // A value that is not text spoils every layout of the key.
        a.gravarInteiro(chaveLayoutHome(QStringLiteral("a+b"), QStringLiteral("p3")), 3);
        QVERIFY(lerLayoutsHome(QStringLiteral("a+b"), &a).isEmpty());

        QVERIFY(!lerContaUltima(QStringLiteral("a+b"), &a));
        // The key is written out by hand, so the test fails if the prefix under which the last
        // account is kept ever changes.
        a.gravarTexto(QStringLiteral("conta_ultima:a+b"),
                      QStringLiteral(R"({"user_info":{"auth":1,"status":"Active","exp_date":1900000000,"is_trial":"0"}})"));
        const auto conta = lerContaUltima(QStringLiteral("a+b"), &a);
        QVERIFY(conta && conta->autorizada && conta->expiraEm);
        // Valid JSON, but a list where an object is needed, so it counts as no account.
        a.gravarTexto(QStringLiteral("conta_ultima:a+b"), QStringLiteral("[1]"));
        QVERIFY(!lerContaUltima(QStringLiteral("a+b"), &a));
        // No text at all and text that ends too soon both give null, so a caller has a single case
        // to handle.
        QVERIFY(!lerMapaJson(std::nullopt));
        QVERIFY(!lerMapaJson(QStringLiteral("{")));
    }

    // --- nothing secret on disk -----------------------------------------------------------

    void nadaGuardadoTemAPalavraPasse() {
        aguardar(guardarSnapshot(QStringLiteral("a"), snapshotDe(300), credenciaisPainel()));
        aguardar(guardarHomeRapida(QStringLiteral("a"), snapshotDe(10)->titulos, credenciaisPainel()));
        aguardar(gravarListagemFonte(listagemCompleta(QStringLiteral("a"))));
        // As above, closing comes first so that the files hold everything the three stores wrote.
        aguardar(fecharBaseDados());
        const QByteArray tudo = conteudoDosFicheiros(pastaBaseDados());
        // An address without its credentials is present in the files, which gives the absence of
        // the password on the next line its meaning.
        QVERIFY(tudo.contains("painel.test:8080/movie/"));
        QVERIFY(!tudo.contains(senha.toUtf8()));
    }
};

// Runs the tests with a core application and no graphical interface, which still provides the
// event loop that the coroutines need to advance.
QTEST_GUILESS_MAIN(TesteCachesCatalogo)
#include "teste_caches_catalogo.moc"
