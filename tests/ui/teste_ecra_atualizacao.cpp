// The update screen's state without a window: phases from the updater's events,
// what each phase shows, the release notes, the leave and back rules of optional
// and mandatory offers, and this system's updater.
#include "escopo_teste.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "servico_conta_falso.h"
#include "ui/atualizacao/estado_ecra_atualizacao.h"
#include "ui/atualizacao/estado_item_verificar_atualizacoes.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"
#include "updates/verificador_atualizacoes.h"

#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

namespace {

// An updater that plays the same events on every run.
class AtualizadorRoteiro final : public Atualizador {
public:
    explicit AtualizadorRoteiro(QList<EventoAtualizacao> eventos) : eventos_(std::move(eventos)) {}

protected:
    QCoro::Task<> executar(ManifestoAtualizacao, std::function<bool(EventoAtualizacao)> emitir) override {
        for (const auto &e : std::as_const(eventos_)) {
            if (!emitir(e)) {
                break;
            }
        }
        co_return;
    }

private:
    QList<EventoAtualizacao> eventos_;
};

// An updater that counts its runs and stops at the step it is given.
class AtualizadorParado final : public Atualizador {
public:
    explicit AtualizadorParado(EventoAtualizacao passo) : passo_(std::move(passo)) {}
    int execucoes = 0;

protected:
    QCoro::Task<> executar(ManifestoAtualizacao, std::function<bool(EventoAtualizacao)> emitir) override {
        ++execucoes;
        emitir(passo_);
        co_return;
    }

private:
    EventoAtualizacao passo_;
};

} // namespace

class TesteEcraAtualizacao : public QObject {
    Q_OBJECT

    AmbienteTeste ambiente;
    ServicoContaFalso servico;

    struct Ecra {
        std::unique_ptr<VerificadorAtualizacoes> verificador;
        std::unique_ptr<Roteador> roteador;
        std::unique_ptr<Localizacoes> localizacoes;
        std::unique_ptr<Atualizador> atualizador;
        std::unique_ptr<EscopoApp> escopo;
        std::unique_ptr<EstadoEcraAtualizacao> estado;

        // The screen gets a record that holds `outro` as its updater.
        void trocarAtualizador(Atualizador *outro) {
            ServicosApp servicos = escopo->servicos();
            servicos.atualizador = outro;
            auto novo = std::make_unique<EscopoApp>(servicos);
            estado->definirEscopo(novo.get());
            escopo = std::move(novo);
        }
    };

    Ecra abrir(const Json &oferta, std::optional<CanalDistribuicao> canal = CanalDistribuicao::direto) {
        Ecra e;
        OpcoesVerificadorAtualizacoes o;
        o.baseFuncoes = servico.base();
        o.numeroBuild = QStringLiteral("10502");
        e.verificador = std::make_unique<VerificadorAtualizacoes>(o);
        if (!oferta.is_null()) {
            servico.responderJson(QStringLiteral("app-update"), oferta);
            aguardar(e.verificador->verificar());
        }
        e.roteador = std::make_unique<Roteador>(QStringLiteral("/ligar"), ContextoRotas{QStringLiteral("/ligar")});
        e.roteador->empurrar(QStringLiteral("/atualizar"));
        e.localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
        e.atualizador = criarAtualizador(canal);
        e.escopo = std::make_unique<EscopoApp>(ServicosApp{.roteador = e.roteador.get(),
                                                           .atualizacoes = e.verificador.get(),
                                                           .atualizador = e.atualizador.get(),
                                                           .localizacoes = e.localizacoes.get()});
        e.estado = std::make_unique<EstadoEcraAtualizacao>();
        e.estado->definirEscopo(e.escopo.get());
        e.estado->definirContinuacao(QStringLiteral("/ligar"));
        return e;
    }

    static Json oferta(bool obrigatoria, Json notas = Json::array({"A", "B"}), Json versoes = Json::array()) {
        return Json{{"atualizar", true}, {"versao", "1.6.0"}, {"build", 10600}, {"obrigatoria", obrigatoria},
                    {"notas", notas}, {"versoes", versoes}};
    }

private Q_SLOTS:
    void titulo_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("partes");
        QTest::newRow("marcado") << "Update the *Zuna*" << QStringList{"Update the ", "Zuna", ""};
        QTest::newRow("um asterisco") << "Update *Zuna" << QStringList{"Update *Zuna"};
        QTest::newRow("quatro") << "*a* *b*" << QStringList{"*a* *b*"};
    }
    void titulo() {
        QFETCH(QString, titulo);
        QFETCH(QStringList, partes);
        QCOMPARE(EstadoEcraAtualizacao::dividirTitulo(titulo), partes);
    }

    void percentagem() {
        QCOMPARE(EstadoEcraAtualizacao::textoPercentagem(0.0), QString());
        QCOMPARE(EstadoEcraAtualizacao::textoPercentagem(0.4567), QStringLiteral("46%"));
        QCOMPARE(EstadoEcraAtualizacao::textoPercentagem(0.005), QStringLiteral("1%"));
        QCOMPARE(EstadoEcraAtualizacao::textoPercentagem(1.7), QStringLiteral("100%"));
    }

    void notas_data() {
        QTest::addColumn<QByteArray>("versoes");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("sem versoes: as notas da oferta") << QByteArray("[]") << QStringList{":•  A|•  B"};
        QTest::newRow("três entradas, uma vazia, sete notas")
            << QByteArray(R"([{"versao":"1.5.3","build":1,"notas":["1","2","3","4","5","6","7"]},
                             {"versao":"1.5.4","build":2,"notas":[]},{"versao":"1.6.0","build":3,"notas":["x"]}])")
            << QStringList{"1.5.3:•  1|•  2|•  3|•  4|•  5", "1.6.0:•  x"};
    }
    void notas() {
        QFETCH(QByteArray, versoes);
        QFETCH(QStringList, esperado);
        auto e = abrir(oferta(false, Json::array({"A", "B"}), Json::parse(versoes.toStdString())));
        QVERIFY(e.estado->temOferta());
        QStringList lidas;
        for (const auto &v : e.estado->notas()) {
            const auto m = v.toMap();
            lidas << m.value(QStringLiteral("versao")).toString() + QLatin1Char(':') +
                         m.value(QStringLiteral("notas")).toStringList().join(QLatin1Char('|'));
        }
        QCOMPARE(lidas, esperado);
        auto semNotas = abrir(oferta(false, Json::array()));
        QVERIFY(semNotas.estado->notas().isEmpty());
    }

    // A mandatory offer shows no leave button where only an optional one may be
    // left, and back does nothing there.
    void obrigatoriaNaoSai_data() {
        QTest::addColumn<bool>("obrigatoria");
        QTest::newRow("opcional") << false;
        QTest::newRow("obrigatória") << true;
    }
    void obrigatoriaNaoSai() {
        QFETCH(bool, obrigatoria);
        auto e = abrir(oferta(obrigatoria));
        auto &s = *e.estado;
        QCOMPARE(s.fase(), EstadoEcraAtualizacao::oferta);
        QCOMPARE(s.rotuloSecundario().isEmpty(), obrigatoria);
        s.aplicar(LojaAberta{LojaApp::microsoft});
        QCOMPARE(s.rotuloSecundario().isEmpty(), obrigatoria);
        QCOMPARE(s.partesTitulo().join(QString()), QStringLiteral("Update on the Microsoft Store"));
        s.aplicar(FalhaAtualizador{MotivoFalhaInstalacao::semVersao, {}});
        QCOMPARE(s.rotuloSecundario().isEmpty(), obrigatoria);
        QCOMPARE(s.caixas().first().toMap().value(QStringLiteral("erro")).toBool(), true);
        s.aplicar(ProgressoTransferencia{0.4567, {}, {}});
        QVERIFY(s.rotuloPrimario().isEmpty() && s.rotuloSecundario().isEmpty());
        QCOMPARE(s.percentagem(), QStringLiteral("46%"));
        // Back during a download never leaves.
        QVERIFY(s.voltar());
        QCOMPARE(e.roteador->localizacao(), QStringLiteral("/atualizar"));
        QVERIFY(!e.verificador->adiada());
        // A second failure: now even a mandatory offer lets the user go on.
        s.aplicar(FalhaAtualizador{MotivoFalhaInstalacao::falhou, {}});
        QVERIFY(!s.rotuloSecundario().isEmpty());
        s.voltar();
        QCOMPARE(e.roteador->localizacao(), QStringLiteral("/ligar"));
        QVERIFY(e.verificador->adiada());
    }

    // The primary action starts the update from its first step. The program's
    // own updater cannot install here (a test program, no feed): the failure
    // says the program was not installed by the installer, and even a
    // mandatory offer then lets the user go on; trying again runs it again.
    void avancarComOAtualizadorDoPrograma() {
        auto e = abrir(oferta(true));
        auto &s = *e.estado;
        const auto &l = e.localizacoes->mensagens()->localizacoes();
        QCOMPARE(s.rotuloSecundario(), QString());
        s.avancar();
        QCOMPARE(s.fase(), EstadoEcraAtualizacao::transferir);
        QVERIFY(s.progressoMostrado() < 0); // indeterminate before any progress
        QTRY_COMPARE(s.fase(), EstadoEcraAtualizacao::erro);
        QCOMPARE(s.caixas().first().toMap().value(QStringLiteral("texto")).toString(), l.estaZunaNaoFoiInstaladaPelo());
        QCOMPARE(s.rotuloPrimario(), l.tentarNovamente());
        QCOMPARE(s.rotuloSecundario(), l.continuarSemAtualizar());
        s.avancar();
        QCOMPARE(s.fase(), EstadoEcraAtualizacao::transferir);
        QTRY_COMPARE(s.fase(), EstadoEcraAtualizacao::erro);
        // Backspace and Escape reach `voltar`: it leaves now.
        QVERIFY(s.voltar());
        QCOMPARE(e.roteador->localizacao(), QStringLiteral("/ligar"));
    }

    // The primary action again while a run downloads or installs (a key that
    // still reaches the hidden button) starts no second run over the first.
    void avancarDuranteUmaExecucaoNaoRecomeca_data() {
        QTest::addColumn<int>("passo");
        QTest::newRow("a transferir") << 0;
        QTest::newRow("a instalar") << 1;
    }
    void avancarDuranteUmaExecucaoNaoRecomeca() {
        QFETCH(int, passo);
        auto e = abrir(oferta(true));
        auto *atualizador = new AtualizadorParado(passo == 0 ? EventoAtualizacao{ProgressoTransferencia{0.4, {}, {}}}
                                                             : EventoAtualizacao{InstalacaoEmCurso{}});
        e.atualizador.reset(atualizador);
        e.trocarAtualizador(atualizador);
        e.estado->avancar();
        QTRY_COMPARE(atualizador->execucoes, 1);
        const auto fase = passo == 0 ? EstadoEcraAtualizacao::transferir : EstadoEcraAtualizacao::instalar;
        QTRY_COMPARE(e.estado->fase(), fase);
        const int antes = tarefasEmCurso();
        e.estado->avancar();
        e.estado->avancar();
        // No second run starts: what the presses started has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(atualizador->execucoes, 1);
        QCOMPARE(e.estado->fase(), fase);
    }

    // A mandatory offer locks no one out: a failure no second try can mend
    // lets the user go on at once; any other, once a second try failed too.
    void obrigatoriaQueNaoSeInstalaDeixaContinuar_data() {
        QTest::addColumn<int>("motivo");
        QTest::addColumn<int>("tentativas");
        QTest::newRow("fora do instalador") << int(MotivoFalhaInstalacao::foraDoInstalador) << 1;
        QTest::newRow("indisponível") << int(MotivoFalhaInstalacao::indisponivel) << 1;
        QTest::newRow("fora da loja") << int(MotivoFalhaInstalacao::foraDaLoja) << 1;
        QTest::newRow("sem ligação") << int(MotivoFalhaInstalacao::semLigacao) << 2;
        QTest::newRow("sem versão") << int(MotivoFalhaInstalacao::semVersao) << 2;
        QTest::newRow("falhou") << int(MotivoFalhaInstalacao::falhou) << 2;
    }
    void obrigatoriaQueNaoSeInstalaDeixaContinuar() {
        QFETCH(int, motivo);
        QFETCH(int, tentativas);
        auto e = abrir(oferta(true));
        auto &s = *e.estado;
        const auto &l = e.localizacoes->mensagens()->localizacoes();
        AtualizadorRoteiro roteiro({FalhaAtualizador{static_cast<MotivoFalhaInstalacao>(motivo), {}}});
        e.trocarAtualizador(&roteiro);
        for (int i = 1; i < tentativas; ++i) {
            s.avancar();
            QTRY_COMPARE(s.fase(), EstadoEcraAtualizacao::erro);
            QCOMPARE(s.rotuloSecundario(), QString());
            s.voltar();
            s.sair();
            QCOMPARE(e.roteador->localizacao(), QStringLiteral("/atualizar"));
        }
        s.avancar();
        QTRY_COMPARE(s.fase(), EstadoEcraAtualizacao::erro);
        QCOMPARE(s.rotuloSecundario(), l.continuarSemAtualizar());
        QCOMPARE(s.rotuloPrimario(), l.tentarNovamente());
        s.sair();
        QCOMPARE(e.roteador->localizacao(), QStringLiteral("/ligar"));
    }

    // The size text joins the done and the whole size in the user's language.
    void textoDoTamanho() {
        auto e = abrir(oferta(false));
        auto &s = *e.estado;
        s.aplicar(ProgressoTransferencia{0.5, 3 * 1048576 + 600000, 10 * 1048576});
        QCOMPARE(s.textoTamanho(), e.localizacoes->mensagens()->localizacoes().tamanhoTransferido(4, 10));
        e.localizacoes->substituir(carregarLocalizacoes({QStringLiteral("fr"), {}}));
        QCOMPARE(s.textoTamanho(), QStringLiteral("4 Mo / 10 Mo"));
    }

    // The settings row: one check for two quick activations; the no-update
    // text exactly when the check returned no offer, a failed check included;
    // an offer, even one a failed check kept, opens the update screen.
    void itemVerificar() {
        auto e = abrir(Json());
        const auto &l = e.localizacoes->mensagens()->localizacoes();
        EstadoItemVerificarAtualizacoes item;
        item.definirEscopo(e.escopo.get());
        QVERIFY(item.visivel());
        item.aoMostrar();
        QVERIFY(item.subtitulo().startsWith(l.versao(lerTextoVersao())));

        servico.limparPedidos();
        RespostaTeste lenta = RespostaTeste::estadoVazio(204);
        lenta.atrasoMs = 200;
        servico.responder(QStringLiteral("app-update"), lenta);
        item.verificarAgora();
        item.verificarAgora();
        QCOMPARE(item.subtitulo(), l.aProcurarAtualizacoes());
        QTRY_VERIFY(!item.ocupado());
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 1);
        QCOMPARE(item.subtitulo(), l.aZunaEstaAtualizada());

        // A 500 is an answer without an offer; a check that fails outright
        // (no reply in 8 s: here the service is down) returns the offer known
        // before, none, and so reads as "no update" as well.
        servico.responder(QStringLiteral("app-update"), RespostaTeste::json("{}", 500));
        item.verificarAgora();
        QTRY_VERIFY(!item.ocupado());
        QCOMPARE(item.subtitulo(), l.aZunaEstaAtualizada());
        servico.responder(QStringLiteral("app-update"), RespostaTeste::json("<html>"));
        item.verificarAgora();
        QCOMPARE(item.subtitulo(), l.aProcurarAtualizacoes());
        QTRY_VERIFY(!item.ocupado());
        QCOMPARE(item.subtitulo(), l.aZunaEstaAtualizada());

        e.roteador->retirar();
        servico.responderJson(QStringLiteral("app-update"), oferta(false));
        item.verificarAgora();
        QTRY_COMPARE(e.roteador->localizacao(), QStringLiteral("/atualizar"));
        e.roteador->retirar();
        servico.responder(QStringLiteral("app-update"), RespostaTeste::json("<html>"));
        item.verificarAgora();
        QTRY_COMPARE(e.roteador->localizacao(), QStringLiteral("/atualizar"));
        QVERIFY(!item.ocupado());

        OpcoesVerificadorAtualizacoes semCanal;
        semCanal.canal = std::nullopt;
        VerificadorAtualizacoes inerte(semCanal);
        EscopoApp escopoInerte({.roteador = e.roteador.get(), .atualizacoes = &inerte, .localizacoes = e.localizacoes.get()});
        item.definirEscopo(&escopoInerte);
        QVERIFY(!item.visivel());
    }

    // Without an offer the screen leaves once shown: back, else to the continuation.
    void semOfertaSai() {
        auto e = abrir(Json());
        QVERIFY(!e.estado->temOferta());
        e.estado->aoMostrar();
        QCOMPARE(e.roteador->localizacao(), QStringLiteral("/ligar"));
        QVERIFY(!e.verificador->adiada());
    }
};

QTEST_MAIN(TesteEcraAtualizacao)
#include "teste_ecra_atualizacao.moc"
