// The intro, recap and credits times of an episode, from the account service's
// `intro-segments` function (asked per series TMDB id, season and episode, 3 s
// at most), and the process-wide cache that keeps the last 100 answers and lets
// callers asking for the same episode share one request.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zuna {

class ClienteConta;
class Conclusao;

// A stretch of the episode, measured from its beginning in whole milliseconds.
struct SegmentoSalto {
    std::chrono::milliseconds inicio{0};
    std::chrono::milliseconds fim{0};

    // Shortest and longest stretch that counts as a segment (both inclusive).
    static constexpr std::chrono::milliseconds minimo{5000};
    static constexpr std::chrono::milliseconds maximo{240000};
    // How long before its start a segment is already offered.
    static constexpr std::chrono::milliseconds antecedencia{10000};

    // From two JSON values: both numbers (rounded to whole milliseconds) and
    // the length within 5 s..240 s; none otherwise.
    static std::optional<SegmentoSalto> de(const nlohmann::json &inicio, const nlohmann::json &fim);
    // From 10 s before the start (inclusive) to the end (exclusive).
    bool ativoEm(std::chrono::microseconds posicao) const;

    bool operator==(const SegmentoSalto &) const = default;
};

struct RespostaSegmentosSalto {
    std::optional<SegmentoSalto> intro;
    std::optional<SegmentoSalto> resumo;
    std::optional<std::chrono::milliseconds> inicioCreditos;
    // An answer of the service (a 200 read or a 204): it may be cached. False
    // stands for a failure, carries nothing and is asked again next time.
    bool definitiva = false;

    static const RespostaSegmentosSalto &vaziaDefinitiva();
    static const RespostaSegmentosSalto &vaziaFalhada();
    bool vazia() const { return !intro && !resumo && !inicioCreditos; }

    bool operator==(const RespostaSegmentosSalto &) const = default;
};

// Reads the value of a 200 reply of `intro-segments` (already read by the
// account client); never throws (a failure gives the failed empty reply).
RespostaSegmentosSalto lerRespostaSegmentos(const nlohmann::ordered_json &valor);

class ClienteSegmentosSalto {
public:
    static constexpr std::chrono::milliseconds prazo{3000};

    explicit ClienteSegmentosSalto(std::shared_ptr<ClienteConta> conta);

    // The query of one request: tmdb_id, season, episode, then duration_ms (the
    // duration's whole milliseconds) when a duration above zero is given.
    static QString caminho(std::optional<std::chrono::microseconds> duracao, int episodio, int temporada,
                           int idTmdb);
    // Never fails: a time-out, a refusal, any status but 200 and 204 or an
    // unreadable body give the failed empty reply.
    QCoro::Task<RespostaSegmentosSalto> pedir(std::optional<std::chrono::microseconds> duracao, int episodio,
                                              int temporada, int idTmdb);

private:
    std::shared_ptr<ClienteConta> conta_;
};

class CacheSegmentosSalto : public QObject {
    Q_OBJECT
public:
    static constexpr int capacidade = 100;

    explicit CacheSegmentosSalto(std::unique_ptr<ClienteSegmentosSalto> cliente, QObject *parent = nullptr);
    ~CacheSegmentosSalto() override;

    // "<tmdb id>|<season>|<episode>".
    static QString chave(int episodio, int temporada, int idTmdb);

    // A kept answer at once (it becomes the most recent), else the request in
    // flight for the same episode, else a new request; only definitive answers
    // are kept, at most `capacidade`, the least recently used dropped first.
    // Never fails.
    QCoro::Task<RespostaSegmentosSalto> obter(std::optional<std::chrono::microseconds> duracao, int episodio,
                                              int temporada, int idTmdb);

    int tamanho() const { return static_cast<int>(ordem_.size()); }
    bool contem(const QString &chave) const { return respostas_.contains(chave); }

private:
    struct EmVoo;
    void guardar(const QString &chave, const RespostaSegmentosSalto &resposta);

    std::unique_ptr<ClienteSegmentosSalto> cliente_;
    QHash<QString, RespostaSegmentosSalto> respostas_;
    // Least recently used first.
    QList<QString> ordem_;
    QHash<QString, std::shared_ptr<EmVoo>> emVoo_;
};

} // namespace zuna
