// A stand-in for the player screen that its input parts (keys, gestures, the
// options menu) talk to: each state is a field the test sets, and each action
// is written down in `feitos` by a short name, in the order asked.
#pragma once

#include "ui/player/acoes_player.h"

#include <QStringList>
#include <chrono>

namespace zuna::teste {

// One object serves both interfaces, so state read through SituacaoPlayer and actions asked
// through AcoesPlayer belong to the same pretend screen. Most actions only append to `feitos`;
// fecharPainelOpcoes() and sairDoEcraInteiro() also lower their field, so a query made right after
// sees the change.
class AcoesPlayerGravadas : public SituacaoPlayer, public AcoesPlayer {
public:
    bool coberto = false;
    // The trailing underscore keeps the field apart from the getter of the same name, as with
    // `ecraInteiro_` and `info_`.
    bool controlosVisiveis_ = true;
    bool painel = false;
    bool ecraInteiro_ = false;
    ClasseAparelho classe = ClasseAparelho::desktop;
    bool proximo = false;
    ContextoTeclasPlayer contexto;
    qint64 intervalo = 300;
    int passo = 10;
    bool guia = true;
    // Empty until a test fills it, so info() answers with no value by default.
    std::optional<InfoVideo> info_;
    bool seguinte = true;
    bool intro = true;
    bool favorito = false;
    QString aspeto = QStringLiteral("16:9");
    // No value and an empty string are different answers here.
    std::optional<QString> variante;
    // Borrowed: nothing here deletes it, so the test keeps the clock alive for as long as the part
    // under test may use it.
    RelogioLegendas *relogio = nullptr;
    // The zap answer (false: no channel to go to).
    bool zapa = true;
    // Nothing here clears it, so a test that checks a second step on its own clears it first.
    QStringList feitos;

    bool outraRotaPorCima() const override { return coberto; }
    bool controlosVisiveis() const override { return controlosVisiveis_; }
    bool painelOpcoesAberto() const override { return painel; }
    bool ecraInteiro() const override { return ecraInteiro_; }
    ClasseAparelho classeAparelho() const override { return classe; }
    bool mostrarProximoEpisodio() const override { return proximo; }
    // Returned by value: a later change to `contexto` reaches a caller only when it asks again.
    ContextoTeclasPlayer contextoTeclas() const override { return contexto; }
    qint64 intervaloDuploToque() const override { return intervalo; }
    int passoSeek() const override { return passo; }
    bool temGuia() const override { return guia; }
    std::optional<InfoVideo> info() const override { return info_; }
    bool temEpisodioSeguinte() const override { return seguinte; }
    bool temIntro() const override { return intro; }
    bool canalFavorito() const override { return favorito; }
    QString textoAspeto() const override { return aspeto; }
    std::optional<QString> varianteEscolhida() const override { return variante; }
    RelogioLegendas *relogioLegendas() const override { return relogio; }

    // `painel` stays as it was; a test that needs the panel open sets the field itself.
    void abrirPainelOpcoes() override { feitos << QStringLiteral("abrirPainel"); }
    void fecharPainelOpcoes() override {
        feitos << QStringLiteral("fecharPainel");
        painel = false;
    }
    void mostrarControlos() override { feitos << QStringLiteral("controlos"); }
    void reiniciarTemporizadorControlos() override { feitos << QStringLiteral("temporizador"); }
    void manterControlos() override { feitos << QStringLiteral("manter"); }
    // The side ends the entry, "d" for true and "e" for false: a text of "+10" with true gives
    // "rotulo +10 d".
    void mostrarRotuloSalto(const QString &texto, bool direita) override {
        feitos << QStringLiteral("rotulo %1 %2").arg(texto, direita ? QStringLiteral("d") : QStringLiteral("e"));
    }
    void sairDoEcraInteiro() override {
        feitos << QStringLiteral("janela");
        ecraInteiro_ = false;
    }
    // The argument is dropped, so true and false leave the same entry.
    void aplicarPosicaoLegendas(bool) override { feitos << QStringLiteral("legendas"); }

    void mostrarOpcoes() override { feitos << QStringLiteral("opcoes"); }
    // The prefix tells an entry run from the menu apart from the same action asked directly.
    void executarEntrada(EntradaMenuPlayer entrada) override {
        feitos << QStringLiteral("tela ") + nomeEntradaMenuPlayer(entrada);
    }
    void digitarNumeroCanal(int digito) override { feitos << QStringLiteral("digitar %1").arg(digito); }
    void alternarPausa() override { feitos << QStringLiteral("pausa"); }
    void alternarMudo() override { feitos << QStringLiteral("mudo"); }
    // Only recorded: `ecraInteiro_` does not flip, unlike in sairDoEcraInteiro().
    void alternarEcraInteiro() override { feitos << QStringLiteral("ecraInteiro"); }
    void alternarAspeto() override { feitos << QStringLiteral("aspeto"); }
    void tocarProximoEpisodio() override { feitos << QStringLiteral("proximo"); }
    void saltarOferta() override { feitos << QStringLiteral("oferta"); }
    void sair() override { feitos << QStringLiteral("sair"); }
    void aoTocar() override { feitos << QStringLiteral("toque"); }
    // The sign is kept, so going back ten seconds reads "avancar -10".
    void avancarSegundos(int segundos) override { feitos << QStringLiteral("avancar %1").arg(segundos); }
    // The request is written down before the answer, so a refused zap (`zapa` false) still shows
    // in `feitos`.
    bool saltarCanal(int passo) override {
        feitos << QStringLiteral("saltar %1").arg(passo);
        return zapa;
    }
    void canalAnterior() override { feitos << QStringLiteral("anterior"); }
    void abrirEscolhaCanal() override { feitos << QStringLiteral("canais"); }
    void abrirGuiaCanal() override { feitos << QStringLiteral("guia"); }
    void abrirEscolhaEpisodio() override { feitos << QStringLiteral("episodios"); }
    void abrirMenuAudioLegendas() override { feitos << QStringLiteral("audioLegendas"); }
    // Never suspends, so the entry is there once the call returns. Starting at 90 s with `manter`
    // true gives "reabrir manter 90"; false with no start gives "reabrir parar inicio". Fractions
    // of a second are cut off.
    QCoro::Task<> reabrirStream(bool manter, std::optional<Duracao> inicio) override {
        feitos << QStringLiteral("reabrir %1 %2")
                      .arg(manter ? QStringLiteral("manter") : QStringLiteral("parar"),
                           inicio ? QString::number(std::chrono::duration_cast<std::chrono::seconds>(*inicio).count())
                                  : QStringLiteral("inicio"));
        co_return;
    }
    void escolherIndiceFonte(int indice) override { feitos << QStringLiteral("fonte %1").arg(indice); }
    void escolherVariante(const QString &url) override { feitos << QStringLiteral("variante ") + url; }
};

} // namespace zuna::teste
