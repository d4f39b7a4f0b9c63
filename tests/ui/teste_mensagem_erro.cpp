// The user's sentence of a service's failure comes from its kind and origin,
// whichever client raised it.
#include "account/account_api_exception.h"
#include "core/desfecho.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "metadata/tmdb_exception.h"
#include "net/falha_servico.h"
#include "nettest/teste_fornecedor.h"
#include "nettest/teste_rede.h"
#include "player/cliente_open_subtitles.h"
#include "sources/guide/descarga_guia.h"
#include "sources/xtream/xtream_exception.h"
#include "ui/kit/mensagem_erro.h"

#include <QTest>
#include <memory>

using namespace zuna;

namespace {
// A failure of a service this test makes up: only its kind and origin.
class FalhaInventada : public FalhaServico {
public:
    FalhaInventada(QString mensagem, DadosFalha dados)
        : FalhaServico("FalhaInventada", std::move(mensagem), dados) {}
};

std::optional<qint64> contagemDe(qint64 valor) {
    return valor < 0 ? std::nullopt : std::optional<qint64>(valor);
}
} // namespace

Q_DECLARE_METATYPE(std::shared_ptr<const zuna::FalhaServico>)

class TesteMensagemErro : public QObject {
    Q_OBJECT
    std::unique_ptr<AppLocalizations> en_;

private Q_SLOTS:
    void initTestCase() {
        en_ = carregarLocalizacoes({QStringLiteral("en"), QString()});
        QVERIFY(en_);
    }

    void porTipoEOrigem_data() {
        QTest::addColumn<int>("motivo");
        QTest::addColumn<int>("origem");
        QTest::addColumn<qint64>("contagem");
        QTest::addColumn<bool>("credenciais");
        QTest::addColumn<QString>("esperado");
        const auto linha = [](const char *nome, MotivoFalha m, OrigemFalha o, qint64 c, bool credenciais,
                              const char *texto) {
            QTest::newRow(nome) << int(m) << int(o) << c << credenciais << QString::fromUtf8(texto);
        };
        linha("sem rede, qualquer origem", MotivoFalha::semRede, OrigemFalha::guia, -1, false,
              "No internet connection.");
        linha("sem resposta do painel", MotivoFalha::semResposta, OrigemFalha::painel, -1, false,
              "The panel didn't respond in time.");
        linha("sem resposta do TMDB em segundos", MotivoFalha::semResposta, OrigemFalha::tmdb, 20, false,
              "TMDB didn't respond within 20 s.");
        linha("estado do guia", MotivoFalha::recusaHttp, OrigemFalha::guia, 404, false,
              "The guide server responded with error 404.");
        linha("estado do servidor de teste", MotivoFalha::recusaHttp, OrigemFalha::servidorTeste, 503, false,
              "The test server responded with error 503.");
        linha("recusa sem estado", MotivoFalha::recusaHttp, OrigemFalha::painel, -1, false,
              "Unexpected failure: detalhe");
        linha("lista grande", MotivoFalha::listaGrande, OrigemFalha::listaM3u, 300, false,
              "The M3U list is too big (300 MB).");
        linha("credenciais recusadas pesam mais que o motivo", MotivoFalha::semRede, OrigemFalha::painel, -1,
              true, "Couldn't connect to your list\nCheck the details with your provider.");
        linha("conta sem resposta", MotivoFalha::semResposta, OrigemFalha::servidorZuna, -1, false,
              "The Zuna server didn't respond in time.");
        linha("fornecedor mudo", MotivoFalha::semResposta, OrigemFalha::testeFornecedor, -1, false,
              "The panel didn't answer any request.");
        linha("fornecedor sem filmes", MotivoFalha::semFilmes, OrigemFalha::testeFornecedor, -1, false,
              "This source has no movies to test.");
        linha("fornecedor cancelado", MotivoFalha::cancelado, OrigemFalha::testeFornecedor, -1, false,
              "Test cancelled.");
        linha("fornecedor, outro motivo", MotivoFalha::outro, OrigemFalha::testeFornecedor, -1, false,
              "The test failed: detalhe");
        linha("legendas leem como inesperadas", MotivoFalha::semRede, OrigemFalha::legendas, -1, false,
              "Unexpected failure: FalhaInventada: detalhe");
    }
    void porTipoEOrigem() {
        QFETCH(int, motivo);
        QFETCH(int, origem);
        QFETCH(qint64, contagem);
        QFETCH(bool, credenciais);
        QFETCH(QString, esperado);
        const FalhaInventada falha(QStringLiteral("detalhe"), {.motivo = MotivoFalha(motivo),
                                                               .origem = OrigemFalha(origem),
                                                               .contagem = contagemDe(contagem),
                                                               .credenciaisRecusadas = credenciais});
        QCOMPARE(mensagemFalha(*en_, falha), esperado);
        QCOMPARE(mensagemErro(*en_, std::make_exception_ptr(falha)), esperado);
    }

    // Each client's failure reaches the one mapping through the common base,
    // with its origin, its number and its text form as before.
    void cadaClientePelaBase_data() {
        QTest::addColumn<std::shared_ptr<const FalhaServico>>("falha");
        QTest::addColumn<int>("origem");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        const auto linha = [](const char *nome, auto falha, OrigemFalha o, const char *texto,
                              const char *esperado) {
            QTest::newRow(nome) << std::shared_ptr<const FalhaServico>(
                                       std::make_shared<decltype(falha)>(falha))
                                << int(o) << QString::fromUtf8(texto) << QString::fromUtf8(esperado);
        };
        linha("xtream",
              XtreamException(QStringLiteral("painel respondeu 500"),
                              {.numero = 500, .motivo = MotivoFalha::recusaHttp}),
              OrigemFalha::painel, "XtreamException: painel respondeu 500",
              "The panel responded with error 500.");
        linha("tmdb", TmdbException::doEstado(503), OrigemFalha::tmdb, "TmdbException: TMDB respondeu 503",
              "TMDB responded with error 503.");
        linha("guia",
              EpgException(QStringLiteral("o servidor do guia respondeu 404"), MotivoFalha::recusaHttp, 404),
              OrigemFalha::guia, "EpgException: o servidor do guia respondeu 404",
              "The guide server responded with error 404.");
        // A guide with no reply status quotes its own figure: the cap, the seconds waited.
        linha("guia grande demais",
              EpgException(QStringLiteral("o guia é grande demais (mais de 200 MB)"), MotivoFalha::listaGrande,
                           std::nullopt, 200),
              OrigemFalha::guia, "EpgException: o guia é grande demais (mais de 200 MB)",
              "The M3U list is too big (200 MB).");
        linha("guia sem resposta a tempo",
              EpgException(QStringLiteral("o servidor do guia não respondeu em 90s"), MotivoFalha::semResposta,
                           std::nullopt, 90),
              OrigemFalha::guia, "EpgException: o servidor do guia não respondeu em 90s",
              "The guide server didn't respond within 90 s.");
        linha("teste de rede", TesteRedeException(QStringLiteral("recusou"), MotivoFalha::recusaHttp, 503),
              OrigemFalha::servidorTeste, "TesteRedeException: recusou",
              "The test server responded with error 503.");
        linha("conta por configurar", AccountApiException::naoConfigurado(), OrigemFalha::servidorZuna,
              "AccountApiException: servico_nao_configurado",
              "This version has no Zuna server set up. The lists saved on this device still work.");
        linha("conta no limite",
              AccountApiException(QStringLiteral("device_limit_reached"), MotivoFalha::servidor,
                                  nlohmann::ordered_json{{"device_limit", 3}}),
              OrigemFalha::servidorZuna, "AccountApiException: device_limit_reached",
              "This account already has 3 of 3 devices. Remove one in the portal to link another.");
        linha("fornecedor mudo", FalhaTesteFornecedor::de(MotivoTesteFornecedor::painelMudo),
              OrigemFalha::testeFornecedor, "", "The panel didn't answer any request.");
        linha("legendas", LegendasException(QStringLiteral("sem rede"), MotivoFalha::semRede),
              OrigemFalha::legendas, "sem rede", "Unexpected failure: sem rede");
    }
    void cadaClientePelaBase() {
        QFETCH(std::shared_ptr<const FalhaServico>, falha);
        QFETCH(int, origem);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(int(falha->origem()), origem);
        if (!texto.isEmpty()) {
            QCOMPARE(falha->texto(), texto);
        }
        QCOMPARE(QString::fromUtf8(falha->what()), falha->texto());
        QCOMPARE(mensagemFalha(*en_, *falha), esperado);
    }

    // A refusal that came with a reply is the service's own, not this build's
    // missing configuration.
    void recusaDoServicoNaoEhFaltaDeConfiguracao() {
        const AccountApiException doServico(QString::fromLatin1(AccountApiException::codigoNaoConfigurado),
                                            MotivoFalha::servidor, nlohmann::ordered_json::object());
        QVERIFY(!doServico.naoConfiguradoNesteBuild());
        QCOMPARE(mensagemFalha(*en_, doServico),
                 en_->oServidorZunaNaoConseguiuFazerIsto(doServico.mensagem()));
    }

    // What is no service's failure reads as the generic text with its own description.
    void outrasFalhas() {
        QCOMPARE(mensagemErro(*en_, std::make_exception_ptr(std::runtime_error("SocketException: recusada"))),
                 QStringLiteral("Unexpected failure: SocketException: recusada"));
        QCOMPARE(mensagemErro(*en_, std::make_exception_ptr(
                                        TempoEsgotado(QStringLiteral("parou"), std::chrono::milliseconds(5))))
                     .startsWith(QLatin1String("Unexpected failure: TempoEsgotado")),
                 true);
    }
};

QTEST_GUILESS_MAIN(TesteMensagemErro)
#include "teste_mensagem_erro.moc"
