// The sealed device identity and the device service against the fake account
// service on 127.0.0.1: first and second runs, one claim for overlapping
// preparations, a device without an account, and identity files that cannot be
// read (another user's key, truncated, malformed) reading as no identity.
#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "conta_teste.h"
#include "net/cliente_http_contador.h"
#include "net/json_catalogo.h"
#include "platform/protecao_dados.h"
#include "servico_conta_falso.h"
#include "utilitarios_teste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using zuna::teste::PedidoConta;
using zuna::teste::RespostaTeste;
using zuna::teste::ServicoContaFalso;
using Json = nlohmann::ordered_json;
using zuna::teste::falhaConta;
using zuna::teste::js;

namespace {

// Enters through factos() as the machine identifier and is expected again as correlation_hint in
// the claim.
const QString kMaquina = QStringLiteral("4c4c4544-0042-3510-8052-b3c04f4e3232");

// A temporary data folder with its own sealing key.
struct Pasta {
    // dir has to be declared before protecao, whose initializer uses its path; members are built
    // in declaration order. The key file sits under config and the identity under dados, so a test
    // can damage or block one without touching the other.
    QTemporaryDir dir;
    ProtecaoDados protecao{dir.path() + QStringLiteral("/config/chave-selagem.bin")};
    QString ficheiro() const { return dir.path() + QStringLiteral("/dados/Zuna/identidade.bin"); }
    // Gives a new object on each call, so a value read through it comes from the file and not from
    // what an earlier object or the service still holds in memory.
    IdentidadeAparelho identidade() const { return IdentidadeAparelho(ficheiro(), protecao); }
    std::unique_ptr<IdentidadeAparelho> nova() const {
        return std::make_unique<IdentidadeAparelho>(ficheiro(), protecao);
    }
    // Writes a given plain text under this folder's key, bypassing the identity class, so a test
    // can plant contents that class would not write. The folder is made first because QFile does
    // not create missing folders. The return type stays void because QVERIFY leaves with a bare
    // return.
    void escreverSelado(const QByteArray &claro) const {
        QDir().mkpath(QFileInfo(ficheiro()).absolutePath());
        QFile f(ficheiro());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(protecao.selar(claro));
    }
    QStringList chavesNoFicheiro() const {
        QStringList chaves;
        // The map is kept in a local so that it outlives the loop over its entries. The keys come
        // back in stored order, and the tests compare that order too.
        const MapaIdentidade mapa = identidade().ler();
        for (const auto &[k, v] : mapa.entradas()) {
            chaves << k;
        }
        return chaves;
    }
};

// Fixed facts in place of the real machine's, so the body of the claim can be compared field by
// field.
FactosAparelho factos() {
    FactosAparelho f;
    f.classe = ClasseAparelho::desktop;
    f.modelo = QStringLiteral("pc-sala");
    f.identificadorMaquina = kMaquina;
    return f;
}

// Calling this twice on the same folder imitates a restart: the second service shares nothing with
// the first but the files and the fake. The facts are handed over as a function, not as a value.
std::unique_ptr<ServicoAparelho> servico(const Pasta &pasta, const ServicoContaFalso &falso,
                                         std::optional<QString> conta = std::nullopt) {
    OpcoesClienteConta o;
    o.endereco = falso.endereco();
    o.chavePublica = QString();
    return std::make_unique<ServicoAparelho>(std::move(conta), std::make_unique<ClienteConta>(o),
                                             pasta.nova(), [] { return factos(); });
}

// Waits until the fake got `n` requests for `funcao` (background work included).
bool recebeu(const ServicoContaFalso &falso, const QString &funcao, int n) {
    // Returns as soon as the count reaches n, or gives up after 20 s. It proves at least n
    // requests; a test that needs an exact number lets the tasks settle and then compares the
    // count.
    return teste::esperarQue([&] { return falso.contagem(funcao) >= n; }, 20000);
}

const QString reclamar = QStringLiteral("device-claim-key");
const QString aparelhos = QStringLiteral("account-devices");

} // namespace

// The tests create their folder and fake service as locals, so no identity, issued key or request
// count passes from one test to the next.
class TesteServicoAparelho : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identidadeGuardaPorOrdemEFicaSelada() {
        Pasta pasta;
        const IdentidadeAparelho id = pasta.identidade();
        // A file that does not exist yet reads as no id, not as an error.
        QCOMPARE(id.lerIdAparelho(), std::optional<QString>());
        teste::aguardar(id.gravarIdAparelho(QStringLiteral("zna-windows-a")));
        QCOMPARE(pasta.chavesNoFicheiro(), QStringList{QStringLiteral("device_id")});
        teste::aguardar(id.gravarChaveAparelho(QStringLiteral("chave-a")));
        // Writing the id a second time replaces its value where it stands. The order therefore
        // stays device_id, device_key, although the id was the last one written.
        teste::aguardar(id.gravarIdAparelho(QStringLiteral("zna-windows-b")));
        QCOMPARE(pasta.chavesNoFicheiro(),
                 (QStringList{QStringLiteral("device_id"), QStringLiteral("device_key")}));
        QCOMPARE(id.lerIdAparelho(), std::optional<QString>(QStringLiteral("zna-windows-b")));
        QCOMPARE(id.lerChaveAparelho(), std::optional<QString>(QStringLiteral("chave-a")));

        QFile f(pasta.ficheiro());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bruto = f.readAll();
        // The raw bytes are checked as well, because reading back through the class would succeed
        // even if the file held plain text.
        QVERIFY(ProtecaoDados::pareceSelado(bruto));
        QVERIFY(!bruto.contains("chave-a"));
        QVERIFY(!QFile::exists(pasta.ficheiro() + QStringLiteral(".tmp")));
    }

    void identidadeGuardaOutrasEntradasTextuais() {
        Pasta pasta;
        // Only text entries survive a rewrite, so numero is dropped and extra stays. The numeric
        // device_key is dropped too, which is why the new key ends up last instead of in its old
        // place before device_id.
        pasta.escreverSelado(R"({"extra":"x","numero":5,"device_key":7,"device_id":"zna-windows-c"})");
        const IdentidadeAparelho id = pasta.identidade();
        // A key that is not a text is no key.
        QCOMPARE(id.lerChaveAparelho(), std::optional<QString>());
        teste::aguardar(id.gravarChaveAparelho(QStringLiteral("k")));
        QCOMPARE(pasta.chavesNoFicheiro(), (QStringList{QStringLiteral("extra"), QStringLiteral("device_id"),
                                                        QStringLiteral("device_key")}));
    }

    void identidadeIlegivelEVazia_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("de outro utilizador") << 0;
        QTest::newRow("truncada") << 1;
        QTest::newRow("lista JSON") << 2;
        QTest::newRow("não JSON") << 3;
        QTest::newRow("texto simples") << 4;
        QTest::newRow("UTF-8 inválido") << 5;
        QTest::newRow("enorme") << 6;
    }

    void identidadeIlegivelEVazia() {
        QFETCH(int, caso);
        Pasta pasta;
        QTemporaryDir outro;
        // A second sealing key in its own folder plays the other user: the contents are valid, but
        // this folder's key cannot open them.
        const ProtecaoDados outraChave(outro.path() + QStringLiteral("/chave.bin"));
        const QByteArray valida = R"({"device_id":"zna-windows-d","device_key":"k"})";
        QDir().mkpath(QFileInfo(pasta.ficheiro()).absolutePath());
        QFile f(pasta.ficheiro());
        QVERIFY(f.open(QIODevice::WriteOnly));
        switch (caso) {
        case 0: f.write(outraChave.selar(valida)); break;
        // Cutting the last 7 bytes leaves a correct beginning, so the file has to be rejected for
        // being incomplete and not for how it starts.
        case 1: f.write(pasta.protecao.selar(valida).chopped(7)); break;
        case 2: f.write(pasta.protecao.selar(R"(["device_id","x"])")); break;
        case 3: f.write(pasta.protecao.selar("device_id=x")); break;
        // The JSON is valid but was written without sealing. It has to be ignored too, or a plain
        // file put in this place would be taken as the identity.
        case 4: f.write(valida); break;
        // The byte C3 opens a two-byte UTF-8 sequence, but 28 is an ordinary bracket and cannot
        // continue it. The seal itself opens correctly, so the fault lies in the text alone.
        case 5: f.write(pasta.protecao.selar("{\"device_id\":\"\xC3\x28\"}")); break;
        // Correctly sealed and well-formed JSON, but with an id of 100,000 characters; size is the
        // only thing wrong with it.
        case 6: f.write(pasta.protecao.selar("{\"device_id\":\"" + QByteArray(100000, 'a') + "\"}")); break;
        }
        // Closing flushes the buffered bytes. Without it the read below could meet an empty or
        // partial file, and each case would pass for the wrong reason.
        f.close();
        QVERIFY(pasta.identidade().ler().vazio());

        // The device service then makes a new id and claims a new key.
        ServicoContaFalso falso;
        auto s = servico(pasta, falso);
        teste::aguardar(s->preparar());
        // Several of the cases contain zna-windows-d in some form, so a different id shows that
        // nothing was salvaged from the unreadable file.
        QVERIFY(s->idAparelho() && *s->idAparelho() != QStringLiteral("zna-windows-d"));
        QCOMPARE(falso.contagem(reclamar), 1);
        // The new id has replaced the unreadable file, so a later run would find it.
        QCOMPARE(pasta.identidade().lerIdAparelho(), s->idAparelho());
    }

    void gravacaoCriaPastaESubstituiTemporarioAntigo() {
        Pasta pasta;
        QDir().mkpath(QFileInfo(pasta.ficheiro()).absolutePath());
        QFile resto(pasta.ficheiro() + QStringLiteral(".tmp"));
        QVERIFY(resto.open(QIODevice::WriteOnly));
        // The leftover holds a correctly sealed identity on purpose. If reading ever fell back to
        // the temporary file, the next check would find do-temporario instead of nothing.
        resto.write(pasta.protecao.selar(R"({"device_id":"do-temporario"})"));
        resto.close();
        QCOMPARE(pasta.identidade().lerIdAparelho(), std::optional<QString>());
        teste::aguardar(pasta.identidade().gravarIdAparelho(QStringLiteral("novo")));
        QCOMPARE(pasta.identidade().lerIdAparelho(), std::optional<QString>(QStringLiteral("novo")));
        // The write leaves no temporary behind, not even the old one that was there before it
        // began.
        QVERIFY(!QFile::exists(pasta.ficheiro() + QStringLiteral(".tmp")));
    }

    void gravacoesSimultaneasNaoPerdemChaves() {
        Pasta pasta;
        const IdentidadeAparelho id = pasta.identidade();
        // Both writes start before either is awaited. Each adds one key to the same file, so if
        // both worked from the same old contents, the later one would erase the other's key.
        auto a = id.gravarIdAparelho(QStringLiteral("zna-windows-e"));
        auto b = id.gravarChaveAparelho(QStringLiteral("chave-e"));
        teste::aguardar(std::move(a));
        teste::aguardar(std::move(b));
        QCOMPARE(id.lerIdAparelho(), std::optional<QString>(QStringLiteral("zna-windows-e")));
        QCOMPARE(id.lerChaveAparelho(), std::optional<QString>(QStringLiteral("chave-e")));
    }

    void caminhoPredefinidoNaPastaDeDados() {
        // The test environment has to exist before the identity is built, since the default path
        // is expected under its root.
        teste::AmbienteTeste ambiente(true);
        QCOMPARE(IdentidadeAparelho().caminho(),
                 ambiente.raiz() + QStringLiteral("/local/Zuna/identidade.bin"));
    }

    void idsGerados() {
        // The part after the prefix has the form of a version 4 UUID in lower case: the third
        // group starts with 4 and the fourth with 8, 9, a or b.
        static const QRegularExpression forma(QStringLiteral(
            "^zna-windows-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> vistos;
        for (int i = 0; i < 200; ++i) {
            const QString id = gerarIdAparelho(QStringLiteral("windows"));
            // 12 characters of prefix, zna-windows- with its final hyphen, plus the 36 of the UUID
            // make 48.
            QCOMPARE(id.size(), qsizetype(48));
            QVERIFY2(forma.match(id).hasMatch(), qPrintable(id));
            vistos.insert(id);
        }
        // A set drops duplicates, so 200 entries mean that all 200 ids differ.
        QCOMPARE(vistos.size(), qsizetype(200));
    }

    void primeiraESegundaExecucao() {
        // Taken before any service exists, this is the level the number of running tasks has to
        // fall back to before the test may say that nothing more was sent.
        const int tarefasBase = tarefasEmCurso();
        Pasta pasta;
        ServicoContaFalso falso;
        {
            // The inner block destroys the first service before the second is built, so only the
            // file carries the identity over.
            auto s = servico(pasta, falso);
            QSignalSpy mudou(s.get(), &ServicoAparelho::mudou);
            teste::aguardar(s->preparar());
            QVERIFY(s->idAparelho());
            // The fake numbers the keys it issues, so chave-1 is the answer to the first claim.
            QCOMPARE(s->chaveDoAparelho(), std::optional<QString>(QStringLiteral("chave-1")));
            QCOMPARE(pasta.identidade().lerIdAparelho(), s->idAparelho());
            QCOMPARE(pasta.identidade().lerChaveAparelho(), s->chaveDoAparelho());
            const auto reclamacoes = falso.pedidos(reclamar);
            QCOMPARE(reclamacoes.size(), qsizetype(1));
            QCOMPARE(js(reclamacoes[0].corpo), js((Json{{"device_id", s->idAparelho()->toStdString()},
                                                        {"platform", "windows"},
                                                        {"classe", "desktop"},
                                                        {"modelo", "pc-sala"},
                                                        {"correlation_hint", kMaquina.toStdString()}})));
            // The device list is asked once, in the background; no account yet.
            QVERIFY(teste::esperarQue([&] { return s->dispositivosCarregados(); }, 20000));
            QCOMPARE(falso.contagem(aparelhos), 1);
            // Loaded and present are separate states: the service has its answer, but a device
            // without an account has no list to show.
            QVERIFY(!s->dispositivos());
            QVERIFY(mudou.size() >= 2);

            teste::aguardar(s->preparar());
            // Nothing more goes out: a request the preparation began would have been received once its tasks ended.
            teste::assentarTarefas(tarefasBase);
            // One claim and one device list in total; preparing the same service again adds
            // nothing.
            QCOMPARE(falso.pedidos().size(), qsizetype(2));
        }

        // Second run: both read from the file; nothing awaited goes out.
        falso.limparPedidos();
        falso.atrasar(reclamar, 400);
        falso.atrasar(aparelhos, 400);
        auto s = servico(pasta, falso);
        // Both replies are held back for 400 ms while the wait allows 300. A preparation that
        // waited for either of them would run out of time here.
        teste::aguardar(s->preparar(), 300);
        QCOMPARE(s->chaveDoAparelho(), std::optional<QString>(QStringLiteral("chave-1")));
        // The stored key is announced once, the list loaded once.
        QVERIFY(recebeu(falso, reclamar, 1));
        QVERIFY(recebeu(falso, aparelhos, 1));
        teste::aguardar(s->preparar());
        // The delayed replies land, then nothing more goes out.
        teste::assentarTarefas(tarefasBase);
        // Still one of each after a second preparation, so the announcement and the list are sent
        // once per service and not once per call.
        QCOMPARE(falso.contagem(reclamar), 1);
        QCOMPARE(falso.contagem(aparelhos), 1);
        QCOMPARE(falso.pedidos(reclamar)[0].texto("device_id"), *s->idAparelho());
        // The service's answer to the re-announcement does not replace the stored key.
        QCOMPARE(s->chaveDoAparelho(), std::optional<QString>(QStringLiteral("chave-1")));
    }

    void preparacoesSobrepostasFazemUmaReclamacao() {
        Pasta pasta;
        ServicoContaFalso falso;
        // The delay keeps the first claim open while the second preparation begins. Both calls are
        // made before either is awaited, so they do overlap.
        falso.atrasar(reclamar, 150);
        auto s = servico(pasta, falso);
        auto a = s->preparar();
        auto b = s->preparar();
        teste::aguardar(std::move(a));
        teste::aguardar(std::move(b));
        QCOMPARE(falso.contagem(reclamar), 1);
        QCOMPARE(pasta.identidade().lerIdAparelho(), s->idAparelho());
        QCOMPARE(pasta.identidade().lerChaveAparelho(), s->chaveDoAparelho());

        // A failure reaches every waiting caller.
        Pasta outra;
        falso.responderErro(reclamar, QStringLiteral("rate_limited"), 429);
        auto t = servico(outra, falso);
        auto c = t->preparar();
        auto d = t->preparar();
        QCOMPARE(falhaConta(std::move(c)).mensagem(), QStringLiteral("rate_limited"));
        QCOMPARE(falhaConta(std::move(d)).mensagem(), QStringLiteral("rate_limited"));
        // One claim from the successful pair and one from the failed pair: callers that share a
        // claim share its failure too, without retrying on their own.
        QCOMPARE(falso.contagem(reclamar), 2);
        // The id made before the failed claim is kept, stored, and claimed for again.
        const auto id = t->idAparelho();
        QVERIFY(id);
        QCOMPARE(outra.identidade().lerIdAparelho(), id);
        falso.repor(reclamar);
        // A failed preparation is not remembered as done. Once the fake answers normally again,
        // the next call sends a new claim and stores the key it gets.
        teste::aguardar(t->preparar());
        QCOMPARE(t->idAparelho(), id);
        QCOMPARE(falso.pedidos(reclamar).last().texto("device_id"), *id);
        QCOMPARE(outra.identidade().lerChaveAparelho(), t->chaveDoAparelho());
    }

    void idSemChaveReclamaParaEsseId() {
        Pasta pasta;
        // Leaves the state of a run that stored its id but never received a key.
        teste::aguardar(pasta.identidade().gravarIdAparelho(QStringLiteral("zna-windows-guardado")));
        ServicoContaFalso falso;
        auto s = servico(pasta, falso);
        teste::aguardar(s->preparar());
        QCOMPARE(s->idAparelho(), std::optional<QString>(QStringLiteral("zna-windows-guardado")));
        QCOMPARE(falso.pedidos(reclamar)[0].texto("device_id"), QStringLiteral("zna-windows-guardado"));
        QCOMPARE(pasta.chavesNoFicheiro(),
                 (QStringList{QStringLiteral("device_id"), QStringLiteral("device_key")}));

        // A key without an id was issued for some other id: the new id gets its own.
        Pasta soChave;
        // The reverse case, a key with no id beside it. The stored key must be neither used nor
        // kept.
        teste::aguardar(soChave.identidade().gravarChaveAparelho(QStringLiteral("chave-orfa")));
        auto t = servico(soChave, falso);
        teste::aguardar(t->preparar());
        QCOMPARE(falso.contagem(reclamar), 2);
        QCOMPARE(falso.pedidos(reclamar).last().texto("device_id"), *t->idAparelho());
        // The first service of this test took chave-1, so chave-2 proves that this key was newly
        // claimed and that chave-orfa is gone.
        QCOMPARE(t->chaveDoAparelho(), std::optional<QString>(QStringLiteral("chave-2")));
        QCOMPARE(soChave.identidade().lerChaveAparelho(), t->chaveDoAparelho());
    }

    void idNaoGuardadoNaoFicaNemEReclamado() {
        Pasta pasta;
        // A folder where the identity file's folder should be a file: nothing can be written.
        QDir().mkpath(pasta.dir.path() + QStringLiteral("/dados"));
        QFile bloqueio(pasta.dir.path() + QStringLiteral("/dados/Zuna"));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        ServicoContaFalso falso;
        auto s = servico(pasta, falso);
        // The write error reaches the caller; the test accepts any standard exception because its
        // exact type does not matter here.
        QVERIFY_THROWS_EXCEPTION(std::exception, teste::aguardar(s->preparar()));
        // The id is written before it is adopted or claimed. A claim for an unsaved id would tie a
        // key to a device that the next run could not find again.
        QVERIFY(!s->idAparelho());
        QCOMPARE(falso.contagem(reclamar), 0);
    }

    void emparelhamentoEListaDeAparelhos() {
        Pasta pasta;
        ServicoContaFalso falso;
        auto s = servico(pasta, falso);
        // Both operations need the identity that preparar provides. Called before it, they fail
        // with a logic error and, as the empty record shows, send nothing.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, teste::aguardar(s->pedirChaveEmparelhamento()));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, teste::aguardar(s->carregarDispositivos()));
        QVERIFY(falso.pedidos().isEmpty());

        teste::aguardar(s->preparar());
        // The background load has to finish first, or its request and its signal would mix with
        // the ones counted further down.
        QVERIFY(teste::esperarQue([&] { return s->dispositivosCarregados(); }, 20000));
        const ChaveEmparelhamento entrada = teste::aguardar(s->pedirChaveEmparelhamento(90, true));
        // The key was asked for 90 s, and the check wants more than 60 left, which allows 30 s for
        // a slow run or a small clock difference.
        QVERIFY(entrada.expiraEm > QDateTime::currentDateTimeUtc().addSecs(60));
        teste::aguardar(s->pedirChaveEmparelhamento());
        const auto pares = falso.pedidos(QStringLiteral("device-pair-key"));
        // Validity and entry screen appear in the body because they were passed. The second call
        // gives neither, and its body holds the device id alone instead of default values.
        QCOMPARE(js(pares[0].corpo), js((Json{{"device_id", s->idAparelho()->toStdString()},
                                              {"validade_segundos", 90},
                                              {"tela_entrada", true}})));
        QCOMPARE(js(pares[1].corpo), js((Json{{"device_id", s->idAparelho()->toStdString()}})));

        falso.responderJson(
            aparelhos, Json{{"plano", "base"},
                            {"device_limit", 3},
                            {"devices", Json::array({Json{{"device_key", "chave-1"}, {"este", true}}})}});
        // Created after the background load, so it counts this load only: one load, one signal.
        QSignalSpy mudou(s.get(), &ServicoAparelho::mudou);
        const auto lista = teste::aguardar(s->carregarDispositivos());
        QVERIFY(lista && s->dispositivos());
        QCOMPARE(s->dispositivos()->limite, qint64(3));
        QCOMPARE(mudou.size(), qsizetype(1));

        // A failure keeps what was loaded and reaches the caller.
        falso.responderErro(aparelhos, QStringLiteral("rate_limited"), 429);
        QCOMPARE(falhaConta(s->carregarDispositivos()).mensagem(), QStringLiteral("rate_limited"));
        QCOMPARE(s->dispositivos()->limite, qint64(3));

        // Sign-out forgets the account's devices, asks again on the next preparation, keeps the identity.
        s->esquecerConta();
        QVERIFY(!s->dispositivos() && !s->dispositivosCarregados());
        falso.repor(aparelhos);
        teste::aguardar(s->preparar());
        QVERIFY(teste::esperarQue([&] { return s->dispositivosCarregados(); }, 20000));
        // Still the single claim from the start: forgetting the account leaves id and key in
        // place, so preparing again only reloads the list.
        QCOMPARE(falso.contagem(reclamar), 1);
    }

    // Linking and removing as the account's owner: each operation first asks a
    // fresh pairing key, then proves itself with that key and this device's key.
    void operacoesDoDono() {
        Pasta pasta;
        ServicoContaFalso falso;
        auto s = servico(pasta, falso);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, teste::aguardar(s->previsualizarLigacao(QStringLiteral("123456"))));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, teste::aguardar(s->removerEsteAparelho()));
        QVERIFY(falso.pedidos().isEmpty());

        teste::aguardar(s->preparar());
        // Waits for the background list request before the record is emptied; arriving later, it
        // would appear among the requests of the operations.
        QVERIFY(recebeu(falso, aparelhos, 1));
        falso.limparPedidos();
        const QString ligar = QStringLiteral("account-devices-link");
        const QString remover = QStringLiteral("account-devices-remove");
        const QString pares = QStringLiteral("device-pair-key");
        // A fixed pairing key lets the bodies below be compared exactly. It proves the owner,
        // while the code 482913 passed by the caller belongs to the device being added.
        falso.responderJson(pares, Json{{"pair_key", "777111"}, {"expires_at", "2030-01-01T00:00:00Z"}});
        const Json novo{{"device_key", "chave-nova"}, {"classe", "tv"}, {"nome", "Sala"}};
        falso.responderJson(ligar, Json{{"situacao", "mover_de_conta_vazia"},
                                        {"novo", novo},
                                        {"plano", "base"},
                                        {"aparelhos", {{"usados", 1}, {"limite", 3}}},
                                        {"reservado_ate", "2030-01-01T00:01:30Z"}});
        const PreVisualizacaoLigacao previsao = teste::aguardar(s->previsualizarLigacao(QStringLiteral("482913")));
        QCOMPARE(previsao.situacao, SituacaoLigacao::moverDeContaVazia);
        QCOMPARE(previsao.novo.deviceKey, QStringLiteral("chave-nova"));
        // The trailing Z marks UTC and has to survive the parsing; read as local time, the
        // reservation would end at another moment on most machines.
        QCOMPARE(previsao.reservadoAte, QDateTime(QDate(2030, 1, 1), QTime(0, 1, 30), Qt::UTC));
        const std::string dono = s->chaveDoAparelho()->toStdString();
        QCOMPARE(falso.contagem(pares), 1);
        QCOMPARE(js(falso.pedidos(ligar)[0].corpo), js((Json{{"fase", "previsualizar"},
                                                            {"owner_device_key", dono},
                                                            {"owner_pair_key", "777111"},
                                                            {"new_pair_key", "482913"}})));

        // Preview and confirmation use the same service function and differ by fase. Their replies
        // differ as well, so the fake is given the confirmation's fields before the second call.
        falso.responderJson(ligar, Json{{"situacao", "livre"}, {"account_id", "conta-1"},
                                        {"devices", Json::array({novo})}});
        QCOMPARE(teste::aguardar(s->confirmarLigacao(QStringLiteral("482913"))).situacao, SituacaoLigacao::livre);
        // The confirmation asked for its own pairing key and did not reuse the one from the
        // preview.
        QCOMPARE(falso.contagem(pares), 2);
        QCOMPARE(js(falso.pedidos(ligar)[1].corpo["fase"]), QStringLiteral("\"confirmar\""));

        falso.responderJson(remover, Json{{"devices", Json::array({Json{{"device_key", "k"}, {"este", true}}})}});
        // The service's reply is the list of devices that remain, and it is returned to the caller
        // as such.
        const QList<Dispositivo> restantes = teste::aguardar(s->removerDispositivo(QStringLiteral("chave-nova")));
        QCOMPARE(restantes.size(), 1);
        QVERIFY(restantes[0].este);
        QCOMPARE(js(falso.pedidos(remover)[0].corpo), js((Json{{"owner_device_key", dono},
                                                              {"owner_pair_key", "777111"},
                                                              {"device_key", "chave-nova"}})));
        // Leaving: this device's key both as the owner and as the device removed.
        teste::aguardar(s->removerEsteAparelho());
        QCOMPARE(js(falso.pedidos(remover)[1].corpo), js((Json{{"owner_device_key", dono},
                                                              {"owner_pair_key", "777111"},
                                                              {"device_key", dono}})));
        // Four operations, four pairing keys: preview, confirmation, removal of another device and
        // removal of this one.
        QCOMPARE(falso.contagem(pares), 4);

        // The service's refusals reach the caller with their code.
        falso.responderErro(remover, QStringLiteral("cannot_remove_last_device"), 409);
        QCOMPARE(falhaConta(s->removerEsteAparelho()).mensagem(), QStringLiteral("cannot_remove_last_device"));
        falso.responderErro(ligar, QStringLiteral("rate_limited"), 429);
        QCOMPARE(falhaConta(s->previsualizarLigacao(QStringLiteral("482913"))).mensagem(), QStringLiteral("rate_limited"));
        // A refused pairing key stops the operation before it is sent.
        const int ligacoes = falso.contagem(ligar);
        falso.responderErro(pares, QStringLiteral("invalid_credentials"), 401);
        QCOMPARE(falhaConta(s->confirmarLigacao(QStringLiteral("482913"))).mensagem(), QStringLiteral("invalid_credentials"));
        QCOMPARE(falso.contagem(ligar), ligacoes);
    }

    // Replies of the link: an unknown situation is an argument error, a missing or
    // mistyped field a format error.
    void respostasDaLigacao_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("erro");
        // A complete reply from which most other rows are made by changing one piece, so each
        // error has a single cause. The copies matter because QByteArray::replace changes the
        // array it is called on.
        const QByteArray bom = R"({"situacao":"ja_ligado","novo":{"device_key":"k"},"plano":"p",)"
                               R"("aparelhos":{"usados":1,"limite":2},"reservado_ate":"2030-01-01T00:00:00Z"})";
        QTest::newRow("certa") << bom << QString();
        QTest::newRow("situação desconhecida") << QByteArray(bom).replace("ja_ligado", "talvez") << "argumento";
        QTest::newRow("sem reserva") << QByteArray(R"({"situacao":"livre","novo":{"device_key":"k"},"plano":"p",)"
                                                   R"("aparelhos":{"usados":1,"limite":2}})")
                                     << "formato";
        // The text "2" is not converted to a number; a field of the wrong type fails just as a
        // missing one does.
        QTest::newRow("limite em texto") << QByteArray(bom).replace("\"limite\":2", "\"limite\":\"2\"") << "formato";
        QTest::newRow("novo sem chave") << QByteArray(bom).replace("\"device_key\":\"k\"", "\"x\":1") << "formato";
    }
    void respostasDaLigacao() {
        QFETCH(QByteArray, corpo);
        QFETCH(QString, erro);
        // The body of every row is valid JSON, so parsing succeeds here and the errors below come
        // from deJson.
        const Json j = Json::parse(corpo.toStdString());
        try {
            const auto p = PreVisualizacaoLigacao::deJson(j);
            // Only the complete reply may get this far. For any other row erro is not empty, and
            // the test fails with the name of the error that was expected.
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            QCOMPARE(p.situacao, SituacaoLigacao::jaLigado);
        } catch (const std::invalid_argument &e) {
            QCOMPARE(erro, QStringLiteral("argumento"));
            // The message carries the unknown value itself, which tells a reader of a log what the
            // service sent.
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("situação desconhecida: talvez"));
        } catch (const ErroFormatoCatalogo &) {
            QCOMPARE(erro, QStringLiteral("formato"));
        }
        // The list left after a removal follows the same rule: text where an array belongs is a
        // format error, not an empty list.
        QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, lerDispositivosRestantes(Json{{"devices", "x"}}));
    }

    void semServicoConfiguradoOAparelhoTemId() {
        teste::AmbienteTeste ambiente;
        // The variable is emptied before the client is built without options, so that client ends
        // up with no service address.
        ambiente.definirVariavel("ZUNA_CONTA_URL", QByteArray());
        Pasta pasta;
        ServicoAparelho s(std::nullopt, std::make_unique<ClienteConta>(), pasta.nova(),
                          [] { return factos(); });
        // The claim cannot be sent, but the id was made before it. The service is therefore left
        // with an id and without a key, the state that a later preparation can complete.
        const AccountApiException e = falhaConta(s.preparar());
        QVERIFY(e.naoConfiguradoNesteBuild());
        QVERIFY(s.idAparelho());
        QVERIFY(!s.temChave());
    }

    void ligacaoDoPortalCodificaOCodigo() {
        // The space, &, = and # are percent-encoded, so the whole text stays inside the code
        // parameter and cannot start another parameter or a fragment. The final slash of the
        // address does not produce a double slash, and the next case shows that it may be missing.
        QCOMPARE(ligacaoLoginConta(QStringLiteral("12 34&x=1#y"), QStringLiteral("https://portal.exemplo/")),
                 std::optional<QString>(
                     QStringLiteral("https://portal.exemplo/account/login?code=12%2034%26x%3D1%23y")));
        QCOMPARE(ligacaoLoginConta(QStringLiteral("123456"), QStringLiteral("https://portal.exemplo")),
                 std::optional<QString>(QStringLiteral("https://portal.exemplo/account/login?code=123456")));
        // With no portal address there is no link at all, rather than a relative one.
        QCOMPARE(ligacaoLoginConta(QStringLiteral("123456"), QString()), std::optional<QString>());
        // An address with the javascript scheme gives no link either, so a wrongly configured
        // portal never becomes something that runs when opened.
        QCOMPARE(ligacaoLoginConta(QStringLiteral("123456"), QStringLiteral("javascript:alert(1)")),
                 std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(TesteServicoAparelho)
#include "teste_servico_aparelho.moc"
