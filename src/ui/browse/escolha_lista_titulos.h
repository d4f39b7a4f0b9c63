// Which title list the home computes its rows and featured titles from. The
// page does not follow every change of the catalogue: a new revision or a
// change of hidden sources is taken at once; other changes (a refinement that
// only replaced title objects) only while the page is visible and at most once
// per 30 seconds; and once the fast home gave way to a real catalogue, that
// first list is kept until the running load ends.
#pragma once

#include "catalogue/titulo.h"
#include "core/relogio.h"
#include "ui/kit/agenda_prazos.h"

#include <QObject>
#include <optional>
#include <utility>

namespace zuna {

struct EntradaEscolhaLista {
    ListaTitulos visiveis;
    std::pair<int, int> revisoes; // catalogue revision, hidden-source revision
    bool visivel = false;
    bool carregando = false;   // the load-progress value is there and below 1
    bool soHomeRapida = false; // the installed catalogue is the fast home
    int limiteIdade = -1;      // the profile's age limit; a change is taken at once
};

class Q_DECL_EXPORT EscolhaListaTitulos : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 silencioMs = 30'000;
    static constexpr qint64 visibilidadeMs = 1'500;

    explicit EscolhaListaTitulos(const Relogio *relogio = nullptr, QObject *pai = nullptr);

    // The list to compute from after this input.
    ListaTitulos escolher(const EntradaEscolhaLista &e);

    void definirRelogio(const Relogio *relogio);
    // The quiet and visibility timers, measured on the clock.
    AgendaPrazos &agenda() { return agenda_; }
    const ListaTitulos &atual() const { return atual_; }
    bool congelada() const { return congelar_; }
    bool silencioCumprido() const;
    bool listaDaHomeRapida() const { return listaDaHomeRapida_; }

Q_SIGNALS:
    // A timer ended: the page recomposes.
    void recomporPedido();

private:
    const Relogio *relogio_;
    ListaTitulos atual_;
    std::pair<int, int> revisoes_{-1, -1};
    int limiteIdade_ = -1;
    bool eraVisivel_ = false;
    bool listaDaHomeRapida_ = false;
    bool congelar_ = false;
    // When the quiet period ends; none: it has ended (true at creation).
    std::optional<qint64> fimSilencioMs_;
    AgendaPrazos agenda_;
};

} // namespace zuna
