// The scores of the provider tests the user ran, newest first and at most 60,
// so the provider test page can show a source's last results and compare the
// sources. Device-level: one JSON array under "diduzivo.diagnostico.historico".
#pragma once

#include "core/fila_gravacoes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace zuna {

class ArmazemPreferencias;

struct EntradaDiagnostico {
    QString conta;
    QDateTime quando;
    int pontuacao = 0;
    bool simulado = false;

    nlohmann::ordered_json paraJson() const;
    // Throws on anything that is not such an object.
    static EntradaDiagnostico deJson(const nlohmann::ordered_json &json);
    bool operator==(const EntradaDiagnostico &) const = default;
};

class HistoricoDiagnostico : public QObject {
    Q_OBJECT
    Q_PROPERTY(int contagem READ contagem NOTIFY mudou)
public:
    static constexpr int limite = 60;
    static constexpr auto chave = "diduzivo.diagnostico.historico";

    // `armazem` null: the process's store at each use.
    explicit HistoricoDiagnostico(ArmazemPreferencias *armazem = nullptr, QObject *parent = nullptr);

    bool carregado() const { return carregado_; }
    int contagem() const { return static_cast<int>(entradas_.size()); }
    QList<EntradaDiagnostico> entradas() const { return entradas_; }

    // The first call only; an unreadable stored value stops the reading where it fails.
    QCoro::Task<> carregar();
    void adicionar(const EntradaDiagnostico &entrada);
    Q_INVOKABLE void limpar();
    QCoro::Task<> guardar();
    QCoro::Task<> aguardarGravacoes() const { return fila_.aguardar(); }
    // The newest entry of each source, highest score first.
    QList<EntradaDiagnostico> ultimaPorConta() const;

Q_SIGNALS:
    void mudou();

private:
    ArmazemPreferencias &armazem() const;

    ArmazemPreferencias *armazem_;
    FilaGravacoes fila_;
    QList<EntradaDiagnostico> entradas_;
    bool carregado_ = false;
};

} // namespace zuna
