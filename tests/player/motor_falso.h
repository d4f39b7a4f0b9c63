// A stand-in engine for the controller's decisions: records every call in
// order, answers reads from a table, refuses what a test says, holds its
// replies back while a test says so, and lets the test send the engine's
// reports by hand.
#pragma once

#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/motor_player.h"

#include <QCoroSignal>
#include <QHash>
#include <QSet>
#include <functional>

namespace zuna::teste {

class MotorFalso : public MotorPlayer {
    Q_OBJECT
public:
    QStringList registo; // "set nome=valor", "cmd a|b|c", "load endereco@inicio [Nome: valor|…]"
    QHash<QString, QString> valores;
    QSet<QString> recusadas; // property or command names that fail
    bool tocar = false;
    ParametrosVideo parametros;
    int esquecimentos = 0;        // held-back loads dropped
    QStringList segredos;         // of the current stream
    std::optional<QString> falha; // the input's failure, as the engine would tell it
    std::function<void()> aoCarregar; // runs at each load (a test's way to make it throw)
    bool reterRespostas = false;  // writes, commands and loads answer only at libertarRespostas()

    void libertarRespostas() {
        reterRespostas = false;
        Q_EMIT respostasLibertadas();
    }

    QCoro::Task<> definirPropriedade(const QString &nome, const QString &valor) override {
        registo.append(QStringLiteral("set ") + nome + QLatin1Char('=') + valor);
        if (reterRespostas) {
            co_await qCoro(this, &MotorFalso::respostasLibertadas);
        }
        if (recusadas.contains(nome)) {
            throw ErroMotor("recusada");
        }
        valores.insert(nome, valor);
        co_return;
    }
    QCoro::Task<std::optional<QString>> lerPropriedade(const QString &nome) override {
        if (recusadas.contains(nome) || !valores.contains(nome)) {
            co_return std::nullopt;
        }
        co_return std::optional<QString>(valores.value(nome));
    }
    QCoro::Task<> comando(const QStringList &argumentos) override {
        registo.append(QStringLiteral("cmd ") + argumentos.join(QLatin1Char('|')));
        const QString nome = argumentos.value(0);
        if (reterRespostas) {
            co_await qCoro(this, &MotorFalso::respostasLibertadas);
        }
        if (recusadas.contains(nome)) {
            throw ErroMotor("recusado");
        }
        co_return;
    }
    QCoro::Task<> carregar(const QString &endereco, std::optional<double> inicio,
                           const CabecalhosPedido &cabecalhos) override {
        QString linha = QStringLiteral("load ") + endereco;
        if (inicio) {
            linha += QLatin1Char('@') + QString::number(*inicio);
        }
        if (!cabecalhos.isEmpty()) {
            QStringList pares;
            for (const auto &[nome, valor] : cabecalhos) {
                pares.append(nome + QStringLiteral(": ") + valor);
            }
            linha += QStringLiteral(" [") + pares.join(QLatin1Char('|')) + QLatin1Char(']');
        }
        registo.append(linha);
        if (aoCarregar) {
            aoCarregar();
        }
        if (reterRespostas) {
            co_await qCoro(this, &MotorFalso::respostasLibertadas);
        }
    }
    void esquecerCarregamento() override { ++esquecimentos; }
    void definirSegredos(const QStringList &s) override { segredos = s; }
    std::optional<QString> falhaEntrada() const override { return falha; }
    bool aTocar() const override { return tocar; }
    ParametrosVideo parametrosVideo() const override { return parametros; }

    QStringList entradas(const QString &prefixo) const {
        QStringList r;
        for (const auto &l : registo) {
            if (l.startsWith(prefixo)) {
                r.append(l);
            }
        }
        return r;
    }

Q_SIGNALS:
    void respostasLibertadas();
};

// A player holder's factory whose every controller runs over a new stand-in
// engine; `motor` is left pointing at the latest one.
inline GestorPlayer::Fabrica fabricaMotorFalso(MotorFalso *&motor) {
    return [&motor] {
        auto m = std::make_unique<MotorFalso>();
        motor = m.get();
        return new ControladorPlayer(std::move(m));
    };
}

} // namespace zuna::teste
