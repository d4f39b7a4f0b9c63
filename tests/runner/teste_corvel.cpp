// The runner as a user starts it: window title, place and size on a 96-DPI
// display, the installation-hook exit, and a missing program image.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "utilitarios_teste.h"
#include "fontes_falsas.h"
#include "servico_conta_falso.h"

#include "feed_teste.h"
#include "janela_teste.h"
#include "programa_teste.h"
#include "midia_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QImage>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using zuna::teste::AmbienteTeste;
using zuna::teste::RespostaTeste;
using zuna::teste::ServicoMidia;
using zuna::teste::ServidorTeste;
using zuna::teste::ListaM3uFalsa;
using zuna::teste::PainelFalso;
using zuna::teste::PedidoConta;
using zuna::teste::ServicoContaFalso;

using zuna::teste::capturarEcra;
using zuna::teste::capturarEcraQuieto;
using zuna::teste::conteudoDosFicheiros;
using zuna::teste::geometriaJanelaZuna;
using zuna::teste::pontosComImagem;
using zuna::teste::premirNaJanelaZuna;
using Geometria = zuna::teste::GeometriaJanela;
using zuna::teste::fonteDoPainel;
using zuna::teste::guardarFontesDoPrograma;

namespace {
const QString corvel = QStringLiteral(ZUNA_CAMINHO_CORVEL);
// The program says where its focus goes (one line per change) only when asked to.
const QByteArray rastoFoco = "zuna.foco.info=true";

// corvel beside the stand-in image: what the test sees is the runner alone.
QString corvelSo() {
    const QString destino = QStringLiteral(ZUNA_PASTA_IMAGEM_TESTE) + QStringLiteral("/corvel");
    QFile::remove(destino);
    QFile::copy(corvel, destino);
    return destino;
}

// Reads what the program printed so far into `saida` and says whether `texto` is in it.
bool disse(QProcess &processo, QByteArray &saida, const char *texto) {
    saida += processo.readAll();
    return saida.contains(texto);
}

// The same, waiting up to `limiteMs` for the program to print it.
bool dira(QProcess &processo, QByteArray &saida, const char *texto, int limiteMs) {
    return zuna::teste::esperarQue([&] { return disse(processo, saida, texto); }, limiteMs);
}

// Rows of a table of the program's database, read beside the running program; -1 when unreadable.
qint64 linhas(const QString &ficheiro, const char *tabela) {
    sqlite3 *bd = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(ficheiro.toUtf8().constData(), &bd, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + tabela;
        if (sqlite3_prepare_v2(bd, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            n = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(bd);
    return n;
}

// Ends the program as a session's end does. Empty when it exited with 0;
// otherwise how it ended, with its last words (a sanitizer's report at its
// exit ends it with 1, and a long one runs past the wait).
QByteArray fimSemZero(QProcess &processo) {
    processo.terminate();
    if (!processo.waitForFinished(10000)) {
        processo.kill();
        processo.waitForFinished();
        return "o programa não terminou em 10 s; por fim disse:\n" + processo.readAll().right(4000);
    }
    if (processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0) {
        return {};
    }
    return "código de saída " + QByteArray::number(processo.exitCode()) + "; por fim disse:\n" +
           processo.readAll().right(4000);
}

} // namespace

// (QFAIL keeps a long message whole, where QVERIFY2 cuts it short.)
#define TERMINAR_COM_ZERO(processo) \
    do { \
        const QByteArray fim_ = fimSemZero(processo); \
        if (!fim_.isEmpty()) { \
            QFAIL(fim_.constData()); \
        } \
    } while (false)

namespace {
// Where a kept screenshot goes: tests/artefactos/ in the build folder, made
// here if no test before made it.
QString artefacto(const QString &nome) {
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/artefactos");
    QDir().mkpath(pasta);
    return pasta + u'/' + nome;
}
} // namespace

class TesteCorvel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void abreJanelaZunaEm10x10Com1280x720() {
        AmbienteTeste ambiente(true);
        QProcess processo;
        processo.setProcessChannelMode(QProcess::ForwardedChannels);
        processo.start(corvelSo(), {});
        QVERIFY(processo.waitForStarted());
        std::optional<Geometria> g;
        QTRY_VERIFY_WITH_TIMEOUT((g = geometriaJanelaZuna()).has_value() && g->visivel, 20000);
        QCOMPARE(g->x, 10);
        QCOMPARE(g->y, 10);
        QCOMPARE(g->largura, 1280);
        QCOMPARE(g->altura, 720);
        processo.terminate();
        QVERIFY(processo.waitForFinished(10000));
        // The session ending closes the program as closing its window does: status 0.
        QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(processo.exitCode(), 0);
    }

    void imagemDoProgramaColocaAJanelaPeloEstadoGuardado() {
        // First start on a 1920x1080 display: the program image sizes the window
        // to 85% held at 1280x720 and centres it.
        AmbienteTeste ambiente(true);
        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT((saida += processo.readAll()).contains("DiduZivo: arranque concluído"), 20000);
        std::optional<Geometria> g;
        QTRY_VERIFY_WITH_TIMEOUT((g = geometriaJanelaZuna()).has_value() && g->visivel && g->x == 320, 20000);
        QCOMPARE(g->y, 180);
        QCOMPARE(g->largura, 1280);
        QCOMPARE(g->altura, 720);
        QCOMPARE(processo.state(), QProcess::Running);
        processo.terminate();
        QVERIFY(processo.waitForFinished(10000));
        // A wrong status shows what the program said, its last words included
        // (a sanitizer's report at its exit ends it with 1).
        // (QFAIL keeps a long message whole, where QVERIFY2 cuts it short.)
        saida += processo.readAll();
        if (processo.exitCode() != 0) {
            QFAIL(QByteArray("código de saída " + QByteArray::number(processo.exitCode()) +
                             "; o programa disse:\n" + saida)
                      .constData());
        }
    }

    void semFontesGuardadasMostraOCatalogoDeDemonstracao() {
        AmbienteTeste ambiente(true);
        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT((saida += processo.readAll()).contains("catálogo de demonstração"), 20000);
        const QRegularExpression contagens(QStringLiteral("catálogo de demonstração: (\\d+) títulos, (\\d+) canais"));
        const auto m = contagens.match(QString::fromUtf8(saida));
        QVERIFY2(m.hasMatch(), saida.constData());
        QVERIFY(m.captured(1).toInt() > 0);
        QVERIFY(m.captured(2).toInt() > 0);
        QVERIFY(!saida.contains("fase aLigar"));
        // A first start: the root view leaves its placeholder for the router's first screen.
        QTRY_VERIFY_WITH_TIMEOUT((saida += processo.readAll()).contains("DiduZivo: rota /boas-vindas"), 20000);
        TERMINAR_COM_ZERO(processo);
    }

    void carregaAsFontesGuardadasPorFases() {
        AmbienteTeste ambiente(true);
        PainelFalso a(QStringLiteral("A"));
        PainelFalso b(QStringLiteral("B"));
        zuna::teste::ConteudoFalso conteudoM3u;
        conteudoM3u.etiqueta = QStringLiteral("M");
        ListaM3uFalsa m3u(conteudoM3u);
        const zuna::Fonte lista{QStringLiteral("m"), QStringLiteral("Lista"), QString(), QString(), QString(),
                                m3u.endereco(), false};
        guardarFontesDoPrograma(ambiente, {fonteDoPainel(QStringLiteral("a"), a),
                                           fonteDoPainel(QStringLiteral("b"), b), lista});
        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT((saida += processo.readAll()).contains("catálogo carregado"), 30000);
        const int ligar = saida.indexOf("fase aLigar");
        const int canais = saida.indexOf("fase aCarregarCanais");
        const int filmes = saida.indexOf("fase aCarregarFilmesESeries");
        QVERIFY2(ligar >= 0 && ligar < canais && canais < filmes, saida.constData());
        const QRegularExpression contagens(QStringLiteral("catálogo carregado: (\\d+) títulos, (\\d+) canais"));
        const auto m = contagens.match(QString::fromUtf8(saida));
        QVERIFY2(m.hasMatch(), saida.constData());
        const auto &c = a.conteudo();
        QCOMPARE(m.captured(1).toInt(), c.comuns * 2 + 3 * (c.filmes - c.comuns) + 3 * (c.series - c.comuns));
        QVERIFY(m.captured(2).toInt() > 0);
        QVERIFY(!saida.contains("catálogo de demonstração"));
        // The panels were asked with the password the program unsealed.
        QVERIFY(!a.servidor().pedidos().isEmpty());
        QCOMPARE(a.servidor().pedidos().first().consulta().queryItemValue(QStringLiteral("password")),
                 QStringLiteral("p"));
        TERMINAR_COM_ZERO(processo);
    }

    void primeiroArranqueLigaAContaEDepoisArrancaDasListasGuardadas() {
        AmbienteTeste ambiente(true);
        ServicoContaFalso conta;
        conta.apontar(ambiente);
        PainelFalso painel(QStringLiteral("A"));
        // The account gets its list only once the device has shown a pairing code.
        bool comListas = false;
        const nlohmann::ordered_json lista = {{"id", "a"},
                                              {"nome", "Lista A"},
                                              {"xtream_servidor", painel.base().toStdString()},
                                              {"xtream_utilizador", "u"},
                                              {"xtream_password", "p"},
                                              {"ligada", true}};
        conta.manipular(QStringLiteral("account-xtream-credentials"), [&](const PedidoConta &pedido) {
            return comListas ? ServicoContaFalso::json({{"listas", nlohmann::ordered_json::array({lista})}})
                             : conta.respostaPredefinida(pedido);
        });

        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: rota /boas-vindas"), 30000);
        // The start button holds the focus: Return leads to the linking screen.
        // Pressed again only while the welcome still shows: a second press
        // reaching the linking screen would choose its focused demo button.
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: rota /ligar") ||
                                     (premirNaJanelaZuna(QStringLiteral("Return")) &&
                                      dira(processo, saida, "DiduZivo: rota /ligar", 5000)),
                                 60000);
        // No list yet: the screen shows a pairing code.
        QTRY_VERIFY_WITH_TIMEOUT(conta.contagem(QStringLiteral("device-pair-key")) >= 1, 20000);
        QVERIFY2(!saida.contains("DiduZivo: rota /perfis"), saida.constData());
        // The account gets its list; the screen's check finds it and the catalogue loads.
        comListas = true;
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: rota /perfis"), 60000);
        QVERIFY2(saida.contains("catálogo carregado"), saida.constData());
        // The programme guide was started with the catalogue: the panel is asked for it.
        QTRY_VERIFY_WITH_TIMEOUT(!painel.servidor().pedidosPara(QStringLiteral("/xmltv.php")).isEmpty(), 90000);
        TERMINAR_COM_ZERO(processo);

        // Started again: the linking screen opens first; the account's list (now
        // written to the device) leads straight to the profile picker.
        conta.limparPedidos();
        saida.clear();
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: rota /perfis"), 60000);
        QVERIFY2(saida.contains("DiduZivo: rota /ligar"), saida.constData());
        QVERIFY(!saida.contains("DiduZivo: rota /boas-vindas"));
        QCOMPARE(conta.contagem(QStringLiteral("device-pair-key")), 0);
        TERMINAR_COM_ZERO(processo);

        // A third start with the account service failing: the list stored on the
        // device alone reaches the profile picker, with no pairing code.
        conta.responderErro(QStringLiteral("account-xtream-credentials"), QStringLiteral("indisponivel"), 503);
        conta.limparPedidos();
        painel.servidor().limparPedidos();
        saida.clear();
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: rota /perfis"), 60000);
        // The stored catalogue may be shown first (and kept when the panel lists
        // what it held); either way the panel is asked again.
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "catálogo carregado") ||
                                     disse(processo, saida, "catálogo instalado da cache"),
                                 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!painel.servidor().pedidosPara(QStringLiteral("/player_api.php")).isEmpty(), 60000);
        QCOMPARE(conta.contagem(QStringLiteral("device-pair-key")), 0);
        TERMINAR_COM_ZERO(processo);
    }

    void segundoArranqueMostraOCatalogoGuardadoAntesDoPainel() {
        AmbienteTeste ambiente(true);
        const QString senha = QStringLiteral("Senha-Do-Painel-77");
        PainelFalso painel(QStringLiteral("A"));
        guardarFontesDoPrograma(ambiente, {fonteDoPainel(QStringLiteral("a"), painel, senha, QStringLiteral("ana"))});
        const QString pastaDados = ambiente.raiz() + QStringLiteral("/local/Zuna");
        const QString bd = pastaDados + QStringLiteral("/diduzivo_sync.db");

        // First start: the catalogue comes from the panel; its listing and snapshot are stored.
        {
            QProcess processo;
            processo.setProcessChannelMode(QProcess::MergedChannels);
            processo.start(corvel, {});
            QVERIFY(processo.waitForStarted());
            QByteArray saida;
            QTRY_VERIFY_WITH_TIMEOUT((saida += processo.readAll()).contains("catálogo carregado"), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(linhas(bd, "listagens") >= 4 && linhas(bd, "snapshots") >= 2, 30000);
            TERMINAR_COM_ZERO(processo);
        }
        // Nothing the program stored holds the panel's password.
        QVERIFY(!conteudoDosFicheiros(pastaDados).contains(senha.toUtf8()));
        QFile preferencias(ambiente.ficheiroPreferencias());
        QVERIFY(preferencias.open(QIODevice::ReadOnly));
        QVERIFY(!preferencias.readAll().contains(senha.toUtf8()));

        // Second start: the panel now takes 10 s to answer; the stored catalogue is on screen first.
        painel.atrasar(10'000);
        painel.servidor().limparPedidos();
        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer relogio;
        relogio.start();
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT((saida += processo.readAll()).contains("catálogo instalado da cache"), 20000);
        QVERIFY2(relogio.elapsed() < 10'000, qPrintable(QString::number(relogio.elapsed())));
        const QRegularExpression contagens(QStringLiteral("catálogo instalado da cache: (\\d+) títulos"));
        const auto m = contagens.match(QString::fromUtf8(saida));
        QVERIFY2(m.hasMatch() && m.captured(1).toInt() > 0, saida.constData());
        QVERIFY(!saida.contains("fase aCarregarCanais"));
        QVERIFY(!saida.contains("catálogo carregado"));
        // The panel was asked in the background and has not answered yet.
        QTRY_VERIFY_WITH_TIMEOUT(!painel.servidor().pedidos().isEmpty(), 20000);
        TERMINAR_COM_ZERO(processo);
    }

    // A channel of a stored panel, reopened from the channel history by the
    // Channels tab: the stream is the sliding live HLS of the media server,
    // reached through the panel's stream path. The picture shows; with the
    // media server stopped the reconnecting notice shows, and the channel
    // plays again once the server is back.
    void canalTocaMostraImagemEReligaQuandoOServidorVolta() {
        AmbienteTeste ambiente(true);
        QTemporaryDir pastaMidia;
        zuna::teste::gerarMidiaTeste(pastaMidia.path());
        auto midia = std::make_unique<ServidorTeste>();
        auto servico = std::make_shared<ServicoMidia>();
        servico->pasta = pastaMidia.path();
        bool midiaEmBaixo = false;
        servico->intercetar = [&midiaEmBaixo](const zuna::teste::PedidoRecebido &) -> std::optional<RespostaTeste> {
            if (!midiaEmBaixo) {
                return std::nullopt;
            }
            RespostaTeste r;
            r.fecharSemResposta = true;
            return r;
        };
        zuna::teste::servirMidia(*midia, servico);
        zuna::teste::ConteudoFalso conteudo;
        conteudo.canais = 3;
        conteudo.filmes = 3;
        conteudo.series = 2;
        conteudo.comuns = 0;
        PainelFalso painel(QStringLiteral("A"), conteudo);
        // The panel's live path of each channel leads to the media server's live playlist.
        ServidorTeste *m = midia.get();
        painel.servirStreams([m](const zuna::teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
            const QString caminho = p.caminho();
            if (!caminho.startsWith(QStringLiteral("/live/u/p/"))) {
                return std::nullopt;
            }
            const QString ficheiro = caminho.mid(QStringLiteral("/live/u/p/").size());
            if (ficheiro.startsWith(QStringLiteral("seg"))) {
                return RespostaTeste::redirecao(m->url(QStringLiteral("/live/") + ficheiro));
            }
            return RespostaTeste::redirecao(m->url(QStringLiteral("/live/index.m3u8")));
        });
        guardarFontesDoPrograma(ambiente, {fonteDoPainel(QStringLiteral("a"), painel)});
        ambiente.definirVariavel("QT_LOGGING_RULES", rastoFoco);
        // The profile watched the panel's first channel last.
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p1.canais_historico"), QStringLiteral("[\"xa:1000\"]"));

        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "catálogo carregado"), 60000);
        // Through the profile picker (when it shows) to the shell, then the Channels tab.
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: rota /home") ||
                                     (disse(processo, saida, "DiduZivo: rota /perfis") &&
                                      premirNaJanelaZuna(QStringLiteral("Return")) &&
                                      dira(processo, saida, "DiduZivo: rota /home", 3000)),
                                 60000);
        QVERIFY(premirNaJanelaZuna(QStringLiteral("Up")));
        for (int i = 0; i < 8 && !disse(processo, saida, "DiduZivo: rota /player/canal/"); ++i) {
            premirNaJanelaZuna(QStringLiteral("Return"));
            if (dira(processo, saida, "DiduZivo: rota /player/canal/", 1500)) {
                break;
            }
            disse(processo, saida, "");
            const qsizetype antes = saida.size();
            premirNaJanelaZuna(QStringLiteral("Right"));
            // The next Return is sent once the row has taken this key: the focus
            // trace tells where it went (at the row's end it goes nowhere).
            zuna::teste::esperarQue(
                [&] { return disse(processo, saida, ""), saida.indexOf("DiduZivo: foco em ", antes) >= 0; }, 5000);
        }
        QVERIFY2(saida.contains("DiduZivo: rota /player/canal/xa%3A1000"), saida.constData());
        // The picture: colour bars in the middle of the window.
        std::optional<Geometria> g;
        QTRY_VERIFY_WITH_TIMEOUT((g = geometriaJanelaZuna()).has_value() && g->visivel, 20000);
        QImage ecra;
        QTRY_VERIFY_WITH_TIMEOUT(pontosComImagem(ecra = capturarEcra(), *g) > 20, 30000);
        QVERIFY(ecra.save(artefacto(QStringLiteral("corvel_canal.png"))));
        QVERIFY2(!disse(processo, saida, "DiduZivo: player: aviso"), saida.constData());

        // The media server goes away: the notice that the player is reconnecting.
        midiaEmBaixo = true;
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: player: aviso AvisoRede.aReligar"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: player: a religar"), 30000);
        QVERIFY(capturarEcra().save(artefacto(QStringLiteral("corvel_religar.png"))));
        // Back: the channel plays again and the notice goes.
        servico->inicioAoVivo->invalidate();
        midiaEmBaixo = false;
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: player: aviso retirado"), 60000);
        QVERIFY(!disse(processo, saida, "DiduZivo: player: desistiu"));
        QTRY_VERIFY_WITH_TIMEOUT(pontosComImagem(capturarEcra(), *g) > 20, 30000);
        TERMINAR_COM_ZERO(processo);
    }

    // A film of the demonstration catalogue, its media on a loopback server,
    // played from the home's featured row to its end; then, through the
    // settings and the about page, the technical information shows that
    // playback's figures, measured by the engine (a first frame, its decoder).
    void filmeTocadoDaNumerosAInformacaoTecnica() {
        AmbienteTeste ambiente(true);
        QTemporaryDir pastaMidia;
        zuna::teste::gerarMidiaTeste(pastaMidia.path());
        QVERIFY(QDir(pastaMidia.path()).mkpath(QStringLiteral("demo/1/v")));
        QVERIFY(QFile::copy(pastaMidia.path() + QStringLiteral("/filme.mp4"),
                            pastaMidia.path() + QStringLiteral("/demo/1/v/demo.mp4")));
        ServidorTeste midia;
        auto servico = std::make_shared<ServicoMidia>();
        servico->pasta = pastaMidia.path();
        zuna::teste::servirMidia(midia, servico);
        const QByteArray anterior = qgetenv("ZUNA_DEMO_MEDIA_URL");
        qputenv("ZUNA_DEMO_MEDIA_URL", midia.url(QStringLiteral("/")).toString().chopped(1).toUtf8());
        const auto repor = qScopeGuard([anterior] { qputenv("ZUNA_DEMO_MEDIA_URL", anterior); });
        ambiente.definirVariavel("QT_LOGGING_RULES", rastoFoco);

        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(corvel, {});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        qsizetype impresso = 0;
        const auto rota = [&](const char *r) {
            const bool sim = disse(processo, saida, r);
            for (qsizetype fim; (fim = saida.indexOf('\n', impresso)) >= 0; impresso = fim + 1) {
                const QByteArray linha = saida.mid(impresso, fim - impresso);
                if (linha.contains("DiduZivo:")) {
                    qInfo("corvel: %s", linha.constData());
                }
            }
            return sim;
        };
        // The program's focus trace: where each key took the focus, so each key
        // is sent once the one before has been taken. `focoEm` looks from `desde` on.
        const auto focoEm = [&](const char *onde, qsizetype desde) {
            rota("x");
            return desde >= 0 && saida.indexOf(QByteArray("DiduZivo: foco em ") + onde, desde) >= 0;
        };
        // A key, then the focus on `onde` (with none given: anywhere new).
        const auto premir = [&](const char *tecla, const char *onde = "") {
            rota("x");
            const qsizetype desde = saida.size();
            const bool feito = premirNaJanelaZuna(QString::fromLatin1(tecla)) &&
                               zuna::teste::esperarQue([&] { return focoEm(onde, desde); }, 20000);
            if (!feito) {
                qWarning("%s sem foco em \"%s\"; por fim disse:\n%s", tecla, onde, saida.right(3000).constData());
            }
            return feito;
        };
        // Welcome, then the linking screen's demonstration button, then the profile picker.
        QTRY_VERIFY_WITH_TIMEOUT(rota("DiduZivo: rota /boas-vindas"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            rota("DiduZivo: rota /ligar") ||
                (premirNaJanelaZuna(QStringLiteral("Return")) &&
                 zuna::teste::esperarQue([&] { return rota("DiduZivo: rota /ligar"); }, 4000)),
            60000);
        // The linking screen shows before it focuses its demonstration button: a
        // Return sent before that would be lost.
        QTRY_VERIFY_WITH_TIMEOUT(focoEm("Botao botaoDemo", saida.indexOf("DiduZivo: rota /ligar")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            rota("DiduZivo: rota /perfis") || rota("DiduZivo: rota /home") ||
                (premirNaJanelaZuna(QStringLiteral("Return")) &&
                 zuna::teste::esperarQue(
                     [&] { return rota("DiduZivo: rota /perfis") || rota("DiduZivo: rota /home"); }, 4000)),
            60000);
        QTRY_VERIFY_WITH_TIMEOUT(
            rota("DiduZivo: rota /home") ||
                (rota("DiduZivo: rota /perfis") && premirNaJanelaZuna(QStringLiteral("Return")) &&
                 zuna::teste::esperarQue([&] { return rota("DiduZivo: rota /home"); }, 3000)),
            60000);
        // The home places its focus on the navigation bar last: down past the
        // featured row to the first card of the next, a film; its page, then its
        // play button.
        QTRY_VERIFY_WITH_TIMEOUT(focoEm("AlvoFocavel separador0", saida.indexOf("DiduZivo: rota /home")), 30000);
        QVERIFY(premir("Down", "Botao heroReproduzir"));
        QVERIFY(premir("Down", "CartaoTitulo em carrilLinha"));
        QVERIFY(premir("Return", "Botao acao-reproduzir"));
        QVERIFY2(rota("DiduZivo: rota /titulo/"), saida.right(3000).constData());
        QVERIFY(premirNaJanelaZuna(QStringLiteral("Return")));
        QTRY_VERIFY2_WITH_TIMEOUT(rota("DiduZivo: rota /player/titulo/"), saida.right(3000).constData(), 20000);
        const qsizetype inicioPlayer = saida.lastIndexOf("DiduZivo: rota /player/titulo/");
        // The picture shows; at its end the film leaves the player by itself.
        std::optional<Geometria> g;
        QTRY_VERIFY_WITH_TIMEOUT((g = geometriaJanelaZuna()).has_value() && g->visivel, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pontosComImagem(capturarEcra(), *g) > 20, 30000);
        QTRY_VERIFY2_WITH_TIMEOUT((rota("x"), saida.indexOf("DiduZivo: rota /titulo/", inicioPlayer) > inicioPlayer),
                                  saida.right(3000).constData(), 60000);
        QVERIFY2(!saida.mid(inicioPlayer).contains("DiduZivo: player:"), saida.mid(inicioPlayer).constData());

        // Back home. The player's full screen ends a moment after it closes, and
        // says nothing when it does: an Escape before that only leaves the full
        // screen, so it is pressed again while the film's page still shows.
        const auto emCasa = [&] { return rota("x"), saida.indexOf("DiduZivo: rota /home", inicioPlayer) > inicioPlayer; };
        QTRY_VERIFY2_WITH_TIMEOUT(
            emCasa() || (premirNaJanelaZuna(QStringLiteral("Escape")) && zuna::teste::esperarQue(emCasa, 3000)),
            saida.right(3000).constData(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            focoEm("CartaoTitulo em carrilLinha", saida.indexOf("DiduZivo: rota /titulo/", inicioPlayer)), 20000);
        // Up to the navigation bar and along to its gear: the settings.
        QVERIFY(premir("Up", "Botao heroReproduzir"));
        QVERIFY(premir("Up", "AlvoFocavel separador0"));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(premir("Right"));
        }
        QVERIFY(premir("Right", "BotaoBarra entradaDefinicoes"));
        QVERIFY(premir("Return", "BotaoMenuDefinicoes menu-fontes"));
        QVERIFY2(rota("DiduZivo: rota /definicoes"), saida.right(3000).constData());
        // Down the list to the about section (the eleventh), into it, and its
        // second row opens the technical information.
        for (int i = 0; i < 9; ++i) {
            QVERIFY(premir("Down"));
        }
        QVERIFY(premir("Down", "BotaoMenuDefinicoes menu-sobre"));
        QVERIFY(premir("Return", "AlvoFocavel linhaAtualizacoesLinhaAlvo"));
        QVERIFY(premir("Down", "AlvoFocavel linhaInfoTecnicaLinhaAlvo"));
        QVERIFY(premirNaJanelaZuna(QStringLiteral("Return")));
        QTRY_VERIFY2_WITH_TIMEOUT(rota("DiduZivo: rota /definicoes/sobre/tecnico"), saida.right(3000).constData(),
                                  20000);
        QTRY_VERIFY_WITH_TIMEOUT(rota("DiduZivo: informação técnica:"), 20000);
        const QRegularExpression figuras(
            QStringLiteral("informação técnica: (\\d+) reproduções, mediana VOD ([^,]+), canal (.+)"));
        const auto m = figuras.match(QString::fromUtf8(saida));
        QVERIFY2(m.hasMatch(), saida.right(3000).constData());
        QVERIFY(m.captured(1).toInt() >= 1);
        // A measured time to the first frame, not the placeholder of none.
        QVERIFY2(m.captured(2) != QStringLiteral("—"), qPrintable(m.captured(0)));
        QVERIFY2(m.captured(2).endsWith(QStringLiteral(" ms")) || m.captured(2).endsWith(QStringLiteral(" s")),
                 qPrintable(m.captured(0)));
        // Only for the kept screenshot: the page's figures drawn.
        QVERIFY(capturarEcraQuieto().save(artefacto(QStringLiteral("corvel_info_tecnica.png"))));
        TERMINAR_COM_ZERO(processo);

        // The record the page read is kept, with what the engine told of the decoding.
        QFile preferencias(ambiente.ficheiroPreferencias());
        QVERIFY(preferencias.open(QIODevice::ReadOnly));
        const QByteArray texto = preferencias.readAll();
        QVERIFY2(texto.contains("diduzivo.player.metricas"), texto.left(2000).constData());
        QVERIFY(texto.contains("primeiroFrameMs"));
        QVERIFY(texto.contains("decoderVideo"));
    }

    // The running program updates itself, as a user sees it: a mandatory
    // offer of the account service opens the update screen; Enter on its
    // focused button downloads the image the signed feed names (a test image
    // of another version), puts it in place of data/app.so, starts it once for
    // the after-update hook, and the runner starts again on it.
    void programaAtualizaSeEArrancaNaImagemNova() {
        AmbienteTeste ambiente(true);
        ServicoContaFalso conta;
        conta.apontar(ambiente);
        conta.responderJson(QStringLiteral("app-update"),
                            nlohmann::ordered_json{{"atualizar", true}, {"versao", "9.9.9"}, {"build", 99999},
                                                   {"obrigatoria", true}, {"notas", {"Nova"}}});
        zuna::teste::FeedTeste feed;
        const QByteArray nova = zuna::teste::ler(QStringLiteral(ZUNA_IMAGEM_V2));
        QVERIFY(!nova.isEmpty());
        feed.publicar(nova);
        ambiente.definirVariavel("ZUNA_ATUALIZACAO_URL", feed.servidor.base().toUtf8());
        ambiente.definirVariavel("ZUNA_ATUALIZACAO_CHAVE", feed.chave.publica().toBase64());

        QTemporaryDir pasta;
        QVERIFY(QDir().mkpath(pasta.path() + QStringLiteral("/data")));
        const QString programa = pasta.path() + QStringLiteral("/corvel");
        const QString imagem = pasta.path() + QStringLiteral("/data/app.so");
        QVERIFY(QFile::copy(corvel, programa));
        QVERIFY(QFile::copy(QFileInfo(corvel).absolutePath() + QStringLiteral("/data/app.so"), imagem));
        const QString registo = pasta.path() + QStringLiteral("/registo.txt");
        ambiente.definirVariavel("ZUNA_TESTE_REGISTO_IMAGEM", registo.toUtf8());

        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        processo.start(programa, {QStringLiteral("--depois")});
        QVERIFY(processo.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT(disse(processo, saida, "DiduZivo: arranque concluído"), 30000);
        // The update screen takes the focus on "Update now": Enter, until the
        // feed is asked for its manifest.
        QTRY_VERIFY_WITH_TIMEOUT((premirNaJanelaZuna(QStringLiteral("Return")),
                                  !feed.servidor.pedidosPara(QStringLiteral("/windows/manifesto.json")).isEmpty()),
                                 30000);
        const auto linhas = [&registo] {
            return QString::fromUtf8(zuna::teste::ler(registo)).split(u'\n', Qt::SkipEmptyParts);
        };
        QTRY_VERIFY_WITH_TIMEOUT(linhas().size() >= 2, 120000);
        QCOMPARE(linhas(), (QStringList{QStringLiteral("9.9.9 (build 99999) gancho --zuna-atualizado"),
                                        QStringLiteral("9.9.9 (build 99999) arranque --depois")}));
        // The program that updated itself ended as closing its window ends it.
        QTRY_COMPARE_WITH_TIMEOUT(processo.state(), QProcess::NotRunning, 30000);
        saida += processo.readAll();
        QVERIFY2(processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0, saida.constData());
        QVERIFY2(saida.contains("DiduZivo: imagem 9.9.9 posta no lugar"), saida.constData());
        QCOMPARE(zuna::teste::ler(imagem), nova);
        QCOMPARE(QFileInfo(imagem + QStringLiteral(".anterior")).size(),
                 QFileInfo(QFileInfo(corvel).absolutePath() + QStringLiteral("/data/app.so")).size());
    }

    void argumentoDeInstalacaoSaiComZeroSemPastaDeDados_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("depois de instalar") << QStringList{QStringLiteral("--zuna-instalado")};
        QTest::newRow("depois de atualizar, no meio") << QStringList{
            QStringLiteral("-x"), QStringLiteral("--zuna-atualizado"), QStringLiteral("y")};
        QTest::newRow("obsoleta") << QStringList{QStringLiteral("--zuna-obsoleto")};
        QTest::newRow("antes de desinstalar") << QStringList{QStringLiteral("--zuna-desinstalar")};
    }

    void argumentoDeInstalacaoSaiComZeroSemPastaDeDados() {
        QFETCH(QStringList, argumentos);
        AmbienteTeste ambiente(true);
        QProcess processo;
        processo.start(corvel, argumentos);
        QVERIFY(processo.waitForFinished(20000));
        QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(processo.exitCode(), 0);
        QVERIFY(!QDir(ambiente.raiz() + QStringLiteral("/local")).exists());
        QVERIFY(!QFile::exists(ambiente.ficheiroPreferencias()));
    }

    void semImagemDoProgramaSaiComUm() {
        QTemporaryDir pasta;
        const QString copia = pasta.path() + QStringLiteral("/corvel");
        QVERIFY(QFile::copy(corvel, copia));
        QProcess processo;
        processo.start(copia, {});
        QVERIFY(processo.waitForFinished(20000));
        QCOMPARE(processo.exitCode(), 1);
        const QString erro = QString::fromUtf8(processo.readAllStandardError());
        QVERIFY2(erro.contains(QStringLiteral("imagem do programa")), qPrintable(erro));
        QVERIFY(erro.contains(QStringLiteral("data/app.so")));
    }
};

QTEST_GUILESS_MAIN(TesteCorvel)
#include "teste_corvel.moc"
