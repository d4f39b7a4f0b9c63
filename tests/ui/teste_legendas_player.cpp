// The player screen's subtitles without a window: the audio and subtitles
// menu and its entries, the online search and the results sheet against a
// loopback subtitle provider, attaching a subtitle to the screen's overlay,
// the delay remembered per film (never per channel), restoring a remembered
// subtitle from the cache only, the notices, and the menu's rules.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "assentar_tarefas.h"
#include "catalogue/controlador_catalogo.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/definicoes.h"
#include "core/gestor_janela.h"
#include "core/tarefas.h"
#include "escopo_teste.h"
#include "motor_falso.h"
#include "net/cliente_http_contador.h"
#include "open_subtitles_falso.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/servico_legendas.h"
#include "profiles/memoria_faixas_serie.h"
#include "relogio_teste.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"
#include "ui/player/regras_legendas.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <deque>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::AmbienteTeste;
using zuna::teste::EntradaLegendaFalsa;
using zuna::teste::MotorFalso;
using zuna::teste::OpenSubtitlesFalso;
using zuna::teste::RelogioTeste;

namespace {

// The cue runs from 1 s to 4 s, so a position of 2 s falls inside it. The italic tags are there on
// purpose: the text on screen is expected as "Olá mundo", without them.
const QByteArray srt = "1\n00:00:01,000 --> 00:00:04,000\n<i>Olá</i> mundo\n";

// Answers the sheets the code under test opens, in order; each answer gets
// the request once it is on show (a turn of the event loop later).
struct Folhas {
    // What a sheet showed, copied when it was requested, so a test can still read it after the
    // sheet has been answered and closed.
    struct Vista {
        QString titulo;
        QString subtitulo;
        QVariantList opcoes;
        QStringList rotulos() const {
            QStringList r;
            for (const auto &o : opcoes) {
                r.append(o.toMap().value(QStringLiteral("rotulo")).toString());
            }
            return r;
        }
        // A missing option gives a marker text and not an empty string, so a comparison tells an
        // option that is absent from one that has no detail.
        QString detalhe(const QString &rotulo) const {
            for (const auto &o : opcoes) {
                if (o.toMap().value(QStringLiteral("rotulo")).toString() == rotulo) {
                    return o.toMap().value(QStringLiteral("detalhe")).toString();
                }
            }
            return QStringLiteral("<sem opção>");
        }
    };
    // Answers are used up from the front, one for each sheet, while `vistas` records every sheet
    // in order, answered or not. With no answer left the sheet is dismissed, so a test that only
    // wants to look at a menu queues nothing and its wait still ends.
    std::deque<std::function<void(PedidoModal *)>> respostas;
    QList<Vista> vistas;
    QMetaObject::Connection ligacao;

    // The connection has no receiver object that would end it, and Modais::processo() is shared by
    // the whole process. The handle is kept for the destructor: without the disconnect, a later
    // sheet would run this lambda on a Folhas that no longer exists.
    Folhas() {
        ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [this](PedidoModal *p) {
            vistas.append({p->property("titulo").toString(), p->property("subtitulo").toString(), p->opcoesQml()});
            // The answer is copied and taken off the queue now, before it runs: choosing an option
            // may open a second sheet, and that one must find the next answer at the front.
            auto resposta = respostas.empty() ? std::function<void(PedidoModal *)>() : respostas.front();
            if (!respostas.empty()) {
                respostas.pop_front();
            }
            // The request is also the timer's context, so if it is destroyed before its turn comes
            // the answer is dropped and does not touch a dead object.
            QTimer::singleShot(0, p, [p, resposta] {
                if (resposta) {
                    resposta(p);
                } else {
                    p->dispensar();
                }
            });
        });
    }
    ~Folhas() { QObject::disconnect(ligacao); }

    // The next sheet is answered with the option labelled `rotulo` (or dismissed when absent).
    void escolher(const QString &rotulo) {
        // The label is looked up when the sheet is answered, not when the answer is queued,
        // because the options do not exist before. The first match wins. A label that is not there
        // dismisses the sheet, so a wrong text shows up as a failed check later on and not as a
        // wait without end.
        respostas.push_back([rotulo](PedidoModal *p) {
            const auto opcoes = p->opcoesQml();
            for (int i = 0; i < opcoes.size(); ++i) {
                if (opcoes[i].toMap().value(QStringLiteral("rotulo")).toString() == rotulo) {
                    p->escolher(i);
                    return;
                }
            }
            p->dispensar();
        });
    }
    void escolherIndice(int indice) {
        respostas.push_back([indice](PedidoModal *p) { p->escolher(indice); });
    }
};

// Without a TMDB id the film cannot be searched for online, which is what separates f2 from f1 in
// the scene. The source is a loopback address, so opening it reaches nothing outside the machine.
TituloPtr filme(const QString &id, std::optional<qint64> tmdb) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->title = QStringLiteral("Filme ") + id;
    t->tmdbId = tmdb;
    t->fontesUrl = {QStringLiteral("http://127.0.0.1:9/") + id + QStringLiteral(".mp4")};
    return t;
}

// A film screen over a stand-in engine, with the per-title memory, the real
// subtitle cache and a subtitle service on a loopback provider.
struct Cena {
    // What other tests left running is not this screen's to wait for.
    const int tarefasBase = tarefasEmCurso();
    // The store and the clock are declared before the parts that hold on to them, so they are
    // destroyed after those parts.
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    // Not owned here: the factory given to GestorPlayer fills it in when it makes an engine. It is
    // null until then, which is why some tests wait with QTRY_VERIFY(c.motor) before using it.
    MotorFalso *motor = nullptr;
    std::unique_ptr<GestorPlayer> gestor;
    ControladorCatalogo catalogo;
    Roteador roteador{QStringLiteral("/home"), {}};
    std::unique_ptr<GestorJanela> janela;
    std::unique_ptr<MemoriaFaixasSerie> faixas;
    OpenSubtitlesFalso api;
    std::unique_ptr<ServicoLegendas> servico;
    std::unique_ptr<EstadoEcraPlayer> estado;

    // The database folder is set first, so whatever opens the database later, the subtitle cache
    // included, works inside this test's own folder.
    explicit Cena(bool servicoAtivo = true) {
        definirPastaBaseDados(ambiente.raiz());
        gestor = std::make_unique<GestorPlayer>(
            nullptr,
            fabricaMotorFalso(motor),
            true, &relogio);
        auto c = std::make_shared<Canal>();
        c->id = QStringLiteral("c1");
        c->name = QStringLiteral("Canal 1");
        c->url = QStringLiteral("http://127.0.0.1:9/live/c1.ts");
        catalogo.aplicarCatalogo({filme(QStringLiteral("f1"), 550), filme(QStringLiteral("f2"), std::nullopt)}, {c}, {});
        janela = std::make_unique<GestorJanela>(&ambiente.armazem(), GestorJanela::Atrasos{60, 40});
        faixas = std::make_unique<MemoriaFaixasSerie>(ambiente.armazem(), relogio);
        // The profile's memory is loaded before the scene is handed over, so tests can read and
        // write remembered subtitles and delays straight away.
        teste::aguardar(faixas->carregarPerfil(QStringLiteral("p1")));
        OpcoesOpenSubtitles o;
        o.urlApi = api.endereco();
        o.chave = QStringLiteral("k");
        o.agente = QStringLiteral("RedaZivuri v1.0");
        ServicoLegendas::Opcoes opcoes;
        // The provider is the real client with its address pointed at the loopback server, so
        // requests, answers and error codes go through the same code as in the application.
        opcoes.fornecedores = {std::make_shared<ClienteOpenSubtitles>(std::move(o))};
        // The service shares the test's clock. The renewal times in the prepared answers are
        // worked out from the same clock, so how far ahead they lie does not depend on the
        // machine's date.
        opcoes.relogio = &relogio;
        opcoes.ativo = servicoAtivo;
        servico = std::make_unique<ServicoLegendas>(std::move(opcoes));
    }

    // The order matters: the screen goes first because it holds plain pointers to the service, the
    // catalogue and the memory, then the service, and then the database is closed and waited for.
    // The folder is cleared only after that; the setting is global and would otherwise carry over
    // to the next scene.
    ~Cena() {
        estado.reset();
        servico.reset();
        teste::aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
    }

    // Builds a screen and runs it until its start has settled. Clock, window, probe, kind, id,
    // service and scope are all given before componentComplete(), which sets the screen going. A
    // second call on the same scene replaces the screen, so a reference from an earlier call must
    // not be used after it.
    EstadoEcraPlayer &abrir(const QString &tipo, const QString &id) {
        roteador.empurrar(QStringLiteral("/player/x/") + id);
        estado = std::make_unique<EstadoEcraPlayer>();
        estado->partes().definirRelogio(&relogio);
        estado->partes().definirJanela(janela.get());
        // The probe answers true at once, so the supervision does not depend on the machine's
        // network.
        estado->partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
        estado->definirTipoReproducao(tipo);
        estado->definirIdConteudo(id);
        ServicoLegendas *s = servico.get();
        // The lambda keeps a plain pointer to the service, which therefore has to outlive the
        // screen; ~Cena resets the screen first for that reason.
        estado->partes().legendas().definirServicoLegendas([s]() -> QCoro::Task<ServicoLegendas *> { co_return s; });
        teste::darEscopo(*estado, {.catalogo = &catalogo,
                                   .roteador = &roteador,
                                   .faixasSerie = faixas.get(),
                                   .gestorPlayer = gestor.get()});
        // Counted just before the start, so the wait that follows is for what the start sets going
        // and not for tasks that were already running.
        const int antes = tarefasEmCurso();
        estado->componentComplete();
        assentar(antes);
        return *estado;
    }
    // What the screen starts (the content, the probe, the stream's
    // supervision, the subtitle search) runs as tasks: it has settled once those have ended
    // and no request is in flight, and one more turn delivers what they queued.
    void assentar() { assentar(tarefasBase); }
    // `antes` is the number of running tasks to settle back to. It must be read before the action
    // under test: read afterwards, it would already include the action's own tasks and nothing
    // would wait for them.
    void assentar(int antes) { teste::assentarTarefas(antes); }

    // The engine lists one audio track and the given subtitle tracks.
    void faixasDoMotor(const QList<QPair<QString, QString>> &legendas) {
        // The list is sent through the engine's own signal, so it takes the route a real track
        // report would. The ids given here are the ones that come back in the commands: choosing
        // the track with id 3 is later seen as "set sid=3".
        QList<FaixaMotor> lista{{QStringLiteral("audio"), QStringLiteral("1"), QStringLiteral("Principal"),
                                 QStringLiteral("por"), QStringLiteral("aac"), 2}};
        for (const auto &[id, lingua] : legendas) {
            lista.append({QStringLiteral("sub"), id, std::nullopt, lingua, QStringLiteral("subrip")});
        }
        Q_EMIT motor->faixasMudaram(lista);
        assentar();
    }

    // Portuguese entries get ids from 100 and English ones from 200, so an id found in the memory
    // tells which entry was chosen: PT.0 is 100. The Portuguese figures fall by one (1000, 999 and
    // so on), which keeps their order definite. The English ones carry the flag that the sheet
    // shows as "Para surdos". Nothing is set up for pt-br.
    void resultados(int portugueses, int ingleses) {
        QList<nlohmann::ordered_json> pt;
        for (int i = 0; i < portugueses; ++i) {
            pt.append(OpenSubtitlesFalso::entrada({100 + i, "pt-PT", QStringLiteral("PT.%1").arg(i), 1000 - i}));
        }
        QList<nlohmann::ordered_json> en;
        for (int i = 0; i < ingleses; ++i) {
            en.append(OpenSubtitlesFalso::entrada({200 + i, "en", QStringLiteral("EN.%1").arg(i), 50, true}));
        }
        api.definirResultados(QStringLiteral("pt-pt"), pt);
        api.definirResultados(QStringLiteral("en"), en);
    }

    // Prepares one download answer: the file's address on the loopback server, the downloads left
    // and a renewal one hour ahead of the test's clock.
    void descargaDe(const QByteArray &ficheiro, int restantes = 3) {
        api.responderDescarga({OpenSubtitlesFalso::respostaDescarga(
            api.servirFicheiro(QStringLiteral("/ficheiro.srt"), ficheiro), restantes,
            relogio.agora().addSecs(3600).toString(Qt::ISODateWithMs))});
    }

    // Needs an open screen, since the deadlines are in the screen's agenda. The clock moves first,
    // then the agenda compares its deadlines with the new time.
    void passar(qint64 ms) {
        relogio.avancarMs(ms);
        estado->partes().agenda().conferir();
    }
};

// A playing snapshot of an hour-long stream. Tests hand it to aoInstantaneo() in place of an
// engine report, to set the position the subtitle clock starts from.
InstantaneoPlayer aTocar(Duracao posicao) {
    InstantaneoPlayer i;
    i.estado = EstadoPlayer::aTocar;
    i.posicao = posicao;
    i.duracao = 3600s;
    return i;
}

} // namespace

class TesteLegendasPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both sections share one list: "Automático" and the single audio track, then "Desligadas" and
    // the single subtitle track, which makes 4 entries. f2 has no TMDB id, so the online search
    // must not be among them.
    void menuSemTmdbNaoProcuraOnline() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f2"));
        c.faixasDoMotor({{QStringLiteral("3"), QStringLiteral("eng")}});
        Folhas folhas;
        // No answer is queued, so the menu is dismissed once it has been recorded.
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        QCOMPARE(folhas.vistas.size(), 1);
        QCOMPARE(folhas.vistas[0].titulo, QStringLiteral("Áudio e legendas"));
        const QStringList rotulos = folhas.vistas[0].rotulos();
        QCOMPARE(rotulos.size(), 4);
        QCOMPARE(rotulos[0], QStringLiteral("Automático"));
        QCOMPARE(rotulos[2], QStringLiteral("Desligadas"));
        QVERIFY(!rotulos.contains(QStringLiteral("Procurar online…")));
        // A section's heading sits on its first entry alone: the audio track at 1 has none, and
        // "Desligadas" at 2 opens the subtitles.
        QCOMPARE(folhas.vistas[0].opcoes[1].toMap().value(QStringLiteral("cabecalho")).toString(), QString());
        QCOMPARE(folhas.vistas[0].opcoes[2].toMap().value(QStringLiteral("cabecalho")).toString(),
                 QStringLiteral("Legendas"));
    }

    void procurarEscolherEAnexarAoEcra() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        c.faixasDoMotor({{QStringLiteral("3"), QStringLiteral("eng")}});
        c.resultados(2, 1);
        c.descargaDe(srt);
        Folhas folhas;
        // Both answers are queued before the menu opens: the first is for the menu, the second for
        // the results sheet that this choice opens. The single wait below covers the whole chain.
        folhas.escolher(QStringLiteral("Procurar online…"));
        folhas.escolher(QStringLiteral("PT.0"));
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        // Only an English engine track: the search says none is in the wanted language.
        QCOMPARE(folhas.vistas[0].detalhe(QStringLiteral("Procurar online…")), QStringLiteral("Nenhuma na sua língua"));
        // The languages asked, in order, and the sheet grouped by language.
        QStringList linguas;
        for (const auto &p : c.api.pesquisas()) {
            linguas.append(p.consulta().queryItemValue(QStringLiteral("languages")));
        }
        QCOMPARE(linguas, (QStringList{"pt-pt", "pt-br", "en"}));
        QCOMPARE(folhas.vistas.size(), 2);
        QCOMPARE(folhas.vistas[1].titulo, QStringLiteral("Legendas online"));
        // pt-br was asked for but has no results, so the list goes from the Portuguese entries
        // straight to the English one. The headings are therefore at 0 and 2, where the language
        // changes.
        QCOMPARE(folhas.vistas[1].rotulos(), (QStringList{"PT.0", "PT.1", "EN.0"}));
        QCOMPARE(folhas.vistas[1].opcoes[0].toMap().value(QStringLiteral("cabecalho")).toString(), QStringLiteral("PT-PT"));
        QCOMPARE(folhas.vistas[1].opcoes[2].toMap().value(QStringLiteral("cabecalho")).toString(), QStringLiteral("EN"));
        QCOMPARE(folhas.vistas[1].detalhe(QStringLiteral("EN.0")), QStringLiteral("Para surdos"));
        // Attached to the screen's own overlay; the engine's subtitle is off.
        QTRY_VERIFY(e.relogioLegendas()->temDocumento());
        QCOMPARE(e.relogioLegendas()->rotulo(), std::optional<QString>(QStringLiteral("PT.0")));
        QTRY_VERIFY(c.motor->registo.contains(QStringLiteral("set sid=no")));
        QVERIFY(e.textoAviso().isEmpty());
        // The choice is remembered by the provider's id, 100 for the first Portuguese entry,
        // together with the language it was searched in. That record is what a later opening of
        // the film restores from.
        const auto lembrada = c.faixas->legendaOnlineDe(QStringLiteral("f1"));
        QVERIFY(lembrada);
        QCOMPARE(lembrada->id, QStringLiteral("100"));
        QCOMPARE(lembrada->lingua, QStringLiteral("pt-pt"));
        // The clock shows the cue at its time.
        e.partes().aoInstantaneo(aTocar(2s));
        QCOMPARE(e.relogioLegendas()->falasAtivas().size(), 1);
        QCOMPARE(e.relogioLegendas()->falasQml().value(0).toMap().value(QStringLiteral("texto")).toString(),
                 QStringLiteral("Olá mundo"));

        // The menu again: the attached subtitle and its delay; the quota left.
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        // With a subtitle attached the search entry no longer says that none is in the wanted
        // language; it shows the quota, 3 being the number left that descargaDe() put in the
        // download answer.
        const auto &menu = folhas.vistas.last();
        QCOMPARE(menu.detalhe(QStringLiteral("Legenda online")), QStringLiteral("PT.0"));
        QCOMPARE(menu.detalhe(QStringLiteral("Atraso da legenda")), QStringLiteral("Sem atraso"));
        QCOMPARE(menu.detalhe(QStringLiteral("Procurar online…")), QStringLiteral("Restam 3 downloads hoje"));
        // The saved result is marked in a new search, and choosing it needs no download.
        folhas.escolher(QStringLiteral("Procurar online…"));
        folhas.escolher(QStringLiteral("PT.0"));
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        QCOMPARE(folhas.vistas.last().detalhe(QStringLiteral("PT.0")), QStringLiteral("Guardada neste aparelho"));
        QCOMPARE(folhas.vistas.last().subtitulo, QStringLiteral("Restam 3 downloads hoje"));
        // PT.0 was chosen twice but downloaded once: the second time it came from the cache, so it
        // cost nothing of the day's quota.
        QCOMPARE(c.api.descargas().size(), 1);
    }

    // 50 Portuguese and 5 English results make 55, and the sheet stops at 40. The search is called
    // directly, without the menu, and the sheet is dismissed because no answer is queued.
    void resultadosSoOsPrimeiros40() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        c.resultados(50, 5);
        Folhas folhas;
        teste::aguardar(e.partes().legendas().procurarLegendasOnline(c.servico.get()));
        QCOMPARE(folhas.vistas.size(), 1);
        QCOMPARE(folhas.vistas[0].opcoes.size(), 40);
    }

    // Two ways to end without a subtitle, each with its own notice: a search that finds nothing,
    // which opens no results to choose from, and a download whose text cannot be read as a
    // subtitle.
    void semResultadosOuFicheiroIlegivelAvisam() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        Folhas folhas;
        teste::aguardar(e.partes().legendas().procurarLegendasOnline(c.servico.get()));
        QCOMPARE(e.textoAviso(), QStringLiteral("Não há legendas online para isto."));
        // (The provider's empty answer is kept for the run: a fresh scene for the next case.)
        Cena d;
        auto &outro = d.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        d.resultados(1, 0);
        d.descargaDe("isto não é uma legenda");
        // `folhas` listens to the process-wide Modais, so the same object answers the sheets of
        // the second scene as well.
        folhas.escolher(QStringLiteral("PT.0"));
        teste::aguardar(outro.partes().legendas().procurarLegendasOnline(d.servico.get()));
        QCOMPARE(outro.textoAviso(), QStringLiteral("Não foi possível ler esse ficheiro de legenda."));
        QVERIFY(!outro.relogioLegendas()->temDocumento());
    }

    void limiteDiarioSemContaDizComoTerMais() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        c.resultados(1, 0);
        // The refusal says that 0 downloads are left and gives a renewal two hours ahead. The
        // renewal matters to the text: as textoDosErros checks, a limit without one reads as the
        // generic failure.
        c.api.responderDescarga({OpenSubtitlesFalso::respostaDescarga(
            {}, 0, c.relogio.agora().addSecs(7200).toString(Qt::ISODateWithMs), 406)});
        Folhas folhas;
        folhas.escolher(QStringLiteral("PT.0"));
        teste::aguardar(e.partes().legendas().procurarLegendasOnline(c.servico.get()));
        // The notice is split to check its two parts apart: the first line opens with a fixed text
        // and is compared by its start alone, the second is compared whole.
        const QStringList linhas = e.textoAviso().split(QLatin1Char('\n'));
        QCOMPARE(linhas.size(), 2);
        QVERIFY2(linhas[0].startsWith(QStringLiteral("Os downloads de legendas de hoje acabaram")), qPrintable(linhas[0]));
        QCOMPARE(linhas[1], QStringLiteral("Ligue a sua conta OpenSubtitles no portal para ter mais downloads."));
        // The quota went to 0 until the renewal; the notice with two lines stays 8 s.
        QCOMPARE(c.servico->quotaAtual()->restantes, 0);
        c.passar(7999);
        QVERIFY(!e.textoAviso().isEmpty());
        c.passar(1);
        QVERIFY(e.textoAviso().isEmpty());
    }

    void textoDosErros_data() {
        QTest::addColumn<int>("motivo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sem rede") << int(MotivoFalha::semRede) << "Sem ligação à Internet.";
        QTest::newRow("sem resposta") << int(MotivoFalha::semResposta) << "O serviço de legendas não respondeu.";
        // Stands for the reasons that have no text of their own and fall through to the generic
        // one.
        QTest::newRow("outro") << int(MotivoFalha::recusaHttp) << "Não foi possível obter legendas online.";
    }

    void textoDosErros() {
        QFETCH(int, motivo);
        QFETCH(QString, texto);
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        // The exception's own message, "x", must not appear: the text on screen is chosen from the
        // reason alone.
        QCOMPARE(e.partes().legendas().textoErroLegendas(
                     LegendasException(QStringLiteral("x"), MotivoFalha(motivo))),
                 texto);
        // A daily limit without a renewal time reads as the generic failure.
        QCOMPARE(e.partes().legendas().textoErroLegendas(
                     LegendasException(QStringLiteral("x"), MotivoFalha::limitePedidos, true)),
                 QStringLiteral("Não foi possível obter legendas online."));
    }

    // The delay is stored under the id of what is playing. A channel has no such id, so its delay
    // lives on the subtitle clock and nowhere else.
    void atrasoLembradoPorFilmeENaoPorCanal() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        const DocumentoLegendas documento = lerDocumentoLegendasAgora(QString::fromUtf8(srt));
        e.partes().legendas().anexarLegendaExterna(documento, QStringLiteral("R"));
        Folhas folhas;
        // Two sheets again: the menu's delay entry first, then the value in the list of delays
        // that it opens.
        folhas.escolher(QStringLiteral("Atraso da legenda"));
        folhas.escolher(QStringLiteral("+2 s"));
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        QCOMPARE(folhas.vistas[1].titulo, QStringLiteral("Atraso da legenda"));
        // From -10 s to +10 s in steps of half a second: 20 / 0.5 + 1 = 41 choices.
        QCOMPARE(folhas.vistas[1].opcoes.size(), 41);
        QCOMPARE(e.relogioLegendas()->atraso(), DuracaoLegenda(2s));
        QCOMPARE(c.faixas->atrasoLegenda(QStringLiteral("f1")), 2000ms);
        // A new document on the same film takes the remembered delay.
        e.partes().legendas().largarLegendaExterna();
        e.partes().legendas().anexarLegendaExterna(documento, QStringLiteral("R"));
        QCOMPARE(e.relogioLegendas()->atraso(), DuracaoLegenda(2s));

        // On a channel the delay applies but is not remembered.
        auto &canal = c.abrir(QStringLiteral("canal"), QStringLiteral("c1"));
        canal.partes().legendas().anexarLegendaExterna(documento, QStringLiteral("R"));
        // The label is written with the minus sign and the decimal comma that the screen uses.
        // With a plain hyphen it would match no option, the sheet would be dismissed and the delay
        // would stay as it was.
        folhas.escolher(QStringLiteral("−1,5 s"));
        teste::aguardar(canal.partes().legendas().escolherAtrasoLegenda());
        QCOMPARE(canal.relogioLegendas()->atraso(), DuracaoLegenda(-1500ms));
        // 0 ms is the reading for an id with nothing stored.
        QCOMPARE(c.faixas->atrasoLegenda(QStringLiteral("c1")), 0ms);
        QVERIFY(!canal.partes().legendas().idConteudoAtual());
    }

    void faixaDoMotorLargaELegendaOnlineEsquecida() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        c.faixasDoMotor({{QStringLiteral("3"), QStringLiteral("ger")}});
        // The memory is filled by hand because the subtitle is attached directly below, without
        // the search that would have recorded it.
        c.faixas->definirLegendaOnline(QStringLiteral("f1"), {QStringLiteral("opensubtitles"), QStringLiteral("9"),
                                                              QStringLiteral("pt-pt"), QStringLiteral("R")});
        e.partes().legendas().anexarLegendaExterna(lerDocumentoLegendasAgora(QString::fromUtf8(srt)),
                                                   QStringLiteral("R"));
        Folhas folhas;
        // Choosing the attached subtitle again changes nothing.
        folhas.escolher(QStringLiteral("Legenda online"));
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        QVERIFY(e.relogioLegendas()->temDocumento());
        // The engine's only subtitle track is the menu's last entry. Its label is read from the
        // menu just shown, so the test does not depend on how the language is written there.
        const QString faixa = folhas.vistas[0].rotulos().last();
        folhas.escolher(faixa);
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        QVERIFY(!e.relogioLegendas()->temDocumento());
        // Forgetting the online subtitle goes with the choice: if it stayed in the memory, the
        // next opening would bring it back over the track just picked.
        QVERIFY(!c.faixas->legendaOnlineDe(QStringLiteral("f1")));
        QCOMPARE(c.motor->registo.last(), QStringLiteral("set sid=3"));
    }

    // The default languages pick the engine's tracks through the alias table
    // (a Matroska file tags Portuguese "por"), and an online subtitle already
    // on the overlay keeps the engine's subtitle off when a reopen from the
    // position brings the track list again.
    void faixasPredefinidasPorAliasENuncaSobALegendaOnline() {
        Cena c;
        Definicoes definicoes(&c.ambiente.armazem());
        definicoes.definirIdiomaAudio(QStringLiteral("pt"));
        definicoes.definirIdiomaLegenda(QStringLiteral("pt"));
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        teste::acrescentarAoEscopo(e, [&](ServicosApp &s) { s.definicoes = &definicoes; });
        QTRY_VERIFY(c.motor);
        // The English audio track comes first and the Portuguese second, so "set aid=2" can come
        // only from matching the language and not from taking the first track. The subtitle's tag
        // is left to the caller.
        const auto faixas = [&c](const QString &sub) {
            Q_EMIT c.motor->faixasMudaram(
                {{QStringLiteral("audio"), QStringLiteral("1"), std::nullopt, QStringLiteral("eng"),
                  QStringLiteral("aac"), 2},
                 {QStringLiteral("audio"), QStringLiteral("2"), std::nullopt, QStringLiteral("por"),
                  QStringLiteral("aac"), 2},
                 {QStringLiteral("sub"), QStringLiteral("3"), std::nullopt, sub, QStringLiteral("subrip")}});
        };
        // The log is emptied so that the checks below see only the commands that these tracks
        // cause.
        c.motor->registo.clear();
        // "pob" is not the setting's own "pt": the match has to go through the aliases.
        faixas(QStringLiteral("pob"));
        QTRY_COMPARE(c.motor->entradas(QStringLiteral("set aid=")), QStringList{QStringLiteral("set aid=2")});
        QTRY_COMPARE(c.motor->entradas(QStringLiteral("set sid=")), QStringList{QStringLiteral("set sid=3")});

        e.partes().legendas().anexarLegendaExterna(lerDocumentoLegendasAgora(QString::fromUtf8(srt)),
                                                   QStringLiteral("R"));
        QCOMPARE(c.motor->entradas(QStringLiteral("set sid=")).constLast(), QStringLiteral("set sid=no"));
        // Reopening from a position keeps the attached document, so the track list that follows
        // arrives with the online subtitle still on the overlay.
        teste::aguardar(e.partes().reabrirStream(false, Duracao(10s)));
        QVERIFY(e.relogioLegendas()->temDocumento());
        c.motor->registo.clear();
        const int antes = tarefasEmCurso();
        // "por" would be picked for "pt" if nothing were attached, so a missing "set sid=" below
        // is a decision and not a failed match.
        faixas(QStringLiteral("por"));
        // Waiting for the audio command first shows that the new list was handled; without it, an
        // empty subtitle log could just mean that nothing had happened yet.
        QTRY_COMPARE(c.motor->entradas(QStringLiteral("set aid=")), QStringList{QStringLiteral("set aid=2")});
        // The attached subtitle stays, once what the new tracks started is over.
        c.assentar(antes);
        QCOMPARE(c.motor->entradas(QStringLiteral("set sid=")), QStringList());
        QVERIFY(e.relogioLegendas()->temDocumento());
    }

    // The remote's audio and subtitle key opens the menu with the controls kept
    // on screen: afterwards they show, take the focus back and count their 6 s
    // again, even when they had hidden before the key.
    void teclaDasLegendasSuspendeOsControlos_data() {
        QTest::addColumn<int>("tecla");
        QTest::newRow("C") << int(Qt::Key_C);
        QTest::newRow("legendas") << int(Qt::Key_Subtitle);
    }
    void teclaDasLegendasSuspendeOsControlos() {
        QFETCH(int, tecla);
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f2"));
        QTRY_VERIFY(c.motor);
        c.faixasDoMotor({{QStringLiteral("3"), QStringLiteral("eng")}});
        // Lets the controls hide before the key is pressed, the harder case: the menu then has to
        // bring them back and not merely keep them.
        c.passar(6000);
        QVERIFY(!e.controlosVisiveis());
        QSignalSpy foco(&e, &EstadoEcraPlayer::restaurarFocoControlos);
        // The sheet stays up a while: the controls' timer is off meanwhile.
        Folhas folhas;
        QPointer<PedidoModal> aberto;
        // This answer only keeps the request and leaves the sheet open, so the test decides when
        // it closes. The QPointer turns null if the request is destroyed meanwhile.
        folhas.respostas.push_back([&aberto](PedidoModal *p) { aberto = p; });
        QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier);
        QVERIFY(e.partes().aoTeclar(&evento));
        QTRY_VERIFY(aberto);
        QCOMPARE(folhas.vistas.size(), 1);
        QCOMPARE(folhas.vistas[0].titulo, QStringLiteral("Áudio e legendas"));
        aberto->dispensar();
        QTRY_VERIFY(e.controlosVisiveis());
        QVERIFY(!foco.isEmpty());
        // Measured from the closing of the sheet: 5999 ms still shows the controls and 1 ms more
        // hides them, so the count began again from zero.
        c.passar(5999);
        QVERIFY(e.controlosVisiveis());
        c.passar(1);
        QVERIFY(!e.controlosVisiveis());
    }

    void restauraSoDaCache_data() {
        QTest::addColumn<bool>("guardada");
        QTest::newRow("na cache") << true;
        QTest::newRow("fora da cache") << false;
    }

    // The memory names a subtitle before the screen opens, and the start of playback looks for it.
    // Without a cached file it must stay unloaded, because a download would spend the user's quota
    // without being asked for.
    void restauraSoDaCache() {
        QFETCH(bool, guardada);
        Cena c;
        c.faixas->definirLegendaOnline(QStringLiteral("f1"), {QStringLiteral("opensubtitles"), QStringLiteral("77"),
                                                              QStringLiteral("pt-pt"), QStringLiteral("Lembrada")});
        if (guardada) {
            // The cache key is the provider and the id joined by a colon, the same two values as
            // in the record above; with any other key the remembered subtitle would not be found.
            teste::aguardar(CacheLegendas().guardar(QStringLiteral("opensubtitles:77"), QString::fromUtf8(srt)));
        }
        // A download is prepared in both rows, so it would work if the screen asked for one. The
        // empty list of downloads at the end then means that it did not ask.
        c.descargaDe(srt);
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        const int antes = tarefasEmCurso();
        e.partes().aoInstantaneo(aTocar(2s));
        if (guardada) {
            QTRY_VERIFY(e.relogioLegendas()->temDocumento());
            QCOMPARE(e.relogioLegendas()->rotulo(), std::optional<QString>(QStringLiteral("Lembrada")));
            QTRY_COMPARE(e.relogioLegendas()->falasAtivas().size(), 1);
        } else {
            // Nothing loads, once what the playing start set going is over.
            c.assentar(antes);
            QVERIFY(!e.relogioLegendas()->temDocumento());
            // A miss in the cache does not erase the memory: the film still knows which subtitle
            // was chosen.
            QVERIFY(c.faixas->legendaOnlineDe(QStringLiteral("f1")));
        }
        QVERIFY(c.api.descargas().isEmpty());
    }

    void outroStreamLargaALegenda() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        e.partes().legendas().anexarLegendaExterna(lerDocumentoLegendasAgora(QString::fromUtf8(srt)),
                                                   QStringLiteral("R"));
        // Reopening from a position keeps it; a new stream from its start drops it.
        teste::aguardar(e.partes().reabrirStream(false, Duracao(10s)));
        QVERIFY(e.relogioLegendas()->temDocumento());
        teste::aguardar(e.partes().reabrirStream());
        QVERIFY(!e.relogioLegendas()->temDocumento());
    }

    // A new speed and a seek move the subtitle clock at once, not at the engine's next report.
    void velocidadeEProcuraRessincronizamALegenda() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        QTRY_VERIFY(e.controlador());
        // The position is reported before the subtitle is attached, so its clock starts at 2 s and
        // already running.
        e.partes().aoInstantaneo(aTocar(2s));
        e.partes().legendas().anexarLegendaExterna(lerDocumentoLegendasAgora(QString::fromUtf8(srt)),
                                                   QStringLiteral("R"));
        QCOMPARE(e.relogioLegendas()->taxa(), 1.0);
        Folhas folhas;
        folhas.escolher(QStringLiteral("1.5x"));
        teste::aguardar(e.partes().menus().escolherVelocidade());
        QCOMPARE(e.velocidade(), 1.5);
        QCOMPARE(e.relogioLegendas()->taxa(), 1.5);
        QVERIFY(e.relogioLegendas()->emReproducao());
        // The clock is running, so it may have moved on a little from 2 s; only a lower bound can
        // be checked.
        QVERIFY(e.relogioLegendas()->posicao() >= DuracaoLegenda(2s));
        teste::aguardar(e.partes().comandos().irParaPosicao(Duracao(30s)));
        // After a seek the clock waits at the target, which is why the position can be compared
        // exactly with 30 s. The speed chosen before is kept for when it runs again.
        QVERIFY(!e.relogioLegendas()->emReproducao());
        QCOMPARE(e.relogioLegendas()->posicao(), DuracaoLegenda(30s));
        QCOMPARE(e.relogioLegendas()->taxa(), 1.5);
    }

    // With the service off the search entry stays in the menu and gives the reason in its detail.
    // Choosing it repeats the reason as a notice, and the provider receives no request at all.
    void servicoDesligadoDizQueEstaDesligado() {
        Cena c(false);
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        Folhas folhas;
        folhas.escolher(QStringLiteral("Procurar online…"));
        teste::aguardar(e.partes().legendas().abrirMenuAudioLegendas());
        QCOMPARE(folhas.vistas[0].detalhe(QStringLiteral("Procurar online…")),
                 QStringLiteral("O serviço de legendas está desligado nesta versão."));
        QCOMPARE(e.textoAviso(), QStringLiteral("O serviço de legendas está desligado nesta versão."));
        QVERIFY(c.api.servidor().pedidos().isEmpty());
    }

    void avisosDuram4Ou8Segundos() {
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        e.partes().legendas().mostrarAvisoLegenda(QStringLiteral("um"));
        c.passar(3000);
        // The second notice replaces the first after 3 s and counts its own 8 s. The first one's
        // limit of 4 s would have fallen 1 s later; if its deadline were still in force, it would
        // wipe the new text long before the check at 7999 ms.
        e.partes().legendas().mostrarAvisoLegenda(QStringLiteral("dois\nlinhas"));
        c.passar(7999);
        QCOMPARE(e.textoAviso(), QStringLiteral("dois\nlinhas"));
        c.passar(1);
        QVERIFY(e.textoAviso().isEmpty());
        // With the persistent flag no deadline applies: the text is still there after a minute and
        // goes only when cleared with nullopt.
        e.partes().legendas().mostrarAvisoLegenda(QStringLiteral("fica"), true);
        c.passar(60000);
        QCOMPARE(e.textoAviso(), QStringLiteral("fica"));
        e.partes().legendas().mostrarAvisoLegenda(std::nullopt);
        QVERIFY(e.textoAviso().isEmpty());
    }

    // The sign is written for both directions, half seconds take a decimal comma, whole seconds
    // have no decimals, and zero has words of its own.
    void textosDeAtraso_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero") << qint64(0) << "Sem atraso";
        QTest::newRow("+0,5") << qint64(500) << "+0,5 s";
        QTest::newRow("−2") << qint64(-2000) << QStringLiteral("−2 s");
        QTest::newRow("+10") << qint64(10000) << "+10 s";
    }

    void textosDeAtraso() {
        QFETCH(qint64, ms);
        QFETCH(QString, texto);
        Cena c;
        auto &e = c.abrir(QStringLiteral("filme"), QStringLiteral("f1"));
        QCOMPARE(e.partes().legendas().textoAtraso(std::chrono::milliseconds(ms)), texto);
        const auto &atrasos = LegendasEcraPlayer::atrasosLegenda();
        QCOMPARE(atrasos.size(), 41);
        QCOMPARE(atrasos.first(), Duracao(-10s));
        // Zero is in the middle of the list: -10 s + 20 × 0.5 s = 0, so there are as many steps to
        // advance the subtitle as to hold it back.
        QCOMPARE(atrasos[20], Duracao(0));
        QCOMPARE(atrasos.last(), Duracao(10s));
    }

    // Portuguese asks for both variants, the region's own first and the European one when no
    // region is known. English closes each list as the fallback and is not repeated when it is the
    // language itself. Other languages lose their region: fr_CA becomes fr.
    void linguasDaPesquisa_data() {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("regiao");
        QTest::addColumn<QStringList>("linguas");
        QTest::newRow("pt PT") << "pt" << "PT" << QStringList{"pt-pt", "pt-br", "en"};
        QTest::newRow("pt-BR BR") << "pt-BR" << "BR" << QStringList{"pt-br", "pt-pt", "en"};
        QTest::newRow("pt sem região") << "pt" << "" << QStringList{"pt-pt", "pt-br", "en"};
        QTest::newRow("es") << "es" << "ES" << QStringList{"es", "en"};
        QTest::newRow("en") << "en" << "GB" << QStringList{"en"};
        QTest::newRow("fr_CA") << "fr_CA" << "" << QStringList{"fr", "en"};
    }

    void linguasDaPesquisa() {
        QFETCH(QString, lingua);
        QFETCH(QString, regiao);
        QFETCH(QStringList, linguas);
        // The table writes a missing region as an empty text; it is turned into nullopt here,
        // which is how the function is told that there is none.
        QCOMPARE(linguasLegendaOnline(lingua, regiao.isEmpty() ? std::nullopt : std::optional<QString>(regiao)),
                 linguas);
    }

    // -1 means that no track fits. Untagged tracks are passed over, as in "pt acha pob", where the
    // match is at 1. The "FR" row shows both that case does not matter and that "fre" is not taken
    // for French, so the second track wins.
    void faixaNaLinguaPorAliases_data() {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QStringList>("etiquetas");
        QTest::addColumn<int>("indice");
        QTest::newRow("de acha ger") << "de" << QStringList{"eng", "ger"} << 1;
        QTest::newRow("de sem alemão") << "de" << QStringList{"eng"} << -1;
        QTest::newRow("pt acha pob") << "pt" << QStringList{"", "pob"} << 1;
        QTest::newRow("pt acha pt-BR") << "pt" << QStringList{"pt-BR"} << 0;
        QTest::newRow("fr só fr") << "FR" << QStringList{"fre", "fr"} << 1;
    }

    void faixaNaLinguaPorAliases() {
        QFETCH(QString, lingua);
        QFETCH(QStringList, etiquetas);
        QFETCH(int, indice);
        QList<FaixaMedia> faixas;
        for (int i = 0; i < etiquetas.size(); ++i) {
            // Each track's id is its place in the list, so the id of the track found turns
            // straight back into the index to compare. An empty tag becomes a track with no
            // language.
            faixas.append({QString::number(i), std::nullopt,
                           etiquetas[i].isEmpty() ? std::nullopt : std::optional<QString>(etiquetas[i])});
        }
        const auto achada = faixaNaLingua(faixas, lingua);
        QCOMPARE(achada ? achada->id.toInt() : -1, indice);
    }
};

QTEST_MAIN(TesteLegendasPlayer)
#include "teste_legendas_player.moc"
