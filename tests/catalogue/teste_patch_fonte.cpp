// Catalogue fingerprints, source-record comparison and the per-source patch
// against fake panels: what a patch keeps, rebuilds, refuses and drops, and
// how patches and loads take turns.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"
#include "opcoes_rapidas.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/impressao_catalogo.h"
#include "catalogue/patch_fonte.h"
#include "catalogue/snapshot_catalogo.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/relogio.h"
#include "core/tabelas_cache.h"
#include "metadata/cliente_tmdb.h"
#include "platform/protecao_dados.h"
#include "sources/xtream/cliente_xtream.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <limits>

using namespace zuna;
using namespace zuna::teste;

namespace {

// Fingerprints look only at how many entries there are and at the sum of their ids, so the id is
// the part that matters in these builders. The name just tells entries apart.
CanalListagem canal(qint64 id, const QString &fonte = QStringLiteral("a")) {
    CanalListagem c;
    c.streamId = id;
    c.nome = QStringLiteral("Canal %1").arg(id);
    c.idFonte = fonte;
    return c;
}

FilmeListagem filme(qint64 id, const QString &nome, const QString &fonte = QStringLiteral("a")) {
    FilmeListagem f;
    f.streamId = id;
    f.nome = nome;
    f.idFonte = fonte;
    return f;
}

SerieListagem serie(qint64 id, const QString &fonte = QStringLiteral("a")) {
    SerieListagem s;
    s.seriesId = id;
    s.nome = QStringLiteral("Série %1").arg(id);
    s.idFonte = fonte;
    return s;
}

// Plain SHA-256, used only to show that fingerprints do not contain it.
QString sha(const QString &texto) {
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The keyed digest fingerprints carry for a source's identity.
QString resumo(const QString &texto) {
    // No digest can be made without the sealing key; the empty text returned then matches no
    // 64-character digest.
    const std::optional<QByteArray> r = ProtecaoDados::global().resumir(texto.toUtf8());
    return r ? QString::fromLatin1(r->toHex()) : QString();
}

// The user is fixed and the password defaults to "p", so a source's identity text is its host
// followed by "|u|p". Passing an m3u address with an empty host makes a list source.
Fonte fonte(QString id, QString host, QString senha = QStringLiteral("p"), std::optional<QString> m3u = {}) {
    return Fonte{std::move(id),
                 QStringLiteral("Fonte"),
                 std::move(host),
                 QStringLiteral("u"),
                 std::move(senha),
                 std::move(m3u),
                 false};
}

// The numbers behind the counts in the tests: of 30 films and 10 series, 8 of each are common to
// all panels, leaving 22 films and 2 series of the panel's own. Panels a and b together give 52
// films and 12 series.
ConteudoFalso pequeno(const QString &etiqueta) {
    ConteudoFalso c;
    c.canais = 12;
    c.filmes = 30;
    c.series = 10;
    c.comuns = 8;
    c.etiqueta = etiqueta;
    return c;
}

// Sources that point at the running panels, each with its client. The list keeps pointers to the
// panels only while it is built, but the clients go on talking to their addresses.
QList<FonteComCliente> fontesDe(const QList<std::pair<QString, PainelFalso *>> &paineis) {
    QList<Fonte> fontes;
    for (const auto &[id, painel] : paineis) {
        fontes.push_back(fonte(id, painel->base()));
    }
    return fontesComClientes(fontes, opcoesRapidas());
}

// The fresh listing of one panel, read as a load reads it.
ListagemFontePtr listagemDe(const QString &id, PainelFalso &painel) {
    OpcoesLigacao o;
    o.esperar = semEspera;
    const ResumoLigacao r = aguardar(ligarFontesEListar(fontesDe({{id, &painel}}), o), 20000);
    return r.listagensFrescas.value(id);
}

// A copy of `l` whose film groups `mudar` edits.
ListagemFontePtr comFilmesMudados(const ListagemFonte &l,
                                  const std::function<void(MapaGrupos<GrupoFilmes> &)> &mudar) {
    // Works on a copy because listings are shared and constant: the catalogue may still hold `l`,
    // and an edit in place would leave the patch with no difference to find. Channels and series
    // are passed on unchanged, so only films can differ.
    MapaGrupos<GrupoFilmes> filmes = l.gruposFilmes();
    mudar(filmes);
    return std::make_shared<const ListagemFonte>(
        ListagemFonte::dosGrupos(l.idFonte(), l.canais(), l.categoriasCanais(), filmes, l.gruposSeries()));
}

// The listings the catalogue is built from, as it knows them (held, else read
// back from the listing cache).
QList<ListagemFontePtr> listagensDe(ControladorCatalogo &c) {
    QList<ListagemFontePtr> r;
    for (const QString &id : c.gravacoes().idsListagens()) {
        r.push_back(aguardar(c.listagemDaFonte(id)));
    }
    return r;
}

// Keeps the title objects themselves, not copies, so a test can compare pointers later and tell a
// title left alone from one rebuilt with equal contents.
QHash<QString, TituloPtr> porId(const ControladorCatalogo &c) {
    QHash<QString, TituloPtr> m;
    for (const TituloPtr &t : *c.titulosCatalogo()) {
        m.insert(t->id, t);
    }
    return m;
}

// A film and a series may share a dedupe key, so the kind is part of the search. Returns null when
// the work is not in the catalogue.
TituloPtr comChave(const ControladorCatalogo &c, const QString &chave, TipoTitulo tipo = TipoTitulo::filme) {
    for (const TituloPtr &t : *c.titulosCatalogo()) {
        if (t->chaveDedupe == chave && t->tipo == tipo) {
            return t;
        }
    }
    return nullptr;
}

// The wall clock, which runs `aoLer` once at the next read after it is set:
// the patch reads the clock right after it took its generation, as it starts
// computing.
class RelogioComGatilho : public Relogio {
public:
    qint64 agoraMicros() const override {
        // The trigger is taken out before it runs, so it fires once, and a clock read made by the
        // trigger itself does not start it again.
        if (auto gatilho = std::exchange(aoLer, nullptr)) {
            gatilho();
        }
        return Relogio::agoraMicros();
    }
    // Mutable because agoraMicros is const and still has to clear it.
    mutable std::function<void()> aoLer;
};

} // namespace

// The tests fall into two groups. Those on fingerprints and source records need no panel and call
// the functions directly. Those on patches start from carregarAB, change a copy of a listing and
// hand it to aplicarPatchFonte together with the listings the catalogue already has. They then
// compare title objects by pointer, because a patch must leave what it does not touch as the very
// same object.
class TestePatchFonte : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;
    std::unique_ptr<PainelFalso> a_;
    std::unique_ptr<PainelFalso> b_;
    std::unique_ptr<ControladorCatalogo> c_;

    // A catalogue loaded from panels a and b (common works listed by both).
    void carregarAB(const Relogio *relogio = nullptr) {
        a_ = std::make_unique<PainelFalso>(QStringLiteral("A"), pequeno(QStringLiteral("A")));
        b_ = std::make_unique<PainelFalso>(QStringLiteral("B"), pequeno(QStringLiteral("B")));
        OpcoesControlador oc;
        oc.relogio = relogio;
        c_ = std::make_unique<ControladorCatalogo>(oc);
        OpcoesCargaCatalogo o;
        o.armazem = &ambiente_->armazem();
        o.ligacao.esperar = semEspera;
        // The load must read the panels, not a snapshot, since the tests count on fresh listings.
        o.ignorarCache = true;
        aguardar(carregarCatalogo(
                     c_.get(), fontesDe({{QStringLiteral("a"), a_.get()}, {QStringLiteral("b"), b_.get()}}),
                     nullptr, o),
                 20000);
        QCOMPARE(c_->gravacoes().idsListagens().size(), 2);
        // The refinement that follows a load replaces titles: what the tests hold is what it left.
        QTRY_VERIFY_WITH_TIMEOUT(!c_->afinacaoEmCurso(), 20000);
        aguardar(c_->aguardarGravacoesListagens());
        // Once stored the listings are let go: the patches below work on what
        // the listing cache gives back.
        QVERIFY(c_->gravacoes().listagensEmMemoria().isEmpty());
    }

private Q_SLOTS:
    // The database folder is set before anything opens the database, so its files stay inside the
    // test's own environment.
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        definirPastaBaseDados(ambiente_->raiz() + QStringLiteral("/bd"));
    }
    // The controller goes before the panels its clients speak to, and the database is closed
    // before its folder setting and the environment are undone.
    void cleanup() {
        c_.reset();
        a_.reset();
        b_.reset();
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        ambiente_.reset();
    }

    // --- fingerprints ------------------------------------------------------------------

    void textoDaFingerprint_data() {
        QTest::addColumn<QList<CanalListagem>>("canais");
        QTest::addColumn<QList<FilmeListagem>>("filmes");
        QTest::addColumn<QList<SerieListagem>>("series");
        QTest::addColumn<QList<std::optional<QString>>>("identidades");
        QTest::addColumn<QString>("esperado");
        const QList<CanalListagem> dois{canal(10), canal(11)};
        QTest::newRow("sem identidade") << dois << QList<FilmeListagem>{} << QList<SerieListagem>{serie(7)}
                                        << QList<std::optional<QString>>{} << QStringLiteral("2:0:1:21:0:7");
        QTest::newRow("uma identidade")
            << dois << QList<FilmeListagem>{} << QList<SerieListagem>{serie(7)}
            << QList<std::optional<QString>>{QStringLiteral("D")} << QStringLiteral("2:0:1:21:0:7:D");
        // Sources without an identity leave no gap: of four entries only E and F are written,
        // joined by a comma.
        QTest::newRow("ausentes saltadas")
            << QList<CanalListagem>{} << QList<FilmeListagem>{filme(5, QStringLiteral("x"))}
            << QList<SerieListagem>{}
            << QList<std::optional<QString>>{std::nullopt, QStringLiteral("E"), std::nullopt,
                                             QStringLiteral("F")}
            << QStringLiteral("0:1:0:0:5:0:E,F");
        // When no identity is left the text ends after the last sum, without a closing colon,
        // exactly as with an empty list.
        QTest::newRow("só ausentes") << QList<CanalListagem>{} << QList<FilmeListagem>{}
                                     << QList<SerieListagem>{} << QList<std::optional<QString>>{std::nullopt}
                                     << QStringLiteral("0:0:0:0:0:0");
        // The sum must wrap around and not overflow: the largest value plus 1 is the smallest, and
        // one more gives the smallest plus 1.
        constexpr qint64 maximo = std::numeric_limits<qint64>::max();
        QTest::newRow("soma que dá a volta")
            << QList<CanalListagem>{canal(maximo), canal(2)} << QList<FilmeListagem>{}
            << QList<SerieListagem>{} << QList<std::optional<QString>>{}
            << QStringLiteral("2:0:0:%1:0:0").arg(std::numeric_limits<qint64>::min() + 1);
    }
    void textoDaFingerprint() {
        QFETCH(QList<CanalListagem>, canais);
        QFETCH(QList<FilmeListagem>, filmes);
        QFETCH(QList<SerieListagem>, series);
        QFETCH(QList<std::optional<QString>>, identidades);
        QFETCH(QString, esperado);
        QCOMPARE(textoFingerprint(canais, filmes, series, identidades), esperado);
    }

    // Follows one pair of listings through the whole fingerprint: the text for the catalogue, the
    // text for each source, and which of them change with order, ids, counts and password.
    void fingerprintDoCatalogo() {
        const QString a = QStringLiteral("a");
        const QString b = QStringLiteral("b");
        auto listagem = [](QString id, QList<CanalListagem> canais, QList<FilmeListagem> filmes) {
            return std::make_shared<const ListagemFonte>(id, canais, QList<CategoriaListagem>{}, filmes);
        };
        // Inserted with b before a, so the order of the identities in the text has to come from
        // sorting by id and not from insertion.
        ClientesPorFonte clientes;
        clientes.insert(b, std::make_shared<ClienteXtream>(QStringLiteral("http://b.test"),
                                                           QStringLiteral("u"), QStringLiteral("p")));
        clientes.insert(a, std::make_shared<ClienteXtream>(QStringLiteral("http://a.test"),
                                                           QStringLiteral("u"), QStringLiteral("p")));
        // This client has no listing among those given, yet its digest must be in the catalogue's
        // text. It gets no line of its own among the fingerprints by source.
        clientes.insert(QStringLiteral("oculta"),
                        std::make_shared<ClienteXtream>(QStringLiteral("http://h.test"), QStringLiteral("u"),
                                                        QStringLiteral("p")));
        const auto la = listagem(a, {canal(10, a), canal(11, a)},
                                 {filme(5, QStringLiteral("Um"), a), filme(6, QStringLiteral("Dois"), a)});
        const auto lb = listagem(b, {canal(3, b)}, {});
        // Three channels with ids 10, 11 and 3 sum to 24, and two films with ids 5 and 6 sum to
        // 11. With no series the text begins "3:2:0:24:11:0".
        const ParFingerprint par = fingerprintCatalogo({la, lb}, clientes);
        // Keyed digests: a plain hash of host, user and password (the first two
        // stored in clear elsewhere) would let a short password be found offline.
        const QString da = resumo(QStringLiteral("http://a.test|u|p"));
        const QString db = resumo(QStringLiteral("http://b.test|u|p"));
        const QString dh = resumo(QStringLiteral("http://h.test|u|p"));
        // A digest of 32 bytes written as 64 hex characters. The next check shows it is not the
        // plain hash of the same text.
        QCOMPARE(da.size(), 64);
        QVERIFY(da != sha(QStringLiteral("http://a.test|u|p")));
        // Every client's identity, hidden ones too, by ascending source id; no secret in the text.
        QCOMPARE(par.fingerprint, QStringLiteral("3:2:0:24:11:0:%1,%2,%3").arg(da, db, dh));
        QVERIFY(!par.fingerprint.contains(QStringLiteral("p|")));
        QCOMPARE(par.fingerprintsPorFonte, (FingerprintsPorFonte{{a, QStringLiteral("2:2:0:21:11:0:") + da},
                                                                 {b, QStringLiteral("1:0:0:3:0:0:") + db}}));
        // The function for a single listing must give the same text as the entry in the pair,
        // since the two are compared with each other.
        QCOMPARE(fingerprintListagem(*la, clientes.value(a).get()), par.fingerprintsPorFonte[0].second);
        // Without a client there is no identity to add, so only counts and sums remain.
        QCOMPARE(fingerprintListagem(*lb, nullptr), QStringLiteral("1:0:0:3:0:0"));

        // Order does not count; an added entry, a changed id or a changed password does.
        const auto invertida =
            listagem(a, {canal(11, a), canal(10, a)},
                     {filme(6, QStringLiteral("Dois"), a), filme(5, QStringLiteral("Um"), a)});
        QCOMPARE(fingerprintCatalogo({invertida, lb}, clientes), par);
        // Id 12 in place of 11 leaves the count at two, but the sum goes from 21 to 22.
        const auto outroId =
            listagem(a, {canal(10, a), canal(12, a)},
                     {filme(5, QStringLiteral("Um"), a), filme(6, QStringLiteral("Dois"), a)});
        QVERIFY(fingerprintCatalogo({outroId, lb}, clientes).fingerprint != par.fingerprint);
        // A channel with id 0 leaves the sum at 3, so here only the count, which goes from 1 to 2,
        // gives the change away. This is why both are in the text.
        const auto mais = listagem(b, {canal(3, b), canal(0, b)}, {});
        QVERIFY(fingerprintCatalogo({la, mais}, clientes).fingerprintsPorFonte[1] !=
                par.fingerprintsPorFonte[1]);
        // Only b's password differs, so b's entry and the catalogue's text change while a's entry
        // stays equal. That is what lets a change be traced to one source.
        ClientesPorFonte outraSenha = clientes;
        outraSenha.insert(b, std::make_shared<ClienteXtream>(QStringLiteral("http://b.test"),
                                                             QStringLiteral("u"), QStringLiteral("q")));
        const ParFingerprint comOutra = fingerprintCatalogo({la, lb}, outraSenha);
        QVERIFY(comOutra.fingerprint != par.fingerprint);
        QCOMPARE(comOutra.fingerprintsPorFonte[0], par.fingerprintsPorFonte[0]);
        QVERIFY(comOutra.fingerprintsPorFonte[1] != par.fingerprintsPorFonte[1]);
    }

    // Without the sealing key there is no digest of a source's identity: no
    // plain hash stands in (it would let a short password be found offline),
    // the fingerprints are empty and say they cannot tell a change, and the
    // line says why.
    void semChaveDeSelagemNaoHaDigest() {
        const QString a = QStringLiteral("a");
        ClientesPorFonte clientes;
        clientes.insert(a, std::make_shared<ClienteXtream>(QStringLiteral("http://a.test"), QStringLiteral("u"),
                                                           QStringLiteral("p")));
        const auto la = std::make_shared<const ListagemFonte>(a, QList<CanalListagem>{canal(10, a)},
                                                              QList<CategoriaListagem>{}, QList<FilmeListagem>{});
        // Checked first with the key in place, so the failure below can only come from the damaged
        // key file.
        QVERIFY(fingerprintCatalogo({la}, clientes).verificavel());
        // A key file that is there but damaged: nothing keyed can be made, and it is never replaced.
        const QString chave = ProtecaoDados::global().ficheiroChave();
        const QString guardada = chave + QStringLiteral(".guardada");
        // QFile::rename does not replace an existing file, so a leftover copy would make the next
        // step fail.
        QFile::remove(guardada);
        QVERIFY(QFile::rename(chave, guardada));
        // Puts the key back when the test ends. A failed check returns early from the function,
        // and the destructor still runs then, so the real key returns in either case.
        struct Repor {
            QString chave, guardada;
            ~Repor() {
                // The damaged file has to go first, since the rename would not overwrite it.
                QFile::remove(chave);
                QFile::rename(guardada, chave);
            }
        } repor{chave, guardada};
        QFile danificada(chave);
        QVERIFY(danificada.open(QIODevice::WriteOnly));
        danificada.write("curta");
        danificada.close();

        // One announcement covers one message, so it is repeated before the second call that has
        // to print the line.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: sem a chave de selagem")));
        const ParFingerprint par = fingerprintCatalogo({la}, clientes);
        QVERIFY2(!par.fingerprint.contains(sha(QStringLiteral("http://a.test|u|p"))), qPrintable(par.fingerprint));
        QVERIFY(par.fingerprint.isEmpty());
        // The source keeps its place in the list with an empty text, so the entries still line up
        // with the listings.
        QCOMPARE(par.fingerprintsPorFonte, (FingerprintsPorFonte{{a, QString()}}));
        QVERIFY(!par.verificavel());
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: sem a chave de selagem")));
        QCOMPARE(fingerprintListagem(*la, clientes.value(a).get()), QString());
        // A listing without a client carries no identity and needs no key.
        QCOMPARE(fingerprintListagem(*la, nullptr), QStringLiteral("1:0:0:10:0:0"));
    }

    // What counts as a change of sources is how they are reached, not how they are shown: order
    // and name do not matter, while an added source, another password or another list address do.
    void fontesMudaramCompara_data() {
        QTest::addColumn<QList<Fonte>>("antes");
        QTest::addColumn<QList<Fonte>>("depois");
        QTest::addColumn<bool>("mudaram");
        const Fonte a = fonte(QStringLiteral("a"), QStringLiteral("http://a.test"));
        const Fonte b = fonte(QStringLiteral("b"), QStringLiteral("http://b.test"));
        QTest::newRow("outra ordem") << QList<Fonte>{a, b} << QList<Fonte>{b, a} << false;
        // Spaces around the host, upper-case letters and closing slashes are ignored, so an
        // address typed again in another way does not force a reload.
        QTest::newRow("maiúsculas e barras")
            << QList<Fonte>{a}
            << QList<Fonte>{fonte(QStringLiteral("a"), QStringLiteral(" HTTP://A.test// "))} << false;
        // The lambda is called on the spot to change the name on a copy, which leaves the shared
        // `a` untouched for the rows below.
        QTest::newRow("outro nome") << QList<Fonte>{a} << QList<Fonte>{[a] {
            Fonte f = a;
            f.nome = QStringLiteral("X");
            return f;
        }()} << false;
        QTest::newRow("outra senha") << QList<Fonte>{a, b}
                                     << QList<Fonte>{a, fonte(QStringLiteral("b"),
                                                              QStringLiteral("http://b.test"),
                                                              QStringLiteral("q"))}
                                     << true;
        QTest::newRow("mais uma") << QList<Fonte>{a} << QList<Fonte>{a, b} << true;
        QTest::newRow("outra lista m3u")
            << QList<Fonte>{fonte(QStringLiteral("m"), {}, {}, QStringLiteral("http://l/1.m3u"))}
            << QList<Fonte>{fonte(QStringLiteral("m"), {}, {}, QStringLiteral("http://l/2.m3u"))} << true;
    }
    void fontesMudaramCompara() {
        QFETCH(QList<Fonte>, antes);
        QFETCH(QList<Fonte>, depois);
        QFETCH(bool, mudaram);
        QCOMPARE(fontesMudaram(antes, depois), mudaram);
    }

    // The controller's clients are turned back into source records, so they can be compared with
    // the saved ones by fontesMudaram.
    void fontesLigadasDoControlador() {
        ControladorCatalogo c;
        AcessoPartesCatalogo::fontes(c).juntarCliente(
            QStringLiteral("p"), std::make_shared<ClienteXtream>(QStringLiteral("http://p.test"),
                                                                 QStringLiteral("u"), QStringLiteral("s")));
        AcessoPartesCatalogo::fontes(c).nomear(QStringLiteral("p"), QStringLiteral("Painel"));
        AcessoPartesCatalogo::fontes(c).juntarCliente(
            QStringLiteral("m"),
            criarClienteFonte(fonte(QStringLiteral("m"), {}, {}, QStringLiteral("http://l/x.m3u"))));
        // The records come in the order the clients were joined, p before m, and not sorted by id.
        const QList<Fonte> fontes = c.fontes().comoFontes();
        QCOMPARE(fontes.size(), 2);
        QCOMPARE(fontes[0],
                 (Fonte{QStringLiteral("p"), QStringLiteral("Painel"), QStringLiteral("http://p.test"),
                        QStringLiteral("u"), QStringLiteral("s"), std::nullopt, false}));
        // A list source comes back with host, user and password empty and only its m3u address
        // filled.
        QCOMPARE(fontes[1], (Fonte{QStringLiteral("m"),
                                   QStringLiteral("Fonte"),
                                   {},
                                   {},
                                   {},
                                   QStringLiteral("http://l/x.m3u"),
                                   false}));
        // The round trip must not invent a difference, or every comparison with the connected
        // sources would report a change.
        QVERIFY(!fontesMudaram(fontes, fontes));
    }

    // --- the patch -------------------------------------------------------------------------

    void listagemVaziaERecusada() {
        carregarAB();
        const ListaTitulos antes = c_->titulosCatalogo();
        const int revisao = c_->revisao();
        int avisos = 0;
        connect(c_.get(), &ControladorCatalogo::mudou, this, [&avisos] { ++avisos; });
        const auto vazia = std::make_shared<const ListagemFonte>(QStringLiteral("b"));
        QVERIFY(!aguardar(c_->aplicarPatchFonte(QStringLiteral("b"), listagensDe(*c_), vazia, nullptr)));
        QCOMPARE(c_->titulosCatalogo(), antes);
        QCOMPARE(c_->revisao(), revisao);
        // The refusal still sends one notification, though neither the list nor the revision
        // changed.
        QCOMPARE(avisos, 1);

        // The same empty listing for a source that listed nothing is applied.
        const auto semNada = std::make_shared<const ListagemFonte>(QStringLiteral("c"));
        // Source c had nothing before, so nothing can be lost and the empty listing is taken. It
        // counts as a third listing but adds no title.
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("c"), listagensDe(*c_), semNada, nullptr)));
        QCOMPARE(c_->gravacoes().idsListagens().size(), 3);
        QCOMPARE(c_->titulosCatalogo()->size(), antes->size());
    }

    // Switching b off must remove what came only from b, rebuild the shared works from a alone and
    // leave a's own works as the same objects. Two shared works also show when enriched details
    // survive: one has a valid stored resolution, the other has not.
    void desligarUmaFonte() {
        carregarAB();
        const QHash<QString, TituloPtr> antes = porId(*c_);
        const ListaCanais canaisAntes = c_->listaCanais();
        // Held in a variable because `la` refers into it; the list returned by listagensDe is gone
        // at the end of this statement.
        const ListagemFontePtr pa = listagensDe(*c_)[0];
        const ListagemFonte &la = *pa;
        // A work both sources list, enriched meanwhile, whose resolution holds.
        const GrupoFilmes &comum = la.gruposFilmes().grupos().front();
        const TituloPtr partilhado = comChave(*c_, comum.chave);
        QVERIFY(partilhado);
        QCOMPARE(partilhado->sources, 2);
        AlteracaoTitulo enriquecer;
        enriquecer.synopsis = QStringLiteral("detalhes do TMDB");
        enriquecer.tmdbId = 4242;
        // Stands for a title enriched after the load. The copy keeps the id, by which the stored
        // resolution is found below.
        c_->substituirTitulo(partilhado->copiarCom(enriquecer));
        // A second shared work whose stored resolution is for another signature.
        const GrupoFilmes &outro = la.gruposFilmes().grupos()[1];
        const TituloPtr semResolucao = comChave(*c_, outro.chave);
        c_->substituirTitulo(semResolucao->copiarCom(enriquecer));
        QHash<QString, LinhaResolucao> linhas;
        // The signature equals that of a's group and there are no failed attempts, so the
        // resolution holds and the details may be carried over to the rebuilt title.
        linhas.insert(partilhado->id, LinhaResolucao{assinaturaGrupo(comum), 0, 4242, std::nullopt});
        linhas.insert(semResolucao->id,
                      LinhaResolucao{QStringLiteral("outra::1999::"), 0, 4242, std::nullopt});
        // The key the patch reads under: the sources that stay.
        auto bd = aguardar(abrirBaseDados());
        // Written under "a" and not "a+b": the account key follows the sources that remain, and
        // the patch reads the resolutions under that key.
        aguardar(gravarResolucoes(bd, QStringLiteral("a"), linhas));

        MapaClientes soA;
        soA.inserir(QStringLiteral("a"), c_->clientes().valor(QStringLiteral("a")));
        // The controller has to know its remaining sources before the patch, because the patch
        // takes the account key from them.
        c_->definirFontes(soA, c_->nomesFontes());
        // A null listing means that the source leaves, unlike an empty one, which is refused when
        // the source had entries.
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("b"), listagensDe(*c_), nullptr, nullptr)));

        QCOMPARE(c_->gravacoes().idsListagens().size(), 1);
        // Channels of b are gone: regrouped.
        QVERIFY(c_->listaCanais() != canaisAntes);
        QVERIFY(!c_->listaCanais()->empty());
        for (const CanalPtr &canal : *c_->listaCanais()) {
            for (const VarianteCanal &v : canal->variantes) {
                QVERIFY(!v.url.texto().startsWith(b_->base()));
            }
        }
        for (const TituloPtr &t : *c_->titulosCatalogo()) {
            // No trace of b may be left in a title's origins or in its series sources, and the ids
            // must no longer be built from b.
            QVERIFY2(!t->fontesOrigem.contains(QStringLiteral("b")) &&
                         !t->seriesFontes().contains(QStringLiteral("b")),
                     qPrintable(t->id));
            QVERIFY(!t->id.startsWith(QStringLiteral("xmb:")) && !t->id.startsWith(QStringLiteral("xsb:")));
        }
        // Works only a listed are the very same objects; shared ones are rebuilt from a alone.
        const TituloPtr depois = comChave(*c_, comum.chave);
        // The id came from a, so the rebuilt work keeps it, and whatever refers to the title by id
        // still finds it.
        QCOMPARE(depois->id, partilhado->id);
        QCOMPARE(depois->sources, 1);
        QCOMPARE(depois->synopsis, QStringLiteral("detalhes do TMDB"));
        const TituloPtr nu = comChave(*c_, outro.chave);
        QCOMPARE(nu->sources, 1);
        // Its stored resolution was made for another signature, so the details are not trusted and
        // the title comes back plain.
        QVERIFY(nu->synopsis != QStringLiteral("detalhes do TMDB"));
        int mesmos = 0;
        for (const TituloPtr &t : *c_->titulosCatalogo()) {
            // Compares objects and not contents. Each one left untouched must be a work with a
            // single source, since the shared ones had to be rebuilt.
            if (antes.value(t->id) == t) {
                ++mesmos;
                QCOMPARE(t->sources, 1);
            }
        }
        QCOMPARE(mesmos, 22 + 2); // a's own films and series
        // Exactly a's whole listing is left: 30 films and 10 series out of the 64 titles that a
        // and b made together.
        QCOMPARE(static_cast<int>(c_->titulosCatalogo()->size()), 30 + 10);
    }

    // A patch whose refinement pass is still to run leaves the stored snapshot
    // as it was: saved complete with the new fingerprints, it would tell the
    // next start that nothing changed, and the patched works would never be
    // refined. The pass saves it (incomplete first, complete at its end).
    void patchNaoDaOSnapshotPorAfinado() {
        carregarAB();
        // The snapshot is written in the background, so reading it before this wait could find an
        // older one or none.
        aguardar(AcessoPartesCatalogo::gravacoes(*c_).aguardarSnapshots());
        const CredenciaisFontes credenciais = c_->fontes().credenciais();
        LeituraSnapshot leitura;
        leitura.credenciais = credenciais;
        const SnapshotPtr antes = aguardar(lerSnapshot(QStringLiteral("a+b"), leitura));
        QVERIFY(antes && antes->completo);

        QList<PedidoAfinacao> passagens;
        // Only records the requests and never runs a pass, which holds the catalogue in the state
        // under test: patched, with its refinement still to come.
        c_->definirAfinador([&passagens](const PedidoAfinacao &p) { passagens.push_back(p); });
        OpcoesClienteTmdb ot;
        ot.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"),
                                           QStringLiteral("http://127.0.0.1:9/3/")};
        const auto tmdb = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), ot);
        // The patch asks for a pass only with a configured client. Without this the rest would be
        // testing the other case.
        QVERIFY(tmdb->configurado());
        const ListagemFontePtr pa = listagensDe(*c_)[0];
        const ListagemFonte &la = *pa;
        const QString chave = la.gruposFilmes().grupos().back().chave;
        // A new stream id: the fingerprints change.
        const auto nova = comFilmesMudados(
            la, [&chave](MapaGrupos<GrupoFilmes> &g) { g.procurar(chave)->entradas[0].streamId += 1000; });
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("a"), listagensDe(*c_), nova, tmdb)));
        QCOMPARE(passagens.size(), 1);
        QVERIFY(passagens[0].fingerprints.fingerprint != antes->fingerprint);
        aguardar(AcessoPartesCatalogo::gravacoes(*c_).aguardarSnapshots());
        const SnapshotPtr depois = aguardar(lerSnapshot(QStringLiteral("a+b"), leitura));
        QVERIFY(depois);
        QCOMPARE(depois->fingerprint, antes->fingerprint);
        QCOMPARE(depois->fingerprintsPorFonte, antes->fingerprintsPorFonte);
        // An equal save time shows that the snapshot was not written again at all, even with the
        // old fingerprints.
        QCOMPARE(depois->savedAt, antes->savedAt);

        // Without TMDB there is no pass: the patched catalogue is finished and saved as such.
        const auto outra = comFilmesMudados(
            *listagensDe(*c_)[0], [&chave](MapaGrupos<GrupoFilmes> &g) { g.procurar(chave)->entradas[0].streamId += 1000; });
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("a"), listagensDe(*c_), outra, nullptr)));
        // Still the one pass from before: with no client the second patch asked for none.
        QCOMPARE(passagens.size(), 1);
        aguardar(AcessoPartesCatalogo::gravacoes(*c_).aguardarSnapshots());
        const SnapshotPtr semPassagem = aguardar(lerSnapshot(QStringLiteral("a+b"), leitura));
        QVERIFY(semPassagem && semPassagem->completo);
        // The saved fingerprint is the one the catalogue has now, so the next start can tell that
        // nothing has changed since.
        QCOMPARE(semPassagem->fingerprint, c_->fingerprintsCatalogo().fingerprint);
        QVERIFY(semPassagem->fingerprint != antes->fingerprint);
    }

    void chaveDaContaSegueAsFontes() {
        // After a source is switched off the catalogue belongs to the new set of
        // sources: later saves of the snapshot go under its key.
        carregarAB();
        // The key is made of the source ids joined with "+".
        QCOMPARE(c_->carga().chaveConta, QStringLiteral("a+b"));
        MapaClientes soA;
        soA.inserir(QStringLiteral("a"), c_->clientes().valor(QStringLiteral("a")));
        c_->definirFontes(soA, c_->nomesFontes());
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("b"), listagensDe(*c_), nullptr, nullptr)));
        QCOMPARE(c_->carga().chaveConta, QStringLiteral("a"));
    }

    // The new panel shares the common works with a and b, so a patch that adds it must both extend
    // existing titles and append new ones.
    void juntarUmaFonte() {
        carregarAB();
        PainelFalso c(QStringLiteral("C"), pequeno(QStringLiteral("C")));
        const ListagemFontePtr lc = listagemDe(QStringLiteral("c"), c);
        QVERIFY(lc);
        const QHash<QString, TituloPtr> antes = porId(*c_);
        const TituloPtr comum = comChave(*c_, lc->gruposFilmes().grupos().front().chave);
        QCOMPARE(comum->sources, 2);
        // The client is joined before the patch, so the fingerprints and the account key already
        // count c.
        AcessoPartesCatalogo::fontes(*c_).juntarCliente(
            QStringLiteral("c"), fontesDe({{QStringLiteral("c"), &c}}).front().cliente);
        const int geracao = c_->geracao();
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("c"), listagensDe(*c_), lc, nullptr)));
        // The install supersedes work begun before it: that work stops at its next check.
        QVERIFY(!ControladorCatalogo::segueGeracao(c_.get(), geracao));
        QCOMPARE(c_->gravacoes().idsListagens().size(), 3);
        // The very object handed to the patch comes back, not a copy.
        QCOMPARE(aguardar(c_->listagemDaFonte(QStringLiteral("c"))), lc);
        const TituloPtr depois = comChave(*c_, comum->chaveDedupe.value());
        QCOMPARE(depois->id, comum->id);
        QCOMPARE(depois->sources, 3);
        // Only c's own 22 films and 2 series are added. The 8 common films and 8 common series go
        // from two sources to three without adding titles.
        QCOMPARE(static_cast<int>(c_->titulosCatalogo()->size()), antes.size() + 22 + 2);
        QCOMPARE(c_->carga().chaveConta, QStringLiteral("a+b+c"));
    }

    // A changed rating on one of a's own films must rebuild that film and nothing else.
    void soMudaOQueMudou() {
        carregarAB();
        const QHash<QString, TituloPtr> antes = porId(*c_);
        const ListaCanais canaisAntes = c_->listaCanais();
        const ListagemFontePtr pa = listagensDe(*c_)[0];
        const ListagemFonte &la = *pa;
        const QString chave = la.gruposFilmes().grupos().back().chave;
        const auto nova = comFilmesMudados(
            la, [&chave](MapaGrupos<GrupoFilmes> &g) { g.procurar(chave)->entradas[0].rating = 9.5; });
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("a"), listagensDe(*c_), nova, nullptr)));
        // The same list object: with no channel changed, the channels are not grouped again.
        QCOMPARE(c_->listaCanais(), canaisAntes);
        QCOMPARE(c_->titulosCatalogo()->size(), static_cast<std::size_t>(antes.size()));
        for (const TituloPtr &t : *c_->titulosCatalogo()) {
            if (t->chaveDedupe == chave) {
                // The changed film has to be a new object, because others may still hold the old
                // one and titles are not edited in place.
                QVERIFY(antes.value(t->id) != t);
                QCOMPARE(t->rating, 9.5);
            } else {
                QVERIFY2(antes.value(t->id) == t, qPrintable(t->id));
            }
        }
    }

    // Two patches are started one after the other without waiting. The second must not begin from
    // the state before the first, or it would undo its change.
    void patchesSeguidosCorremPorOrdem() {
        carregarAB();
        const ListagemFontePtr pa = listagensDe(*c_)[0];
        const ListagemFonte &la = *pa;
        const QString primeira = la.gruposFilmes().grupos().back().chave;
        // The last two groups are both films of a's own, so b's patch has no reason to touch
        // either of them.
        const QString segunda = la.gruposFilmes().grupos()[la.gruposFilmes().grupos().size() - 2].chave;
        const auto um = comFilmesMudados(
            la, [&](MapaGrupos<GrupoFilmes> &g) { g.procurar(primeira)->entradas[0].rating = 1.5; });
        const auto dois = comFilmesMudados(la, [&](MapaGrupos<GrupoFilmes> &g) {
            g.procurar(primeira)->entradas[0].rating = 1.5;
            g.procurar(segunda)->entradas[0].rating = 2.5;
        });
        // Taken once and given to both patches, so for the second one a's entry is out of date on
        // purpose.
        const QList<ListagemFontePtr> listagens = listagensDe(*c_);
        auto t1 = c_->aplicarPatchFonte(QStringLiteral("a"), listagens, um, nullptr);
        // The second is given the listings from before the first: it reads a's
        // listing as the catalogue knows it once the first has applied.
        auto t2 = c_->aplicarPatchFonte(QStringLiteral("b"), listagens, listagens[1], nullptr);
        const TituloPtr antesSegunda = comChave(*c_, segunda);
        QVERIFY(aguardar(std::move(t1)));
        const ListaTitulos depoisDoPrimeiro = c_->titulosCatalogo();
        QCOMPARE(comChave(*c_, primeira)->rating, 1.5);
        QVERIFY(aguardar(std::move(t2)));
        // The second patch did install a list of its own, so the rating that is still 1.5 below
        // shows it was built on the first one's result.
        QVERIFY(c_->titulosCatalogo() != depoisDoPrimeiro);
        QCOMPARE(comChave(*c_, primeira)->rating, 1.5);
        // The catalogue still knows a's listing as the one the first patch brought, not the older
        // one handed to the second.
        QCOMPARE(aguardar(c_->listagemDaFonte(QStringLiteral("a"))), um);
        QCOMPARE(comChave(*c_, segunda), antesSegunda);
        // Then a patch with a's second change builds on the first.
        QVERIFY(aguardar(c_->aplicarPatchFonte(QStringLiteral("a"), listagensDe(*c_), dois, nullptr)));
        QCOMPARE(comChave(*c_, segunda)->rating, 2.5);
    }

    // A patch computes away from the catalogue and checks its generation before it installs. Here
    // a load takes a newer one in between, so the result must be thrown away and the patch must
    // answer false.
    void cargaDuranteOPatchGanha() {
        RelogioComGatilho relogio;
        carregarAB(&relogio);
        const ListaTitulos antes = c_->titulosCatalogo();
        const int revisao = c_->revisao();
        const ListagemFontePtr pa = listagensDe(*c_)[0];
        const ListagemFonte &la = *pa;
        const QString chave = la.gruposFilmes().grupos().back().chave;
        const auto nova = comFilmesMudados(
            la, [&chave](MapaGrupos<GrupoFilmes> &g) { g.procurar(chave)->entradas[0].rating = 7.0; });
        // A load takes a generation once the patch is computing.
        bool cargaIniciada = false;
        // Set just before the patch starts, after the listing was prepared, so no earlier clock
        // read uses up the trigger.
        relogio.aoLer = [this, &cargaIniciada] {
            c_->novaGeracao();
            cargaIniciada = true;
        };
        auto patch = c_->aplicarPatchFonte(QStringLiteral("a"), listagensDe(*c_), nova, nullptr);
        QVERIFY(!aguardar(std::move(patch)));
        // Makes sure the load did step in, since a patch refused for another reason would pass the
        // check above too.
        QVERIFY(cargaIniciada);
        QCOMPARE(c_->titulosCatalogo(), antes);
        QCOMPARE(c_->revisao(), revisao);
    }

    // Three lists meet here: `copia` is what the patch started from, `atual` is what the catalogue
    // holds when it finishes, and `calculados` is what the patch made. A title whose object
    // differs between the first two was changed by other work meanwhile, and that change must not
    // be lost.
    void reconciliacaoGuardaOQueOutroTrabalhoMudou() {
        auto titulo = [](QString id, QString chave, QString sinopse = {}) {
            auto t = std::make_shared<Titulo>();
            t->id = std::move(id);
            t->chaveDedupe = std::move(chave);
            t->synopsis = std::move(sinopse);
            return TituloPtr(t);
        };
        const TituloPtr x = titulo(QStringLiteral("x"), QStringLiteral("k1"));
        const TituloPtr y = titulo(QStringLiteral("y"), QStringLiteral("k2"));
        const TituloPtr z = titulo(QStringLiteral("z"), QStringLiteral("k3"));
        const std::vector<TituloPtr> copia{x, y, z};
        const TituloPtr xEnriquecido =
            titulo(QStringLiteral("x"), QStringLiteral("k1"), QStringLiteral("rico"));
        const TituloPtr yEnriquecido =
            titulo(QStringLiteral("y"), QStringLiteral("k2"), QStringLiteral("rico"));
        const std::vector<TituloPtr> atual{xEnriquecido, yEnriquecido, z};
        // The patch kept x, rebuilt y with new sources and rebuilt z.
        auto yNovo = std::make_shared<Titulo>(*y);
        yNovo->fontesOrigem = {QStringLiteral("a")};
        const TituloPtr zNovo = titulo(QStringLiteral("z"), QStringLiteral("k3"), QStringLiteral("novo"));
        const std::vector<TituloPtr> calculados{x, yNovo, zNovo};
        const std::vector<TituloPtr> r = reconciliarTitulos(calculados, copia, atual);
        QCOMPARE(r.size(), 3u);
        // The patch left x as it was, so the enriched object now in the catalogue is taken whole.
        QCOMPARE(r[0], xEnriquecido);
        // Both sides changed y, so the result joins them: the synopsis from the catalogue and the
        // sources from the patch.
        QCOMPARE(r[1]->synopsis, QStringLiteral("rico"));
        QCOMPARE(r[1]->fontesOrigem, QStringList{QStringLiteral("a")});
        // Nobody else touched z, so the patch's version stands as it is.
        QCOMPARE(r[2], zNovo);
        // When the catalogue did not move during the patch, the computed titles come back as the
        // same objects.
        QCOMPARE(reconciliarTitulos(calculados, copia, copia), calculados);
    }

    // A stored resolution can be reused when its signature matches and it is not due for another
    // try. One failure a second ago is due at once, three failures start a pause, and after
    // 90,000,000 ms, which is 25 hours, that pause is over.
    void reaproveitamentoPelaResolucao_data() {
        QTest::addColumn<int>("tentativas");
        QTest::addColumn<qint64>("haMs");
        QTest::addColumn<QString>("assinatura");
        QTest::addColumn<bool>("valida");
        QTest::newRow("sem falhas") << 0 << qint64(0) << QStringLiteral("s") << true;
        QTest::newRow("outra assinatura") << 0 << qint64(0) << QStringLiteral("t") << false;
        QTest::newRow("uma falha") << 1 << qint64(1000) << QStringLiteral("s") << false;
        QTest::newRow("em pausa") << 3 << qint64(1000) << QStringLiteral("s") << true;
        QTest::newRow("pausa acabou") << 3 << qint64(90'000'000) << QStringLiteral("s") << false;
    }
    void reaproveitamentoPelaResolucao() {
        QFETCH(int, tentativas);
        QFETCH(qint64, haMs);
        QFETCH(QString, assinatura);
        QFETCH(bool, valida);
        const qint64 agora = 1'000'000'000;
        // A row without failures has no time of a last attempt, so that field is filled only when
        // there were attempts.
        const LinhaResolucao linha{QStringLiteral("s"), tentativas, std::nullopt,
                                   tentativas ? std::optional<qint64>(agora - haMs) : std::nullopt};
        QCOMPARE(resolucaoValida(linha, assinatura, agora), valida);
        // With no stored row there is nothing to reuse, whatever the signature.
        QVERIFY(!resolucaoValida(std::nullopt, assinatura, agora));
    }
};

QTEST_GUILESS_MAIN(TestePatchFonte)
#include "teste_patch_fonte.moc"
