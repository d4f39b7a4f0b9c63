// The player's episodes sheet: the series' episodes by season with the
// playing one marked (the seasons loaded first when the screen has none); a
// choice saves the progress and plays that episode in the same screen (the
// playing one again from its start).
#pragma once

#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/player/servicos_player.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

namespace zuna {

class ProgressoVisualizacao;

class Q_DECL_EXPORT EpisodiosPlayer : public QObject {
    Q_OBJECT
public:
    struct Ligacoes {
        // The screen's records (outliving the part): its seasons are filled
        // here when empty. A screen being left (`libertado`) plays nothing
        // from an answer that comes back afterwards.
        const ServicosPlayer *servicos = nullptr;
        ReproducaoAtual *reproducao = nullptr;
        // The series' seasons from its source (none without a catalogue).
        std::function<QCoro::Task<TemporadasSerie>()> carregarTemporadas;
        // The sheet, opened on `atual`, the series' name as its subtitle; the chosen key.
        std::function<QCoro::Task<std::optional<QVariant>>(QList<GrupoFolha> grupos, QVariant atual,
                                                           QString serie)>
            mostrarFolha;
        // The notifying save of the playing episode, then the chosen one plays.
        std::function<void()> gravarProgresso;
        std::function<QCoro::Task<>(Episodio episodio)> tocar;
    };

    explicit EpisodiosPlayer(QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }

    // One group per season, the playing episode marked.
    QList<GrupoFolha> folhaEpisodios() const;
    QCoro::Task<> escolherEpisodio();

Q_SIGNALS:
    // The seasons were loaded.
    void mudou();

private:
    bool libertado() const { return l_.reproducao->libertado; }

    Ligacoes l_;
};

} // namespace zuna
