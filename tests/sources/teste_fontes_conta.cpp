// The device's source list (sealed secrets, the older single-panel keys) and
// the panels' account state kept between loads.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "utilitarios_teste.h"

#include "platform/protecao_dados.h"
#include "sources/conta/estado_conta_painel.h"
#include "sources/conta/repositorio_fontes.h"
#include "sources/xtream/leitores_painel.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;
using zuna::teste::RelogioTeste;

namespace {

// Exercises the stored source list and the panels' account state against a temporary preference
// store. Most tests write sources or raw JSON, wait for the repository or account call with
// aguardar, then check both the typed result and the text left in the store. Reopening the store
// plays the part of a restart, and a second ProtecaoDados with another key file plays the part of
// a lost key. The last tests cover the saved account text, the expiry map kept between loads, and
// the rule for when validities are reported, which runs on a clock moved by hand.
Fonte fontePainel(const QString &id, const QString &password) {
    Fonte f;
    f.id = id;
    f.nome = QStringLiteral("Painel ") + id;
    f.host = QStringLiteral("http://painel.exemplo:8080");
    f.username = QStringLiteral("ana");
    f.password = password;
    return f;
}

// Reads the raw list past the repository, so sealed values stay visible as stored. The list must
// exist and be JSON: value() throws when the key is absent, and parse() throws on malformed text.
nlohmann::json guardado(ArmazemPreferencias &a) {
    return nlohmann::json::parse(a.lerTexto(QLatin1String(chavesFontes::listas)).value().toStdString());
}

// The expiry is given in seconds since the epoch, while the expiry map in the store holds
// milliseconds. Passing nullopt leaves expiraEm unset, which stands for an account without an
// expiry date.
InfoContaPainel info(const QString &estado, std::optional<qint64> expiraSegundos) {
    InfoContaPainel i;
    i.autorizada = true;
    i.estado = estado;
    if (expiraSegundos) {
        i.expiraEm = QDateTime::fromSecsSinceEpoch(*expiraSegundos);
    }
    return i;
}

// JSON written with single quotes, so it reads inside test macros.
QString aspas(const char *texto) {
    // Replaces every single quote, so {'a':1} becomes {"a":1}. The text passed in therefore cannot
    // hold an apostrophe of its own.
    return QString::fromUtf8(texto).replace(QLatin1Char('\''), QLatin1Char('"'));
}

// Every file under `pasta`, at any depth, read whole and joined.
QByteArray tudoGuardadoSob(const QString &pasta) {
    // Searching the raw bytes of all files, hidden ones too, finds a secret left in a side file
    // that the store's own API would not show. A file that does not open is skipped silently, so a
    // "not found" result means something only beside a check that the same scan does find known
    // text.
    QByteArray tudo;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile ficheiro(it.next());
        if (ficheiro.open(QIODevice::ReadOnly)) {
            tudo += ficheiro.readAll();
        }
    }
    return tudo;
}

} // namespace

// The class has no data members: each slot builds its store, keys and clock locally, so the tests
// do not depend on their order. Qt Test pairs a slot with its _data slot by name, so the two must
// be renamed together.
class TesteFontesConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gravarSelaSegredosELerDevolveOsMesmos() {
        AmbienteTeste ambiente;
        ProtecaoDados protecao(ambiente.raiz() + QStringLiteral("/chave.bin"));
        RepositorioFontes repositorio(ambiente.armazem(), &protecao);
        Fonte m3u = fontePainel(QStringLiteral("b"), QStringLiteral("x"));
        // The URL carries a password of its own, different from those in the password fields, so
        // the two searches below tell which secret leaked.
        m3u.m3uUrl = QStringLiteral("http://lista.exemplo/get.php?username=ana&password=segredo9");
        const QList<Fonte> fontes{fontePainel(QStringLiteral("a"), QStringLiteral("segredo1")), m3u};
        aguardar(repositorio.gravar(fontes));

        const QString bruto = ambiente.armazem().lerTexto(QLatin1String(chavesFontes::listas)).value();
        QVERIFY(!bruto.contains(QStringLiteral("segredo1")));
        QVERIFY(!bruto.contains(QStringLiteral("segredo9")));
        const auto j = guardado(ambiente.armazem());
        QCOMPARE(j.size(), 2u);
        // A source without a playlist URL gets no m3u_url key at all, rather than a null one.
        QVERIFY(!j[0].contains("m3u_url"));
        QVERIFY(ProtecaoDados::pareceSelado(QByteArray::fromStdString(j[1]["m3u_url"].get<std::string>())));
        // Keys in the documented order.
        QStringList chaves;
        // Plain nlohmann::json sorts object keys by name, so only ordered_json shows the order in
        // which they were written.
        const auto ordenado = nlohmann::ordered_json::parse(bruto.toStdString());
        for (const auto &[k, v] : ordenado[1].items()) {
            chaves << QString::fromStdString(k);
        }
        QCOMPARE(chaves, (QStringList{"id", "nome", "host", "username", "password", "m3u_url"}));

        // A restart reads them back, opened.
        auto reaberto = ambiente.reabrirArmazem();
        // The store is reopened but the protection object is the same one, so this covers the
        // stored list and not a reload of the key file.
        RepositorioFontes outro(*reaberto, &protecao);
        QCOMPARE(aguardar(outro.ler()), fontes);

        // Writing no sources leaves an empty array instead of removing the key. The difference
        // matters: a list that is present, even empty, keeps the older single-panel keys from
        // being migrated.
        aguardar(repositorio.gravar({}));
        QCOMPARE(ambiente.armazem().lerTexto(QLatin1String(chavesFontes::listas)), QStringLiteral("[]"));
    }

    // A list an older installation wrote in plain text reads as it was, and is
    // sealed by that first read: no file keeps a plain password afterwards.
    void valoresAntigosEmClaroSelamNaPrimeiraLeitura() {
        AmbienteTeste ambiente;
        ProtecaoDados protecao(ambiente.raiz() + QStringLiteral("/chave.bin"));
        // The three entries differ on purpose: a null name, a missing name with a password inside
        // the URL, and an id the reading refuses next to a field it does not know.
        ambiente.armazem().gravarTexto(
            QLatin1String(chavesFontes::listas),
            aspas("[{'id':'a','nome':null,'host':'h','username':'u','password':'claro1'},"
                  "{'id':'b','host':'h','username':'u','password':'claro2','m3u_url':'http://l/"
                  "x.m3u?password=p'},"
                  "{'id':'id recusado','host':'h','username':'u','password':'claro3','extra':1}]"));
        // Proves that the scan sees plain text before the read; without it, the later "not found"
        // checks could pass on a scan that reads nothing.
        QVERIFY(tudoGuardadoSob(ambiente.raiz()).contains("claro1"));
        RepositorioFontes repositorio(ambiente.armazem(), &protecao);
        const auto fontes = aguardar(repositorio.ler());
        QCOMPARE(fontes.size(), 2);
        QCOMPARE(fontes[0].nome, QStringLiteral("Fonte"));
        QCOMPARE(fontes[0].password, QStringLiteral("claro1"));
        QVERIFY(!fontes[0].m3uUrl);
        QCOMPARE(fontes[1].m3uUrl, QStringLiteral("http://l/x.m3u?password=p"));
        QVERIFY(!fontes[0].passwordEmFalta && !fontes[1].passwordEmFalta);

        const QByteArray ficheiros = tudoGuardadoSob(ambiente.raiz());
        // claro3 belongs to the entry that is not returned as a source, so sealing has to work on
        // the stored JSON and not only on the sources read.
        for (const char *claro : {"claro1", "claro2", "claro3", "password=p"}) {
            QVERIFY2(!ficheiros.contains(claro), claro);
        }
        // Nothing else of the stored list changed: the entry the reading leaves out stays, sealed.
        const auto j = guardado(ambiente.armazem());
        QCOMPARE(j.size(), 3u);
        QVERIFY(j[2]["id"] == "id recusado");
        QVERIFY(j[2]["extra"] == 1);
        // The name "Fonte" is supplied on reading only; sealing does not write it back over the
        // stored null.
        QVERIFY(j[0]["nome"].is_null());
        for (const auto &o : j) {
            QVERIFY(ProtecaoDados::pareceSelado(QByteArray::fromStdString(o["password"].get<std::string>())));
        }
        // A restart reads the sealed list back the same.
        auto reaberto = ambiente.reabrirArmazem();
        RepositorioFontes outro(*reaberto, &protecao);
        QCOMPARE(aguardar(outro.ler()), fontes);

        aguardar(repositorio.gravar(fontes));
        const QString bruto = ambiente.armazem().lerTexto(QLatin1String(chavesFontes::listas)).value();
        QVERIFY(!bruto.contains(QStringLiteral("claro1")));
        QVERIFY(!bruto.contains(QStringLiteral("password=p")));
        QCOMPARE(aguardar(repositorio.ler()), fontes);
    }

    // The list is sealed under one key file and read under another. The sources must still be
    // returned, flagged and with empty secrets, so that sealed text is never taken for a password.
    void seloQueNaoAbreFicaEmFaltaNuncaEmClaro() {
        AmbienteTeste ambiente;
        ProtecaoDados outraChave(ambiente.raiz() + QStringLiteral("/outra.bin"));
        ProtecaoDados protecao(ambiente.raiz() + QStringLiteral("/chave.bin"));
        Fonte m3u = fontePainel(QStringLiteral("b"), QStringLiteral("p"));
        m3u.m3uUrl = QStringLiteral("http://l/get.php?username=u&password=p");
        RepositorioFontes comOutra(ambiente.armazem(), &outraChave);
        aguardar(comOutra.gravar({fontePainel(QStringLiteral("a"), QStringLiteral("segredo")), m3u}));

        RepositorioFontes repositorio(ambiente.armazem(), &protecao);
        const auto fontes = aguardar(repositorio.ler());
        QCOMPARE(fontes.size(), 2);
        QVERIFY(fontes[0].passwordEmFalta);
        QVERIFY(fontes[0].password.isEmpty());
        QVERIFY(fontes[1].passwordEmFalta);
        // The fallback itself starts with the tested prefix, so a missing URL fails here and the
        // dereference on the next line is reached only with a value. The URL must be present but
        // empty.
        QVERIFY(!fontes[1].m3uUrl.value_or(QStringLiteral("z1:")).startsWith(QStringLiteral("z1:")));
        QVERIFY(fontes[1].m3uUrl->isEmpty());
    }

    // A source whose sealed secrets cannot be opened is written back as it was
    // stored, never with an empty password, until the user types a new one.
    void fonteEmFaltaReescritaGuardaOSelo() {
        AmbienteTeste ambiente;
        ProtecaoDados outraChave(ambiente.raiz() + QStringLiteral("/outra.bin"));
        ProtecaoDados protecao(ambiente.raiz() + QStringLiteral("/chave.bin"));
        // The password field is empty here, so the secret lies in the URL alone, and the source
        // must be flagged as missing all the same.
        Fonte m3u = fontePainel(QStringLiteral("b"), QString());
        m3u.m3uUrl = QStringLiteral("http://l/get.php?username=u&password=p");
        const QList<Fonte> originais{fontePainel(QStringLiteral("a"), QStringLiteral("segredo")), m3u};
        RepositorioFontes comOutra(ambiente.armazem(), &outraChave);
        aguardar(comOutra.gravar(originais));
        // Keeps the sealed text itself, because the check after the rewrite compares seals and not
        // opened values, which this key cannot produce.
        const auto antes = guardado(ambiente.armazem());

        RepositorioFontes repositorio(ambiente.armazem(), &protecao);
        QList<Fonte> fontes = aguardar(repositorio.ler());
        QVERIFY(fontes[0].passwordEmFalta && fontes[1].passwordEmFalta);
        fontes[0].nome = QStringLiteral("Renomeada");
        // Moved to another device list: nothing stored under its new id to keep.
        Fonte semGuardado = fontes[0];
        semGuardado.id = QStringLiteral("c");
        fontes.push_back(semGuardado);
        aguardar(repositorio.gravar(fontes));

        const auto depois = guardado(ambiente.armazem());
        QVERIFY(depois[0]["password"] == antes[0]["password"]);
        QVERIFY(depois[1]["password"] == antes[1]["password"]);
        QVERIFY(depois[1]["m3u_url"] == antes[1]["m3u_url"]);
        // Only the secrets come from the stored entry; the other fields are written from the
        // source passed in.
        QVERIFY(depois[0]["nome"] == "Renomeada");
        const auto relidas = aguardar(repositorio.ler());
        QCOMPARE(relidas.size(), 3);
        // This includes "c", which had no stored seal to keep: it must read back as missing, not
        // as a source with a valid empty password.
        for (const Fonte &f : relidas) {
            QVERIFY2(f.passwordEmFalta, qPrintable(f.id));
        }
        // The old key comes back: the secrets were never lost.
        auto comChaveDeVolta = aguardar(comOutra.ler());
        QCOMPARE(comChaveDeVolta[0].password, QStringLiteral("segredo"));
        QCOMPARE(comChaveDeVolta[1].m3uUrl, m3u.m3uUrl);

        // The user types the password again: sealed under this device's key.
        QList<Fonte> corrigidas = relidas;
        // The new text and the cleared flag go together, since a source written with the flag set
        // and no password keeps its stored seal.
        corrigidas[0].password = QStringLiteral("nova");
        corrigidas[0].passwordEmFalta = false;
        aguardar(repositorio.gravar(corrigidas));
        const auto finais = aguardar(repositorio.ler());
        QCOMPARE(finais[0].password, QStringLiteral("nova"));
        QVERIFY(!finais[0].passwordEmFalta);
        // Mending one source leaves the other waiting for its own secret.
        QVERIFY(finais[1].passwordEmFalta);
    }

    // Each row is a stored list that must give no sources. Some cannot be read as a list and must
    // stay untouched; others read well but have their only entry left out.
    void valorIlegivelDaListaVaziaSemMigrarNemApagar_data() {
        QTest::addColumn<QString>("valor");
        // Valid and empty, so this row shows that the presence of the list, not its contents,
        // holds back the migration.
        QTest::newRow("vazia") << QStringLiteral("[]");
        QTest::newRow("não é JSON") << QStringLiteral("{[");
        QTest::newRow("sem password") << aspas("[{'id':'a','host':'h','username':'u'}]");
        // One entry of the wrong type makes the whole list unreadable, so even its plain password
        // stays as stored. A text id of a refused form, as in the last two rows, only drops that
        // entry.
        QTest::newRow("id numérico") << aspas("[{'id':1,'host':'h','username':'u','password':'p'}]");
        QTest::newRow("elemento não objeto") << aspas("[1]");
        QTest::newRow("objeto") << aspas("{'id':'a'}");
        // Read as outside JSON: nesting past the cap makes the whole list unreadable.
        QTest::newRow("aninhada em demasia")
            << aspas("[{'id':'a','host':'h','username':'u','password':'p','x':") + teste::aninhadoTexto(100) +
                   QStringLiteral("}]");
        // A source kept before ids were checked is left out.
        QTest::newRow("id de 65 caracteres")
            << aspas("[{'id':'") + QString(65, u'a') + aspas("','host':'h','username':'u','password':'p'}]");
        QTest::newRow("id com dois pontos") << aspas("[{'id':'a:b','host':'h','username':'u','password':'p'}]");
    }

    void valorIlegivelDaListaVaziaSemMigrarNemApagar() {
        QFETCH(QString, valor);
        // A list that reads (its sources left out) is kept whole, its plain passwords sealed.
        const bool selada = QTest::currentDataTag() == QByteArrayLiteral("id de 65 caracteres") ||
                            QTest::currentDataTag() == QByteArrayLiteral("id com dois pontos");
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        a.gravarTexto(QLatin1String(chavesFontes::listas), valor);
        // Host, user and password together are enough for a migration, so an empty result shows
        // that the stored list blocked it.
        a.gravarTexto(QLatin1String(chavesFontes::hostAntigo), QStringLiteral("h"));
        a.gravarTexto(QLatin1String(chavesFontes::userAntigo), QStringLiteral("u"));
        a.gravarTexto(QLatin1String(chavesFontes::passAntiga), QStringLiteral("p"));
        ProtecaoDados protecao(ambiente.raiz() + QStringLiteral("/chave.bin"));
        RepositorioFontes repositorio(a, &protecao);
        QVERIFY(aguardar(repositorio.ler()).isEmpty());
        if (selada) {
            auto j = guardado(a);
            const auto original = nlohmann::json::parse(valor.toStdString());
            QVERIFY(ProtecaoDados::pareceSelado(QByteArray::fromStdString(j[0]["password"].get<std::string>())));
            // Putting the plain value back in place of the seal lets one comparison of the whole
            // list prove that nothing else changed.
            j[0]["password"] = "p";
            QVERIFY(j == original);
        } else {
            // Compares the text itself, not the parsed JSON, so a mere reformatting would fail. If
            // the key had been removed, the fallback would match none of the rows.
            QCOMPARE(a.lerTexto(QLatin1String(chavesFontes::listas)).value_or(QString()), valor);
        }
        // A migration removes the old keys, so this one still being there shows that none ran.
        QVERIFY(a.contem(QLatin1String(chavesFontes::passAntiga)));
    }

    void migraAsChavesDeUmPainelAntigo() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        a.gravarTexto(QLatin1String(chavesFontes::hostAntigo), QStringLiteral("http://velho:80"));
        a.gravarTexto(QLatin1String(chavesFontes::userAntigo), QStringLiteral("u"));
        ProtecaoDados protecao(ambiente.raiz() + QStringLiteral("/chave.bin"));
        RepositorioFontes repositorio(a, &protecao);
        // Without the password nothing moves.
        QVERIFY(aguardar(repositorio.ler()).isEmpty());
        QVERIFY(a.contem(QLatin1String(chavesFontes::hostAntigo)));

        a.gravarTexto(QLatin1String(chavesFontes::passAntiga), QStringLiteral("velha"));
        // This flag is not needed for the migration, which waits only for the password; it is set
        // to check that it is removed with the rest.
        a.gravarBooleano(QLatin1String(chavesFontes::afinarAntigo), true);
        const auto fontes = aguardar(repositorio.ler());
        QCOMPARE(fontes.size(), 1);
        QCOMPARE(fontes[0].id, QStringLiteral("migrada"));
        QCOMPARE(fontes[0].nome, QStringLiteral("Fonte"));
        QCOMPARE(fontes[0].host, QStringLiteral("http://velho:80"));
        QCOMPARE(fontes[0].password, QStringLiteral("velha"));
        for (const char *chave : {chavesFontes::hostAntigo, chavesFontes::userAntigo,
                                  chavesFontes::passAntiga, chavesFontes::afinarAntigo}) {
            QVERIFY2(!a.contem(QLatin1String(chave)), chave);
        }
        QVERIFY(!a.lerTexto(QLatin1String(chavesFontes::listas))->contains(QStringLiteral("velha")));
        // With the old keys gone, this second read can only come from the new list.
        QCOMPARE(aguardar(repositorio.ler()), fontes);

        // Unlike writing an empty list, apagar removes the key itself.
        aguardar(repositorio.apagar());
        QVERIFY(!a.contem(QLatin1String(chavesFontes::listas)));
    }

    void contaUltimaVoltaAoLeitorDoPainel() {
        InfoContaPainel i = info(QStringLiteral("Active"), 1'800'000'000);
        i.maxLigacoes = 2;
        i.teste = true;
        const QString texto = contaUltimaParaTexto(i);
        // The account is saved in the shape of a panel's own answer, so the reader used for panels
        // also reads it back. Flags become 1 and the expiry stays in seconds.
        QCOMPARE(texto, aspas("{'user_info':{'auth':1,'status':'Active','exp_date':1800000000,"
                              "'max_connections':2,'is_trial':1}}"));
        const auto lido = InfoContaPainel::deJson(JsonPainel::parse(texto.toStdString()));
        QCOMPARE(lido, i);
        // The id goes into the key as it is, with the plus sign not encoded.
        QCOMPARE(chaveContaUltima(QStringLiteral("a+b")), QStringLiteral("conta_ultima:a+b"));

        AmbienteTeste ambiente;
        guardarContaUltima(ambiente.armazem(), QStringLiteral("a+b"), i);
        QCOMPARE(ambiente.armazem().lerTexto(QStringLiteral("conta_ultima:a+b")), texto);
    }

    void expiracoesCarregamSoInteirosEGravamSoQuandoMudam() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        // Stored values are milliseconds. The entry holding text is dropped on loading, and its
        // neighbour is kept.
        a.gravarTexto(QLatin1String(chaveExpiracoes), aspas("{'a1':1800000000000,'a2':'amanhã'}"));
        ExpiracaoSubscricoes exp(a);
        aguardar(exp.carregar());
        QCOMPARE(exp.expiracoes().size(), 1);
        QCOMPARE(exp.expiraEm(QStringLiteral("a1"))->toMSecsSinceEpoch(), 1'800'000'000'000);

        // Created after the setup write, so it counts only the writes made by atualizar.
        QSignalSpy escritas(&a, &ArmazemPreferencias::chaveMudou);
        // 1,800,000,000 s times 1000 is the 1,800,000,000,000 ms already stored, so nothing is
        // written.
        aguardar(exp.atualizar({{QStringLiteral("a1"), info(QStringLiteral("Active"), 1'800'000'000)}}));
        QCOMPARE(escritas.count(), 0);

        // An account without an expiry removes its entry and a new one is added, both in a single
        // write: a1 goes, and b is stored as 1,900,000,000 s times 1000.
        aguardar(exp.atualizar({{QStringLiteral("a1"), info(QStringLiteral("Active"), std::nullopt)},
                                {QStringLiteral("b"), info(QStringLiteral("Active"), 1'900'000'000)}}));
        QCOMPARE(escritas.count(), 1);
        QCOMPARE(a.lerTexto(QLatin1String(chaveExpiracoes)), aspas("{'b':1900000000000}"));

        // Entries set in this process win over the stored ones; a second load does nothing.
        ExpiracaoSubscricoes outra(a);
        aguardar(outra.atualizar({{QStringLiteral("b"), info(QStringLiteral("Active"), 1'950'000'000)}}));
        a.gravarTexto(QLatin1String(chaveExpiracoes), aspas("{'b':1,'c':2}"));
        // Loading after an update merges: b keeps the value set in memory, while c, unknown until
        // now, is taken from the store as 2 ms.
        aguardar(outra.carregar());
        QCOMPARE(outra.expiraEm(QStringLiteral("b"))->toSecsSinceEpoch(), 1'950'000'000);
        QCOMPARE(outra.expiraEm(QStringLiteral("c"))->toMSecsSinceEpoch(), 2);

        a.gravarTexto(QLatin1String(chaveExpiracoes), QStringLiteral("[1]"));
        ExpiracaoSubscricoes ilegivel(a);
        aguardar(ilegivel.carregar());
        QVERIFY(ilegivel.expiracoes().isEmpty());
        // A value that is not an object still counts as loaded, only with no entries.
        QVERIFY(ilegivel.carregada());
    }

    void listasDoFornecedorReportamSoMudancasOuDe6Em6Horas() {
        RelogioTeste relogio;
        // The sender below captures this list and the flag by reference, so both are declared
        // before listas and outlive it.
        QList<std::tuple<QString, std::optional<QDateTime>, QString>> enviados;
        bool semAparelho = true;
        ListasDoFornecedor listas(
            [&](QString id, std::optional<QDateTime> exp, QString estado) -> QCoro::Task<> {
                // Thrown before the push_back, so a failed attempt leaves no trace in enviados.
                // Inside a coroutine the exception is held by the task and comes out when it is
                // awaited.
                if (semAparelho) {
                    throw std::logic_error("sem device_id");
                }
                enviados.push_back({id, exp, estado});
                // The lambda's only coroutine keyword: without it this would be an ordinary
                // function that returns no task.
                co_return;
            },
            relogio);
        listas.definirIds({QStringLiteral("p1")});
        QVERIFY(listas.temListas());
        const InfosPorFonte infos{{QStringLiteral("p1"), info(QStringLiteral("Active"), 1'800'000'000)},
                                  {QStringLiteral("outra"), info(QStringLiteral("Active"), 1'800'000'000)}};

        // The failed send counts as 0 and is not remembered as done, so the next call sends at
        // once although the clock has not moved. "outra" is never sent, as it is not among the ids
        // set above.
        QCOMPARE(aguardar(listas.reportarValidades(infos)), 0);
        semAparelho = false;
        QCOMPARE(aguardar(listas.reportarValidades(infos)), 1);
        QCOMPARE(std::get<0>(enviados[0]), QStringLiteral("p1"));
        // One millisecond short of 21,600,000 ms (six hours), so an unchanged validity is still
        // held back.
        relogio.avancarMs(6LL * 3600 * 1000 - 1);
        QCOMPARE(aguardar(listas.reportarValidades(infos)), 0);
        // A changed state is sent without waiting, even with the same expiry date.
        QCOMPARE(aguardar(listas.reportarValidades(
                     {{QStringLiteral("p1"), info(QStringLiteral("Expired"), 1'800'000'000)}})),
                 1);
        // The limit is inclusive: at exactly six hours after the last send, the same values go out
        // again.
        relogio.avancarMs(6LL * 3600 * 1000);
        QCOMPARE(aguardar(listas.reportarValidades(
                     {{QStringLiteral("p1"), info(QStringLiteral("Expired"), 1'800'000'000)}})),
                 1);
        // The three are the first success, the change to Expired and the repeat after six hours.
        QCOMPARE(enviados.size(), 3);

        listas.definirIds({});
        QVERIFY(!listas.temListas());
        QCOMPARE(aguardar(listas.reportarValidades(infos)), 0);
    }
};

QTEST_GUILESS_MAIN(TesteFontesConta)
#include "teste_fontes_conta.moc"
