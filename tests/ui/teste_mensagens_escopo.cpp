// The interface's messages as the view models read them through their scope
// record, for view models of three kinds: one that reads its text when asked,
// one that makes it from a service it follows, one that keeps it in rows. A
// language change (new messages in the record's Localizacoes) switches the
// text and tells QML; a new record moves the view model to its messages, and
// the ones it held before reach it no more; a record without any reads the
// view model's fallback, never a key.
#include "escopo_teste.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/canal.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "ui/browse/estado_ecra_canais.h"
#include "ui/catalogo/vistas_carregamento_catalogo.h"
#include "ui/sobre/estado_ecra_privacidade.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using namespace zuna;

namespace {

enum class Tipo { privacidade, avisoAfinacao, canais };

// One view model on a catalogue of its own, with the text of it that follows
// the language and the signal QML reads that text again on.
struct Sonda {
    ControladorCatalogo catalogo;
    Definicoes definicoes;
    std::unique_ptr<ModeloComEscopo> modelo;
    std::function<QString()> texto;
    const char *sinal = nullptr;

    explicit Sonda(Tipo tipo) {
        switch (tipo) {
        case Tipo::privacidade: {
            auto *m = new EstadoEcraPrivacidade;
            modelo.reset(m);
            texto = [m] { return m->titulo(); };
            sinal = SIGNAL(mudou());
            break;
        }
        case Tipo::avisoAfinacao: {
            AcessoPartesCatalogo::afinacao(catalogo).terminar(FimDaAfinacao::afinado);
            auto *m = new VistaAvisoAfinacao;
            modelo.reset(m);
            texto = [m] { return m->texto(); };
            sinal = SIGNAL(mudou());
            break;
        }
        case Tipo::canais: {
            auto c = std::make_shared<Canal>();
            c->id = QStringLiteral("ca:1");
            c->name = QStringLiteral("Canal 1");
            c->cat = QStringLiteral("Notícias");
            c->url = QStringLiteral("http://127.0.0.1:9/a/1.ts");
            catalogo.aplicarCatalogo({}, {c}, {});
            auto *m = new EstadoEcraCanais;
            modelo.reset(m);
            texto = [m] {
                const auto &linhas = m->modeloGrupos()->itens();
                return linhas.empty() ? QString() : linhas.front().rotulo;
            };
            sinal = SIGNAL(gruposMudaram());
            break;
        }
        }
    }
    ServicosApp servicos(Localizacoes *localizacoes) {
        return {.catalogo = &catalogo, .definicoes = &definicoes, .localizacoes = localizacoes};
    }
};

} // namespace

Q_DECLARE_METATYPE(Tipo)

class TesteMensagensEscopo : public QObject {
    Q_OBJECT

    static void casos() {
        QTest::addColumn<Tipo>("tipo");
        // The text in Portuguese (Portugal), English and German, and without
        // any messages (the view model's own fallback).
        QTest::addColumn<QString>("pt");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("semMensagens");
        QTest::newRow("lido ao pedir") << Tipo::privacidade << QStringLiteral("Política de privacidade")
                                       << QStringLiteral("Privacy Policy") << QStringLiteral("Datenschutzerklärung")
                                       << QStringLiteral("Privacy Policy");
        QTest::newRow("feito do catálogo seguido")
            << Tipo::avisoAfinacao << QStringLiteral("✓ catálogo afinado") << QStringLiteral("✓ catalog refined")
            << QStringLiteral("✓ Katalog verfeinert") << QStringLiteral("✓ catálogo afinado");
        QTest::newRow("guardado em linhas") << Tipo::canais << QStringLiteral("Todos Canais")
                                            << QStringLiteral("All channels") << QStringLiteral("Alle Sender")
                                            << QStringLiteral("Todos Canais");
    }

    static std::unique_ptr<AppLocalizations> em(const char *idioma) {
        return carregarLocalizacoes({QString::fromLatin1(idioma), QString()});
    }

private Q_SLOTS:
    void mudancaDeIdiomaChegaAoTexto_data() { casos(); }
    void mudancaDeIdiomaChegaAoTexto() {
        QFETCH(Tipo, tipo);
        QFETCH(QString, pt);
        QFETCH(QString, en);
        QFETCH(QString, de);
        Sonda s(tipo);
        const auto localizacoes = teste::localizacoesCom(em("en"));
        teste::darEscopo(*s.modelo, s.servicos(localizacoes.get()));
        QCOMPARE(s.modelo->mensagens(), localizacoes->mensagens());
        QCOMPARE(s.texto(), en);

        QSignalSpy avisou(s.modelo.get(), s.sinal);
        localizacoes->substituir(em("de"));
        QVERIFY(!avisou.isEmpty());
        QCOMPARE(s.modelo->mensagens(), localizacoes->mensagens());
        QCOMPARE(s.texto(), de);
        avisou.clear();
        localizacoes->substituir(em("pt"));
        QVERIFY(!avisou.isEmpty());
        QCOMPARE(s.texto(), pt);
    }

    void outroRegistoTrazAsSuasMensagens_data() { casos(); }
    void outroRegistoTrazAsSuasMensagens() {
        QFETCH(Tipo, tipo);
        QFETCH(QString, pt);
        QFETCH(QString, en);
        QFETCH(QString, de);
        QFETCH(QString, semMensagens);
        Sonda s(tipo);
        // No messages in the record: the fallback's text.
        teste::darEscopo(*s.modelo, s.servicos(nullptr));
        QVERIFY(!s.modelo->mensagens());
        QCOMPARE(s.texto(), semMensagens);

        const auto alemas = teste::localizacoesCom(em("de"));
        QSignalSpy avisou(s.modelo.get(), s.sinal);
        teste::acrescentarAoEscopo(*s.modelo, [&](ServicosApp &a) { a.localizacoes = alemas.get(); });
        QVERIFY(!avisou.isEmpty());
        QCOMPARE(s.texto(), de);

        const auto inglesas = teste::localizacoesCom(em("en"));
        avisou.clear();
        teste::acrescentarAoEscopo(*s.modelo, [&](ServicosApp &a) { a.localizacoes = inglesas.get(); });
        QVERIFY(!avisou.isEmpty());
        QCOMPARE(s.texto(), en);
        // The record left behind changes language: nothing reaches the view model.
        avisou.clear();
        alemas->substituir(em("pt"));
        QVERIFY(avisou.isEmpty());
        QCOMPARE(s.texto(), en);
    }

    // The messages' owner goes before the view model: it reads the fallback.
    void semAsLocalizacoesLeOPortugues() {
        Sonda s(Tipo::canais);
        auto localizacoes = teste::localizacoesCom(em("en"));
        teste::darEscopo(*s.modelo, s.servicos(localizacoes.get()));
        QCOMPARE(s.texto(), QStringLiteral("All channels"));
        localizacoes.reset();
        QVERIFY(!s.modelo->mensagens());
        QCOMPARE(static_cast<EstadoEcraCanais *>(s.modelo.get())->rotulosGrupos().value(0), QStringLiteral("Todos Canais"));
    }
};

QTEST_MAIN(TesteMensagensEscopo)
#include "teste_mensagens_escopo.moc"
