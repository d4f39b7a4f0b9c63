// The decisions of remote-control focus, free of any view: what an arrow does
// in a list, grid, rail or row, which line a wrapped row moves to, how a page
// container moves between its stops, how far the TV scale goes, and what the
// global shortcuts do. The Qt Quick components only feed them and obey.
#pragma once

#include "core/aparelho.h"

#include <QRectF>
#include <QString>
#include <Qt>
#include <optional>
#include <vector>

namespace zuna {

enum class TipoColecao { lista, grelha, carril, linha };

// The arrows as the collections see them; everything else is `outra`.
enum class Seta { cima, baixo, esquerda, direita, outra };
Seta setaDe(int tecla);

// Select, Enter, Numpad Enter, Space (the game pad's A has no key code here).
bool eTeclaAtivacao(int tecla);
// The settings kit's own activation keys: the same without Space, which only
// presses the pressable wrapper's rows.
bool eTeclaAtivar(int tecla);

struct ContextoColecao {
    TipoColecao tipo = TipoColecao::lista;
    int contagem = 0;
    int colunas = 1;
    bool temAoEsquerda = false;
    bool temAoDireita = false;
    bool temAoSairEsquerda = false;
    bool quebrarLinhas = false;
};

struct DecisaoTecla {
    enum class Acao { nenhuma, aoEsquerda, aoDireita, aoSairEsquerda, linhaVizinhaAbaixo, linhaVizinhaAcima };
    bool tratada = false;
    int destino = -1; // the index that takes focus, −1 for none
    Acao acao = Acao::nenhuma;
    friend bool operator==(const DecisaoTecla &, const DecisaoTecla &) = default;
};

// `a` is the index of the focused item (never −1: the caller has already
// passed the event on when nothing inside has focus).
DecisaoTecla decidirTeclaColecao(const ContextoColecao &contexto, Seta seta, int a);

// The item of the next wrapped line whose centre is horizontally nearest to
// item a's; `caixas` holds each item's rectangle on screen, none when unbuilt.
std::optional<int> linhaVizinha(const std::vector<std::optional<QRectF>> &caixas, int a, bool abaixo);

// The offset that shows a rail's initial item second from the left.
double deslocamentoInicialCarril(int inicial, double larguraItem, double espaco);

// One entry of a page container as its vertical movement sees it.
struct EntradaVertical {
    std::optional<double> topo;  // in page content coordinates
    std::optional<double> fundo;
    bool podeFocar = false;
};

struct Rolagem {
    double deslocamento = 0;
    double minimo = 0;
    double maximo = 0;
    double altura = 0; // the viewport; 0 when the page has no scroll position
};

struct DecisaoVertical {
    bool tratada = false;
    int focar = -1;       // index into the ordered entries
    double rolarPor = 0;  // scroll by this much instead (0: no scroll)
    friend bool operator==(const DecisaoVertical &, const DecisaoVertical &) = default;
};

// `entradas` in page order, `a` the entry movement starts from.
DecisaoVertical decidirMovimentoVertical(const std::vector<EntradaVertical> &entradas, int a, bool abaixo,
                                         const std::optional<Rolagem> &rolagem);

// The plain stop-list walk: the index to focus, none when the event goes on.
struct ParagemSimples {
    bool presente = false;
    bool temFoco = false;
    bool podeFocar = false;
};
std::optional<int> proximaParagem(const std::vector<ParagemSimples> &lista, bool abaixo);
// Index of the first present stop that has focus, −1 for none.
int paragemComFoco(const std::vector<ParagemSimples> &lista);
// Where the focus goes when the stop at `indice` that held it went away: the
// first stop at or after `indice` that can take focus, else the nearest one
// before it; none when no stop can.
std::optional<int> paragemDeResgate(const std::vector<ParagemSimples> &lista, int indice);

// How much a TV enlarges the interface so it lays out as on a 720-high screen.
double escalaTv(ClasseAparelho classe, double altura);
ClasseAparelho classeAparelhoDeNome(const QString &nome);

// What the process-wide shortcut handler does with a key press.
enum class AcaoAtalho { nenhuma, alternarEcraInteiro, abrirPesquisa, ignorarTratada };
AcaoAtalho decidirAtalho(int tecla, Qt::KeyboardModifiers modificadores, qint64 agoraMs,
                         std::optional<qint64> ultimoAltMs, const QString &localizacao);
inline constexpr qint64 janelaAltEnterMs = 500;

// Whether the back operation may ask the root navigator to pop at all.
bool eLocalizacaoSeparador(const QString &localizacao);
bool voltarPermitido(bool podeRetirar, const QString &localizacao);

} // namespace zuna
