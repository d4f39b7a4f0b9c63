// The online subtitle service end to end: the OpenSubtitles stand-in, the real
// subtitle cache table, and the account service's stand-in handing out the
// account's subtitle token for this device.
#include "player/servico_legendas.h"
#include "utilitarios_teste.h"

#include "account/cliente_conta.h"
#include "app/token_legendas_conta.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "open_subtitles_falso.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"

#include <QDirIterator>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

// The data rows of semTokenEsperaDezMinutos carry whole replies, and QTest keeps row values in
// QVariant, which needs the type declared. The macro specialises a Qt template, so it has to stand
// outside any namespace and name the type in full.
Q_DECLARE_METATYPE(zuna::teste::RespostaTeste)

namespace {

// Exactly one cue, which the tests count through falas().size(). The accented letter makes the
// comparison with the cached text depend on UTF-8 being decoded properly.
const QByteArray srt = "1\n00:00:01,000 --> 00:00:02,000\nOlá\n";

QString iso(const QDateTime &d) {
    return d.toUTC().toString(Qt::ISODateWithMs);
}

// Only the id varies between tests. The cache key joins source and id, so resultado("77") is
// stored as "opensubtitles:77".
ResultadoLegenda resultado(const QString &id) {
    return {QStringLiteral("opensubtitles"), id, QStringLiteral("pt-pt"), QStringLiteral("Filme.2024")};
}

// Every file under the folder, by path relative to it.
QStringList ficheiros(const QString &pasta) {
    // Hidden files count too, so nothing written under a dotted name escapes the before and after
    // comparison in the download test.
    QStringList lista;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        lista.append(QDir(pasta).relativeFilePath(it.next()));
    }
    lista.sort();
    return lista;
}

} // namespace

class TesteServicoLegendas : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;
    std::unique_ptr<RelogioTeste> relogio_;
    std::unique_ptr<ServicoContaFalso> conta_;
    std::unique_ptr<OpenSubtitlesFalso> api_;
    // The service's token callbacks hold a bare pointer to this object, so servico_ has to go
    // first. Both cleanup() and the reverse order of member destruction see to that.
    std::unique_ptr<FonteTokenLegendas> token_;
    std::unique_ptr<ServicoLegendas> servico_;
    QList<QuotaLegendas> guardadas_;
    // Empty stands for a device id not known yet. The space, the accented letter, '&' and '='
    // would each damage a query string if the id were put in unencoded.
    std::optional<QString> dispositivo_ = QStringLiteral("zna-windows-0001 ä&=");

    // Called by init() for every test, and again by a test that needs a starting quota; the second
    // call replaces the first service. A starting quota is not passed to guardarQuota, so
    // guardadas_ holds only what the service itself decided to save.
    void criarServico(std::optional<QuotaLegendas> quota = std::nullopt) {
        OpcoesOpenSubtitles o;
        o.urlApi = api_->endereco();
        o.chave = QStringLiteral("k");
        o.agente = QStringLiteral("RedaZivuri v1.0");
        FonteTokenLegendas *fonte = token_.get();
        o.obterToken = [fonte] { return fonte->obter(); };
        o.invalidarToken = [fonte] { fonte->invalidar(); };
        ServicoLegendas::Opcoes opcoes;
        opcoes.fornecedores = {std::make_shared<ClienteOpenSubtitles>(std::move(o))};
        opcoes.quota = quota;
        opcoes.relogio = relogio_.get();
        // Each save is recorded twice: in the list, so tests can count saves or prove there were
        // none, and in the preference store, so the JSON can be read back as stored text.
        opcoes.guardarQuota = [this](const QuotaLegendas &q) {
            guardadas_.append(q);
            ambiente_->armazem().gravarTexto(chaveQuotaLegendas, q.paraJson());
        };
        servico_ = std::make_unique<ServicoLegendas>(std::move(opcoes));
    }

    void responderToken(const QDateTime &expira, const QString &baseUrl = {}) {
        conta_->responderJson(QStringLiteral("account-legendas-token"),
                              Json{{"conta",
                                    {{"token", "tok-conta"},
                                     {"base_url", baseUrl.toStdString()},
                                     {"expira_em", iso(expira).toStdString()}}}});
    }

private Q_SLOTS:
    // QTest runs this before each test function and each data row, on the same test object. The
    // database folder is set before anything can open the database, and the token source is
    // complete before criarServico() takes its pointer.
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        definirPastaBaseDados(ambiente_->raiz());
        // The clock counts in microseconds. Starting on a whole millisecond means times derived
        // from it survive iso() unchanged, which the exact quota comparisons need.
        relogio_ = std::make_unique<RelogioTeste>(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000);
        conta_ = std::make_unique<ServicoContaFalso>();
        api_ = std::make_unique<OpenSubtitlesFalso>();
        token_ = std::make_unique<FonteTokenLegendas>(*relogio_);
        // The request callback below copies this shared pointer, so the client lives on after
        // init() returns, for as long as the token source keeps the callback.
        auto cliente = std::make_shared<ClienteConta>(OpcoesClienteConta{conta_->endereco(), QString()});
        token_->definirPedido([cliente](QString d) { return pedirTokenLegendas(cliente, std::move(d)); });
        // The id is read at each request, not now, so a test may change or empty dispositivo_
        // after init() has run.
        token_->definirDispositivo([this] { return dispositivo_; });
        guardadas_.clear();
        dispositivo_ = QStringLiteral("zna-windows-0001 ä&=");
        criarServico();
    }

    // Users go before what they use: the service first, then the database, closed and awaited
    // while the environment owning its folder still exists. The clock stays, and the next init()
    // replaces it once the token source that refers to it is gone.
    void cleanup() {
        servico_.reset();
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        token_.reset();
        api_.reset();
        conta_.reset();
        ambiente_.reset();
    }

    void quotaLidaDoJson_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valida");
        QTest::newRow("boa") << R"({"restantes": 3, "renovaEm": "2030-01-01T00:00:00.000Z"})" << true;
        // 01:00 at +01:00 is 00:00 UTC, the same instant as the row above, so both rows meet the
        // same expected date.
        QTest::newRow("fuso convertido") << R"({"restantes": 3, "renovaEm": "2030-01-01T01:00:00+01:00"})" << true;
        // JSON reads 3.0 as a floating-point number, and only an integer is accepted for the
        // count, even where the value is whole.
        QTest::newRow("3.0") << R"({"restantes": 3.0, "renovaEm": "2030-01-01T00:00:00Z"})" << false;
        QTest::newRow("texto") << R"({"restantes": "3", "renovaEm": "2030-01-01T00:00:00Z"})" << false;
        QTest::newRow("data má") << R"({"restantes": 3, "renovaEm": "amanhã"})" << false;
        QTest::newRow("lista") << "[]" << false;
        QTest::newRow("lixo") << "{" << false;
        // This fits an unsigned 64-bit integer but not an int; cut down to 32 bits it would turn
        // into -1 instead of being refused.
        QTest::newRow("2^64 - 1") << R"({"restantes": 18446744073709551615, "renovaEm": "2030-01-01T00:00:00Z"})"
                                  << false;
        // Read back through the depth-capped reader: a value nested past the
        // cap makes the whole quota unreadable.
        const auto comFundo = [](int niveis) {
            // The nesting sits under a key the quota does not use, ahead of two valid fields, so
            // depth alone decides whether the text is accepted.
            return QStringLiteral(R"({"x":)") + teste::aninhadoTexto(niveis) +
                   QStringLiteral(R"(,"restantes": 3, "renovaEm": "2030-01-01T00:00:00Z"})");
        };
        QTest::newRow("60 níveis") << comFundo(60) << true;
        QTest::newRow("65 níveis") << comFundo(65) << false;
        QTest::newRow("200 000 níveis") << comFundo(200'000) << false;
    }

    void quotaLidaDoJson() {
        QFETCH(QString, json);
        QFETCH(bool, valida);
        const auto q = QuotaLegendas::deJson(json);
        QCOMPARE(q.has_value(), valida);
        if (q) {
            QCOMPARE(q->restantes, 3);
            QCOMPARE(q->renovaEm, QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC));
            // What paraJson() writes must be readable by deJson() without loss, since the stored
            // quota takes exactly that path.
            QCOMPARE(QuotaLegendas::deJson(q->paraJson()), q);
        }
    }

    void descargaComTokenGuardaQuotaEDepoisLeDaCache() {
        responderToken(relogio_->agora().addSecs(3600));
        // Taken after init(), so files the environment had already made are subtracted below and
        // only those from the download are judged.
        const QStringList antes = ficheiros(ambiente_->raiz());
        const QString link = api_->servirFicheiro(QStringLiteral("/fora.srt"), srt);
        const QDateTime renova = relogio_->agora().addSecs(6 * 3600);
        api_->responderDescarga({OpenSubtitlesFalso::respostaDescarga(link, 3, iso(renova))});

        const auto documento = aguardar(servico_->obter(resultado("77")));
        QCOMPARE(documento.falas().size(), 1);
        // The token was asked for this device, percent-encoded, and used.
        const auto pedidosToken = conta_->pedidos(QStringLiteral("account-legendas-token"));
        QCOMPARE(pedidosToken.size(), 1);
        QCOMPARE(pedidosToken[0].valorConsulta(QStringLiteral("device_id")), *dispositivo_);
        QCOMPARE(api_->descargas().value(0).cabecalho("Authorization"), QByteArray("Bearer tok-conta"));
        // The quota is kept and stored; it counts until its renewal.
        QCOMPARE(servico_->quotaAtual(), (std::optional<QuotaLegendas>(QuotaLegendas{3, renova})));
        QCOMPARE(QuotaLegendas::deJson(*ambiente_->armazem().lerTexto(chaveQuotaLegendas)),
                 (std::optional<QuotaLegendas>(QuotaLegendas{3, renova})));
        // Lands exactly on the renewal time, 21,600,000 ms later, so the quota must already be
        // gone at that instant and not just after it.
        relogio_->avancarMs(6 * 3600 * 1000);
        QCOMPARE(servico_->quotaAtual(), std::nullopt);

        // Stored: shown as saved and read again without a request.
        QCOMPARE(aguardar(servico_->emCache({resultado("77"), resultado("78")})), QSet<QString>{"opensubtitles:77"});
        aguardar(servico_->obter(resultado("77")));
        QCOMPARE(api_->descargas().size(), 1);
        // Nothing but the database (and the preference store) was written.
        QStringList depois = ficheiros(ambiente_->raiz());
        for (const auto &f : antes) {
            depois.removeAll(f);
        }
        for (const auto &f : std::as_const(depois)) {
            // The "-wal" and "-shm" names are the companion files SQLite keeps beside a database
            // in write-ahead mode.
            QVERIFY2(f.contains(QLatin1String(".db")) || f.endsWith(QLatin1String(".json")) || f.contains("-wal") ||
                         f.contains("-shm"),
                     qPrintable(f));
            QVERIFY2(!f.endsWith(QLatin1String(".srt")), qPrintable(f));
        }
    }

    void limiteDiarioPoeQuotaAZero_data() {
        QTest::addColumn<bool>("comHora");
        QTest::newRow("com hora") << true;
        QTest::newRow("sem hora") << false;
    }

    void limiteDiarioPoeQuotaAZero() {
        QFETCH(bool, comHora);
        dispositivo_.reset();
        const QDateTime renova = relogio_->agora().addSecs(3600);
        // A 406 reply with no link and nothing remaining; only the presence of a renewal time
        // differs between the two rows.
        api_->responderDescarga({OpenSubtitlesFalso::respostaDescarga(
            {}, 0, comHora ? std::optional<QString>(iso(renova)) : std::nullopt, 406)});
        try {
            aguardar(servico_->obter(resultado("5")));
            QFAIL("devia falhar com o limite diário");
        } catch (const LegendasException &e) {
            QVERIFY(e.limiteAtingido());
            QVERIFY(!e.comToken());
        }
        // With no device id yet, no token was asked for.
        QCOMPARE(conta_->contagem(QStringLiteral("account-legendas-token")), 0);
        // Zero is recorded only together with the time it ends. Without one the quota stays
        // unknown and nothing is saved, because a zero with no renewal could not expire.
        QCOMPARE(servico_->quotaAtual(),
                 comHora ? std::optional<QuotaLegendas>(QuotaLegendas{0, renova}) : std::optional<QuotaLegendas>());
        QCOMPARE(guardadas_.size(), comHora ? 1 : 0);
    }

    void descargaSemHoraNaoMudaQuota() {
        const QuotaLegendas antiga{9, relogio_->agora().addSecs(60)};
        criarServico(antiga);
        // The reply says 2 remaining but gives no renewal time, so the earlier 9 stands and
        // nothing is saved.
        api_->responderDescarga({OpenSubtitlesFalso::respostaDescarga(api_->servirFicheiro("/a.srt", srt), 2)});
        aguardar(servico_->obter(resultado("6")));
        QCOMPARE(servico_->quotaAtual(), std::optional<QuotaLegendas>(antiga));
        QVERIFY(guardadas_.isEmpty());
    }

    void textoGuardadoIlegivelDescarregaDeNovo() {
        // Puts text that is no subtitle under the key the service will look up. obter() must treat
        // it as a miss, download once and overwrite the entry with the good text.
        aguardar(CacheLegendas(*relogio_).guardar(QStringLiteral("opensubtitles:8"), QStringLiteral("lixo")));
        api_->responderDescarga({OpenSubtitlesFalso::respostaDescarga(api_->servirFicheiro("/b.srt", srt))});
        QCOMPARE(aguardar(servico_->obter(resultado("8"))).falas().size(), 1);
        QCOMPARE(api_->descargas().size(), 1);
        QCOMPARE(aguardar(CacheLegendas(*relogio_).ler(QStringLiteral("opensubtitles:8"))),
                 std::optional<QString>(QString::fromUtf8(srt)));
    }

    void ficheiroIlegivelNaoFicaGuardado() {
        api_->responderDescarga({OpenSubtitlesFalso::respostaDescarga(api_->servirFicheiro("/c.srt", "não é srt"))});
        QVERIFY_THROWS_EXCEPTION(FormatoLegendaException, aguardar(servico_->obter(resultado("9"))));
        // The text has to be parsed before it is stored; otherwise a bad file would be listed here
        // as saved.
        QVERIFY(aguardar(servico_->emCache({resultado("9")})).isEmpty());
    }

    void outraFonteRecusada() {
        ResultadoLegenda r = resultado("1");
        // criarServico() registers a single supplier, so no supplier answers to this source name.
        r.fonte = QStringLiteral("outra");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, aguardar(servico_->obter(r)));
    }

    void tokenRenovadoPertoDoFim_data() {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<int>("pedidos");
        // With 4 minutes left the token is still handed out, but each of the three calls asks for
        // a new one; with 6 left, one request serves all three. The renewal margin therefore lies
        // between those values.
        QTest::newRow("expira em 4 min") << 4 << 3;
        QTest::newRow("expira em 6 min") << 6 << 1;
    }

    void tokenRenovadoPertoDoFim() {
        QFETCH(int, minutos);
        QFETCH(int, pedidos);
        responderToken(relogio_->agora().addSecs(minutos * 60));
        // Three asks: a token kept is handed out whole every time, not given away by the first.
        for (int i = 0; i < 3; ++i) {
            const auto token = aguardar(token_->obter());
            QVERIFY(token.has_value());
            QCOMPARE(token->token, QStringLiteral("tok-conta"));
        }
        QCOMPARE(conta_->contagem(QStringLiteral("account-legendas-token")), pedidos);
    }

    // Four ways of getting no usable token: an error status, no account, an empty token and an
    // unreadable expiry. All must give an empty result and start the same wait.
    void semTokenEsperaDezMinutos_data() {
        QTest::addColumn<RespostaTeste>("resposta");
        QTest::newRow("não programado (404)") << RespostaTeste::json(R"({"error":"funcao_desconhecida"})", 404);
        QTest::newRow("sem conta") << RespostaTeste::json(R"({"conta": null})");
        QTest::newRow("token vazio") << RespostaTeste::json(R"({"conta": {"token": "", "expira_em": "2030-01-01T00:00:00Z"}})");
        QTest::newRow("data má") << RespostaTeste::json(R"({"conta": {"token": "t", "expira_em": "x"}})");
    }

    void semTokenEsperaDezMinutos() {
        QFETCH(RespostaTeste, resposta);
        conta_->responder(QStringLiteral("account-legendas-token"), resposta);
        QCOMPARE(aguardar(token_->obter()), std::nullopt);
        relogio_->avancarMs(9 * 60 * 1000);
        QCOMPARE(aguardar(token_->obter()), std::nullopt);
        QCOMPARE(conta_->contagem(QStringLiteral("account-legendas-token")), 1);
        // 9 and 2 minutes make 11 since the first request, past the ten-minute wait, so this call
        // asks again. That second failure starts a new wait, which the invalidation below has to
        // lift with the clock standing still.
        relogio_->avancarMs(2 * 60 * 1000);
        aguardar(token_->obter());
        QCOMPARE(conta_->contagem(QStringLiteral("account-legendas-token")), 2);
        // Invalidating lets the next call ask at once.
        token_->invalidar();
        aguardar(token_->obter());
        QCOMPARE(conta_->contagem(QStringLiteral("account-legendas-token")), 3);
    }
};

QTEST_GUILESS_MAIN(TesteServicoLegendas)
#include "teste_servico_legendas.moc"
