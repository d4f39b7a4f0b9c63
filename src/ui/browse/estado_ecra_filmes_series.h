// The films tab's and the series tab's state: every visible title of the kind
// in one grid, filtered by genre, panel category or country of origin, sorted
// by the profile's order for the kind. The grid keeps the list it was built
// from while the catalogue refines it in the background (at most one change
// every 30 seconds under an unchanged revision), so the posters stay still.
#pragma once

#include "catalogue/titulo.h"
#include "profiles/preferencias_ordem_vod.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class MensagensQml;
class ModeloTitulosLinha;
class Relogio;
class Roteador;

enum class ModoFiltro { genero, categoria, origem };

Q_DECL_EXPORT ModoFiltro proximoModoFiltro(ModoFiltro modo);
// The distinct values of the mode's field over the titles, by character code; absent values left out.
Q_DECL_EXPORT QStringList valoresFiltro(const std::vector<TituloPtr> &titulos, ModoFiltro modo);
Q_DECL_EXPORT bool passaFiltro(const Titulo &titulo, ModoFiltro modo, const QString &valor);
// Sorts in place; ties keep no particular order.
Q_DECL_EXPORT void ordenarTitulosVod(std::vector<TituloPtr> &titulos, OrdemVod ordem);
// The release date the `lancamento` order compares: the title's, else its year and "-01-01".
Q_DECL_EXPORT QString dataLancamentoParaOrdem(const Titulo &titulo);

// Which title list the grid is built from: while the key stays the same, a
// changed list replaces the kept one at most once every 30 seconds, and never
// at the first build after the tab came back into view; a new key is taken at
// once; in the background the kept list stays.
class Q_DECL_EXPORT ListaGuardadaVod {
public:
    static constexpr qint64 esperaAdocaoMs = 30'000;
    // What a list was adopted under. The profile's age limit is part of it: the
    // shell outlives a switch to a kids profile, and a list kept across that
    // switch would show the titles above the new limit.
    struct Chave {
        int catalogo = -1;    // the catalogue's revision
        int definicoes = -1;  // the settings' revision
        int limiteIdade = -1; // the catalogue's key of the profile's age limit
        bool operator==(const Chave &) const = default;
    };
    struct Fresca {
        ListaTitulos lista;
        Chave chave;
    };

    explicit ListaGuardadaVod(const Relogio *relogio) : relogio_(relogio) {}
    void definirRelogio(const Relogio *relogio) { relogio_ = relogio; }
    // `fresca` is asked only when the list may change.
    ListaTitulos escolher(bool visivel, const std::function<Fresca()> &fresca);
    const ListaTitulos &guardada() const { return guardada_; }
    const Chave &chave() const { return chave_; }
    // Drops the kept list: the next choice takes the fresh one, shown or not.
    void esquecer() { guardada_.reset(); }

private:
    const Relogio *relogio_;
    ListaTitulos guardada_;
    Chave chave_;
    std::optional<qint64> adotadaEmMs_;
    bool eraVisivel_ = false;
};

class Q_DECL_EXPORT EstadoEcraFilmesSeries : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    Q_MOC_INCLUDE("ui/browse/modelos_home.h")
    // "filme" or "serie".
    Q_PROPERTY(QString tipo READ tipo WRITE definirTipo NOTIFY tipoMudou)
    // The tab is the shell's active one and its page the top one.
    Q_PROPERTY(bool visivel READ visivel WRITE definirVisivel NOTIFY visivelMudou)
    Q_PROPERTY(zuna::ModeloTitulosLinha *titulos READ titulos CONSTANT)
    Q_PROPERTY(QStringList rotulosChips READ rotulosChips NOTIFY filtrosMudaram)
    Q_PROPERTY(int chipSelecionado READ chipSelecionado NOTIFY filtrosMudaram)

public:
    static constexpr qint64 esperaAdocaoMs = ListaGuardadaVod::esperaAdocaoMs;

    explicit EstadoEcraFilmesSeries(QObject *pai = nullptr);

    ~EstadoEcraFilmesSeries() override;

    void definirRelogio(const Relogio *relogio);

    ControladorCatalogo *catalogo() const;
    Definicoes *definicoes() const;
    PreferenciasOrdemVod *ordemVod() const;
    Roteador *roteador() const;
    QString tipo() const { return tipo_ == TipoTitulo::serie ? QStringLiteral("serie") : QStringLiteral("filme"); }
    void definirTipo(const QString &tipo);
    bool visivel() const { return visivel_; }
    void definirVisivel(bool v);

    ModeloTitulosLinha *titulos() const { return titulos_; }
    ModoFiltro modo() const { return modo_; }
    int filtroSelecionado() const { return filtro_; }
    const QStringList &valores() const { return valores_; }
    QStringList rotulosChips() const;
    int chipSelecionado() const { return filtro_ + 1; }
    // The list the grid is built from (tests).
    const ListaTitulos &listaGuardada() const { return guardada_.guardada(); }
    int ordenacoes() const { return ordenacoes_; }

    Q_INVOKABLE void reconstruir();
    // Chip 0 cycles the mode; chip d ≥ 1 selects filter d − 1 (0: all titles).
    Q_INVOKABLE void escolherChip(int indice);
    Q_INVOKABLE void abrirTitulo(const QString &id);

Q_SIGNALS:
    void dependenciasMudaram();
    void tipoMudou();
    void visivelMudou();
    void filtrosMudaram();

private:
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;

    struct ChaveTipo {
        const void *lista = nullptr;
        int revisaoDefinicoes = -1;
        ModoFiltro modo = ModoFiltro::genero;
        TipoTitulo tipo = TipoTitulo::filme;
        bool operator==(const ChaveTipo &) const = default;
    };
    struct ChaveGrelha {
        const void *lista = nullptr;
        int revisaoDefinicoes = -1;
        int filtro = 0;
        ModoFiltro modo = ModoFiltro::genero;
        OrdemVod ordem = OrdemVod::recentes;
        TipoTitulo tipo = TipoTitulo::filme;
        int revisaoCatalogo = -1;
        bool operator==(const ChaveGrelha &) const = default;
    };

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<PreferenciasOrdemVod> ordemVod_;
    QPointer<Roteador> roteador_;

    TipoTitulo tipo_ = TipoTitulo::filme;
    bool visivel_ = false;
    ModoFiltro modo_ = ModoFiltro::genero;
    int filtro_ = 0;

    ListaGuardadaVod guardada_;

    std::optional<ChaveTipo> chaveTipo_;
    std::vector<TituloPtr> doTipo_;
    QStringList valores_;
    std::optional<ChaveGrelha> chaveGrelha_;
    int ordenacoes_ = 0;

    ModeloTitulosLinha *titulos_;
};

} // namespace zuna
