// The player screen's decisions: the reconnection schedule, the network
// notice, the three key tables and the clock-measured deadlines.
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/regras_player.h"

#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::RelogioTeste;

// Checks the rules behind a player screen by calling free functions with plain values, and a
// deadline agenda by moving a test clock by hand. The reconnection, notice and key rules are
// mostly tables: a _data function supplies rows and the slot of the same name makes one call per
// row. A separate simulation feeds the reconnection rule its own results, to show the schedule
// they add up to. The agenda slots never wait for real time: they advance the clock, then call
// conferir(), and only that call runs what is due. Each slot creates its own objects, so the order
// of the slots does not matter.
Q_DECLARE_METATYPE(zuna::PassoReligar)
Q_DECLARE_METATYPE(zuna::AvisoRede)
Q_DECLARE_METATYPE(zuna::EstadoPlayer)
Q_DECLARE_METATYPE(zuna::TipoReproducao)
Q_DECLARE_METATYPE(zuna::AcaoTeclaPlayer)

namespace {
using A = AcaoTeclaPlayer;
// The four flags are neighbouring booleans passed on by position, so swapping two of them still
// compiles and silently tests another context. All default to off.
ContextoTeclasPlayer contexto(TipoReproducao tipo, bool guia = false, bool seguinte = false, bool faixas = false,
                              bool salto = false) {
    return {tipo, guia, seguinte, faixas, salto};
}
} // namespace

class TesteRegrasPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The time is counted from the start of the current wait. The waits for attempts 0 to 4 are 2,
    // 4, 8, 12 and 16 s, and from attempt 5 on the loop gives up after 18 s.
    void passoReligar_data() {
        QTest::addColumn<qint64>("decorridoMs");
        QTest::addColumn<int>("tentativa");
        QTest::addColumn<PassoReligar>("passo");
        QTest::newRow("1.9 s, tentativa 0") << 1900LL << 0 << PassoReligar::esperar;
        // The limit itself counts as reached: 1.9 s still waits, exactly 2.0 s tries.
        QTest::newRow("2.0 s, tentativa 0") << 2000LL << 0 << PassoReligar::tentar;
        QTest::newRow("3.9 s, tentativa 1") << 3900LL << 1 << PassoReligar::esperar;
        QTest::newRow("4 s, tentativa 1") << 4000LL << 1 << PassoReligar::tentar;
        QTest::newRow("8 s, tentativa 2") << 8000LL << 2 << PassoReligar::tentar;
        QTest::newRow("12 s, tentativa 3") << 12000LL << 3 << PassoReligar::tentar;
        QTest::newRow("16 s, tentativa 4") << 16000LL << 4 << PassoReligar::tentar;
        QTest::newRow("17.9 s, tentativa 5") << 17900LL << 5 << PassoReligar::esperar;
        QTest::newRow("18 s, tentativa 5") << 18000LL << 5 << PassoReligar::desistir;
        // Attempt 9 has the same 18 s limit as attempt 5, so the number may grow past the table of
        // waits without reading beyond it.
        QTest::newRow("17 s, tentativa 9") << 17000LL << 9 << PassoReligar::esperar;
        QTest::newRow("18 s, tentativa 9") << 18000LL << 9 << PassoReligar::desistir;
        // A number below zero uses the wait of attempt 0, here 2 s, instead of indexing before the
        // table.
        QTest::newRow("tentativa negativa conta como 0") << 2000LL << -3 << PassoReligar::tentar;
        QTest::newRow("nada decorrido") << 0LL << 0 << PassoReligar::esperar;
    }
    void passoReligar() {
        QFETCH(qint64, decorridoMs);
        QFETCH(int, tentativa);
        QFETCH(PassoReligar, passo);
        QCOMPARE(decidirPassoReligar(std::chrono::milliseconds(decorridoMs), tentativa), passo);
    }

    // With the loop started at t, a tick every second: attempts at about
    // t+2, +6, +14, +26, +42 s and the giving up at about t+60 s.
    void calendarioDoCicloComUmTiquePorSegundo() {
        qint64 inicioTentativa = 0;
        int tentativa = 0;
        QList<qint64> tentativas;
        std::optional<qint64> desistiu;
        // The bound of 80 lets the slot end with a failed comparison, not an endless loop, if the
        // rule never gives up.
        for (qint64 t = 1; t <= 80 && !desistiu; ++t) {
            // Each wait is added to the time of the last attempt: 2, 2 + 4 = 6, 6 + 8 = 14, 14 +
            // 12 = 26, 26 + 16 = 42, and finally 42 + 18 = 60.
            switch (decidirPassoReligar(std::chrono::seconds(t - inicioTentativa), tentativa)) {
            case PassoReligar::tentar:
                ++tentativa;
                // Restarts the measurement at this attempt. Without it, attempt 1 would already be
                // due at 4 s instead of 6 s.
                inicioTentativa = t;
                tentativas.append(t);
                break;
            // The break leaves only the switch; the loop ends because its condition sees that
            // desistiu now has a value.
            case PassoReligar::desistir: desistiu = t; break;
            case PassoReligar::esperar: break;
            }
        }
        QCOMPARE(tentativas, (QList<qint64>{2, 6, 14, 26, 42}));
        QCOMPARE(desistiu, std::optional<qint64>(60));
    }

    void avisoRede_data() {
        QTest::addColumn<EstadoPlayer>("estado");
        QTest::addColumn<qint64>("haMs");
        QTest::addColumn<int>("ligado"); // -1 unknown
        QTest::addColumn<int>("aviso");  // -1 none
        // Loading gets a grace period of 8 s, end included: nothing is shown at 7.9 s, and from 8
        // s the network state picks the notice.
        QTest::newRow("a carregar 7.9 s") << EstadoPlayer::aCarregar << 7900LL << 1 << -1;
        QTest::newRow("a carregar 8 s, ligado") << EstadoPlayer::aCarregar << 8000LL << 1 << int(AvisoRede::aReligar);
        QTest::newRow("a carregar 8 s, sem rede") << EstadoPlayer::aCarregar << 8000LL << 0
                                                 << int(AvisoRede::semInternet);
        // With the network state unknown there is no notice, however long the loading lasts, since
        // neither text could be justified.
        QTest::newRow("a carregar 30 s, desconhecido") << EstadoPlayer::aCarregar << 30000LL << -1 << -1;
        // An error has no grace period; the notice is due at 0 ms.
        QTest::newRow("erro 0 s, ligado") << EstadoPlayer::erro << 0LL << 1 << int(AvisoRede::aReligar);
        QTest::newRow("erro 0 s, sem rede") << EstadoPlayer::erro << 0LL << 0 << int(AvisoRede::semInternet);
        QTest::newRow("erro, desconhecido") << EstadoPlayer::erro << 0LL << -1 << -1;
        QTest::newRow("a tocar") << EstadoPlayer::aTocar << 60000LL << 1 << -1;
        // Even without a network, a paused player shows no notice: only loading and error states
        // can raise one.
        QTest::newRow("em pausa") << EstadoPlayer::emPausa << 60000LL << 0 << -1;
        QTest::newRow("parado") << EstadoPlayer::parado << 60000LL << 1 << -1;
    }
    void avisoRede() {
        QFETCH(EstadoPlayer, estado);
        QFETCH(qint64, haMs);
        QFETCH(int, ligado);
        QFETCH(int, aviso);
        // The column has three states: -1 becomes an empty optional, 1 true and 0 false.
        const std::optional<bool> l = ligado < 0 ? std::nullopt : std::optional<bool>(ligado == 1);
        const auto r = calcularAvisoRede(estado, std::chrono::milliseconds(haMs), l);
        // -1 stands for no notice on both sides, which works as long as no AvisoRede value is
        // itself -1.
        QCOMPARE(r ? int(*r) : -1, aviso);
    }

    void textos() {
        QCOMPARE(textoPassoReligar(PassoReligar::desistir), QStringLiteral("PassoReligar.desistir"));
        QCOMPARE(textoAvisoRede(AvisoRede::semInternet), QStringLiteral("AvisoRede.semInternet"));
        QCOMPARE(textoTipoReproducao(TipoReproducao::episodio), QStringLiteral("TipoReproducao.episodio"));
        QCOMPARE(textoTipoSalto(TipoSalto::resumo), QStringLiteral("TipoSalto.resumo"));
        // The lookup takes the bare name, not the "TipoReproducao.filme" form that the text
        // functions produce, so the two are not inverses of each other.
        QCOMPARE(tipoReproducaoDeNome(QStringLiteral("filme")), std::optional(TipoReproducao::filme));
        // The match is case sensitive, and an unknown name gives an empty result rather than a
        // default type.
        QCOMPARE(tipoReproducaoDeNome(QStringLiteral("Filme")), std::nullopt);
    }

    // The first column names the table to ask. The flags for tracks and for a segment to skip have
    // no column, so they are off in every row and have a slot of their own.
    void teclas_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<TipoReproducao>("tipo");
        QTest::addColumn<bool>("seguinte");
        QTest::addColumn<bool>("guia");
        QTest::addColumn<AcaoTeclaPlayer>("acao");
        const auto C = TipoReproducao::canal, F = TipoReproducao::filme, E = TipoReproducao::episodio;
        const QString letra = QStringLiteral("letra"), atalho = QStringLiteral("atalho"), seta = QStringLiteral("seta");
        // Letters: the same for channels and films where the table says so.
        QTest::newRow("espaço no canal") << letra << int(Qt::Key_Space) << C << false << false << A::alternarPausa;
        QTest::newRow("K no filme") << letra << int(Qt::Key_K) << F << false << false << A::alternarPausa;
        QTest::newRow("F") << letra << int(Qt::Key_F) << C << false << false << A::alternarEcraInteiro;
        QTest::newRow("M") << letra << int(Qt::Key_M) << F << false << false << A::alternarMudo;
        QTest::newRow("I") << letra << int(Qt::Key_I) << E << false << false << A::alternarAspeto;
        // C depends on the tracks flag, which is off here; the same key with the flag on is
        // checked in the slot after this table.
        QTest::newRow("C sem faixas") << letra << int(Qt::Key_C) << F << false << false << A::nenhuma;
        // Page up means the next channel, while the up arrow further down means the previous one.
        // The two tables run in opposite directions.
        QTest::newRow("page up canal") << letra << int(Qt::Key_PageUp) << C << false << false << A::canalSeguinte;
        QTest::newRow("page up filme") << letra << int(Qt::Key_PageUp) << F << false << false << A::nenhuma;
        QTest::newRow("page down canal") << letra << int(Qt::Key_PageDown) << C << false << false << A::canalAntes;
        QTest::newRow("page down episódio com seguinte") << letra << int(Qt::Key_PageDown) << E << true << false
                                                         << A::proximoEpisodio;
        // Without a next episode page down does nothing. It does not fall back to the episode
        // list, as channel up on the remote does.
        QTest::newRow("page down episódio sem seguinte") << letra << int(Qt::Key_PageDown) << E << false << false
                                                         << A::nenhuma;
        QTest::newRow("J canal") << letra << int(Qt::Key_J) << C << false << false << A::nenhuma;
        QTest::newRow("J filme") << letra << int(Qt::Key_J) << F << false << false << A::recuar;
        QTest::newRow("L filme") << letra << int(Qt::Key_L) << F << false << false << A::avancar;
        QTest::newRow("N sem seguinte, sem escolha") << letra << int(Qt::Key_N) << E << false << false << A::nenhuma;
        QTest::newRow("N com seguinte") << letra << int(Qt::Key_N) << E << true << false << A::proximoEpisodio;
        // The letter table leaves digits alone; digitoDaTecla() is what turns them into numbers.
        QTest::newRow("dígito") << letra << int(Qt::Key_5) << C << false << false << A::nenhuma;
        // The remote's keys.
        QTest::newRow("menu") << atalho << int(Qt::Key_Menu) << C << false << false << A::mostrarOpcoes;
        QTest::newRow("stop") << atalho << int(Qt::Key_MediaStop) << F << false << false << A::sair;
        QTest::newRow("info") << atalho << int(Qt::Key_Info) << C << false << false << A::alternarAspeto;
        // The remote's table also answers for letters, so a caller that asks it does not have to
        // ask the letter table first.
        QTest::newRow("atalho vê as letras") << atalho << int(Qt::Key_M) << C << false << false << A::alternarMudo;
        QTest::newRow("canal + no canal") << atalho << int(Qt::Key_ChannelUp) << C << false << false
                                          << A::canalSeguinte;
        // With no next episode to go to, channel up opens the episode choice instead of doing
        // nothing.
        QTest::newRow("canal + episódio sem seguinte") << atalho << int(Qt::Key_ChannelUp) << E << false << false
                                                       << A::escolherEpisodio;
        QTest::newRow("canal + filme") << atalho << int(Qt::Key_ChannelUp) << F << false << false << A::nenhuma;
        QTest::newRow("canal − no canal") << atalho << int(Qt::Key_ChannelDown) << C << false << false
                                          << A::canalAntes;
        // Channel down opens the choice even though this row has a next episode, because that flag
        // only concerns going forward.
        QTest::newRow("canal − episódio") << atalho << int(Qt::Key_ChannelDown) << E << true << false
                                          << A::escolherEpisodio;
        QTest::newRow("último canal") << atalho << int(Qt::Key_MediaLast) << C << false << false
                                      << A::canalAnterior;
        QTest::newRow("último no filme") << atalho << int(Qt::Key_MediaLast) << F << false << false << A::nenhuma;
        QTest::newRow("guia sem programa") << atalho << int(Qt::Key_Guide) << C << false << false << A::nenhuma;
        QTest::newRow("guia com programa") << atalho << int(Qt::Key_Guide) << C << false << true << A::mostrarGuia;
        // This key does nothing on a channel, although the space bar does pause one in the letter
        // table.
        QTest::newRow("play/pausa no canal") << atalho << int(Qt::Key_MediaTogglePlayPause) << C << false << false
                                             << A::nenhuma;
        QTest::newRow("play/pausa no filme") << atalho << int(Qt::Key_MediaTogglePlayPause) << F << false << false
                                             << A::alternarPausa;
        QTest::newRow("recuar") << atalho << int(Qt::Key_AudioRewind) << F << false << false << A::recuar;
        QTest::newRow("avançar") << atalho << int(Qt::Key_AudioForward) << E << false << false << A::avancar;
        QTest::newRow("faixa seguinte, filme") << atalho << int(Qt::Key_MediaNext) << F << false << false
                                               << A::nenhuma;
        // With no next episode in this row, the previous-track key leads to the episode choice; on
        // a film the next-track key does nothing.
        QTest::newRow("faixa anterior, episódio") << atalho << int(Qt::Key_MediaPrevious) << E << false << false
                                                  << A::escolherEpisodio;
        // Arrows belong only to their own table. If this one answered too, a caller asking both
        // could act twice on one press.
        QTest::newRow("seta no atalho") << atalho << int(Qt::Key_Left) << F << false << false << A::nenhuma;
        // Arrows.
        QTest::newRow("cima canal") << seta << int(Qt::Key_Up) << C << false << false << A::canalAntes;
        QTest::newRow("baixo canal") << seta << int(Qt::Key_Down) << C << false << false << A::canalSeguinte;
        QTest::newRow("esquerda canal") << seta << int(Qt::Key_Left) << C << false << false << A::escolherCanal;
        // Right opens the guide only when there is one to show; left opens the channel choice
        // without any such condition.
        QTest::newRow("direita canal sem guia") << seta << int(Qt::Key_Right) << C << false << false << A::nenhuma;
        QTest::newRow("direita canal com guia") << seta << int(Qt::Key_Right) << C << false << true << A::mostrarGuia;
        QTest::newRow("cima filme") << seta << int(Qt::Key_Up) << F << false << false << A::nenhuma;
        QTest::newRow("cima episódio") << seta << int(Qt::Key_Up) << E << false << false << A::escolherEpisodio;
        QTest::newRow("baixo filme") << seta << int(Qt::Key_Down) << F << false << false << A::nenhuma;
        QTest::newRow("esquerda filme") << seta << int(Qt::Key_Left) << F << false << false << A::recuar;
        QTest::newRow("direita filme") << seta << int(Qt::Key_Right) << F << false << false << A::avancar;
        // Enter means something in this table only while a segment can be skipped, and that flag
        // is off in every row here.
        QTest::newRow("enter sem salto") << seta << int(Qt::Key_Return) << F << false << false << A::nenhuma;
    }
    void teclas() {
        QFETCH(QString, tabela);
        QFETCH(int, tecla);
        QFETCH(TipoReproducao, tipo);
        QFETCH(bool, seguinte);
        QFETCH(bool, guia);
        QFETCH(AcaoTeclaPlayer, acao);
        // The guide flag comes before the next-episode flag in contexto(), the reverse of the
        // column order above.
        const ContextoTeclasPlayer c = contexto(tipo, guia, seguinte);
        // Any label other than the first two ends up in the arrow table, so a mistyped label would
        // test the wrong function without an error of its own.
        const AcaoTeclaPlayer r = tabela == QLatin1String("letra")    ? teclaLetra(tecla, c)
                                  : tabela == QLatin1String("atalho") ? teclaAtalho(tecla, c)
                                                                      : teclaSeta(tecla, c);
        // Comparing names rather than enum values makes a failed row print which action came out.
        QCOMPARE(nomeAcaoTeclaPlayer(r), nomeAcaoTeclaPlayer(acao));
    }

    void menuDeFaixasSoComFaixasESaltoSoComOferta() {
        // The fourth argument is the tracks flag; the fifth, used further down, offers a segment
        // to skip.
        const auto comFaixas = contexto(TipoReproducao::filme, false, false, true);
        QCOMPARE(teclaLetra(Qt::Key_C, comFaixas), A::menuAudioLegendas);
        QCOMPARE(teclaAtalho(Qt::Key_Subtitle, comFaixas), A::menuAudioLegendas);
        QCOMPARE(teclaAtalho(Qt::Key_Subtitle, contexto(TipoReproducao::filme)), A::nenhuma);
        const auto comSalto = contexto(TipoReproducao::episodio, false, false, false, true);
        // All three confirm keys have to skip the segment, since keyboards and remotes send
        // different codes for the same intent.
        for (int t : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Select)}) {
            QCOMPARE(teclaSeta(t, comSalto), A::saltarSegmento);
        }
        // Space is not a confirm key, so an offered segment does not change what it does in this
        // table.
        QCOMPARE(teclaSeta(Qt::Key_Space, comSalto), A::nenhuma);
    }

    void conjuntosDeTeclas() {
        QVERIFY(eTeclaRetroceder(Qt::Key_Escape));
        QVERIFY(eTeclaRetroceder(Qt::Key_Back));
        // Backspace is kept apart from Back, so it does not leave the screen.
        QVERIFY(!eTeclaRetroceder(Qt::Key_Backspace));
        QVERIFY(eTeclaConfirmar(Qt::Key_Enter));
        QVERIFY(!eTeclaConfirmar(Qt::Key_Space));
        // 0 and 9 are the two ends of the digit range. The value 0 is a real result, so callers
        // must test the optional and not the number.
        QCOMPARE(digitoDaTecla(Qt::Key_0), std::optional(0));
        QCOMPARE(digitoDaTecla(Qt::Key_9), std::optional(9));
        QCOMPARE(digitoDaTecla(Qt::Key_A), std::nullopt);
    }

    // Deadlines run when the clock reaches them, in time order, a repeating
    // one once per call even when the clock jumped, and a replaced one never.
    void prazosSeguemORelogio() {
        RelogioTeste relogio;
        AgendaPrazos agenda;
        // The agenda gets the clock before any deadline is set, because each one is measured from
        // the clock's current time. The clock is declared first and so outlives the agenda that
        // points to it.
        agenda.definirRelogio(&relogio);
        QStringList corridos;
        agenda.marcar(1, 6000, [&] { corridos << QStringLiteral("ocultar"); });
        // The final true makes this deadline repeat every 1000 ms; the others run once.
        agenda.marcar(2, 1000, [&] { corridos << QStringLiteral("tique"); }, true);
        agenda.marcar(3, 900, [&] { corridos << QStringLiteral("velho"); });
        // Uses id 3 again, so the "velho" action must be dropped and never appear in the list.
        agenda.marcar(3, 900, [&] { corridos << QStringLiteral("retorno"); });
        // One millisecond before the earliest deadline nothing may run; the next step reaches
        // exactly 900, which counts as due.
        relogio.avancarMs(899);
        agenda.conferir();
        QVERIFY(corridos.isEmpty());
        relogio.avancarMs(1);
        agenda.conferir();
        QCOMPARE(corridos, QStringList{QStringLiteral("retorno")});
        relogio.avancarMs(100);
        agenda.conferir();
        QCOMPARE(corridos.last(), QStringLiteral("tique"));
        // The clock stands at 1000, and the repeating deadline has already been set again for
        // 2000.
        QCOMPARE(agenda.restante(2), std::optional<qint64>(1000));
        // Jumps from 1000 to 6000, past five ticks. Only one runs, and it comes before "ocultar"
        // because it was due at 2000 and the other at 6000.
        relogio.avancarMs(5000);
        agenda.conferir();
        QCOMPARE(corridos, (QStringList{QStringLiteral("retorno"), QStringLiteral("tique"), QStringLiteral("tique"),
                                        QStringLiteral("ocultar")}));
        // A deadline that runs once is no longer active after running, while the repeating one
        // stays until it is cancelled.
        QVERIFY(!agenda.ativo(1));
        QVERIFY(agenda.ativo(2));
        agenda.cancelar(2);
        relogio.avancarMs(10000);
        agenda.conferir();
        // Still the four entries from before: a cancelled deadline does not run, however far the
        // clock moves on.
        QCOMPARE(corridos.size(), 4);
    }

    void umPrazoMarcaOutroDentroDaSuaAcao() {
        RelogioTeste relogio;
        AgendaPrazos agenda;
        agenda.definirRelogio(&relogio);
        int vezes = 0;
        // The action captures itself by reference, so it needs a named std::function that lives as
        // long as the agenda may call it.
        std::function<void()> acao = [&] {
            ++vezes;
            // Sets the same id again while its action is still running, so the agenda must cope
            // with its entries changing during conferir().
            agenda.marcar(1, 500, acao);
        };
        agenda.marcar(1, 500, acao);
        relogio.avancarMs(500);
        agenda.conferir();
        // The new deadline falls at 1000 and the clock is at 500, so the same conferir() must not
        // run it a second time.
        QCOMPARE(vezes, 1);
        // The renewed deadline must survive: clearing the id after the action returned would wipe
        // out what the action has just set.
        QVERIFY(agenda.ativo(1));
        QCOMPARE(agenda.restante(1), std::optional<qint64>(500));
    }
};

// A core application is enough here, since no slot paints or opens a window.
QTEST_GUILESS_MAIN(TesteRegrasPlayer)
#include "teste_regras_player.moc"
