/*
 * Turns key codes, item rectangles and scroll figures into plain decision values, keeping nothing
 * from one call to the next. For a collection, setaDe narrows the key and decidirTeclaColecao
 * passes it to the rule of that collection type; when a row answers with a neighbouring-line
 * action, linhaVizinha can find the item from the rectangles. Page entries and plain stops have
 * walks of their own, and the remaining functions cover TV scale, shortcuts and going back.
 */
#include "ui/kit/regras_foco.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zuna {

Seta setaDe(int tecla) {
    switch (tecla) {
    case Qt::Key_Up: return Seta::cima;
    case Qt::Key_Down: return Seta::baixo;
    case Qt::Key_Left: return Seta::esquerda;
    case Qt::Key_Right: return Seta::direita;
    default: return Seta::outra;
    }
}

bool eTeclaAtivacao(int tecla) {
    return eTeclaAtivar(tecla) || tecla == Qt::Key_Space;
}

bool eTeclaAtivar(int tecla) {
    return tecla == Qt::Key_Select || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

namespace {

// The four answers a rule can give: mover takes the key and names a new index, engolir takes it
// and leaves the focus alone, largar leaves it unhandled so that it can go on, and executar takes
// it and names an action for the caller.
DecisaoTecla mover(int destino) { return {true, destino, DecisaoTecla::Acao::nenhuma}; }
DecisaoTecla engolir() { return {true, -1, DecisaoTecla::Acao::nenhuma}; }
DecisaoTecla largar() { return {}; }
DecisaoTecla executar(DecisaoTecla::Acao acao) { return {true, -1, acao}; }

DecisaoTecla lista(const ContextoColecao &c, Seta seta, int a) {
    const int n = c.contagem;
    switch (seta) {
    case Seta::baixo: return a < n - 1 ? mover(a + 1) : largar();
    case Seta::cima: return a > 0 ? mover(a - 1) : largar();
    case Seta::direita: return c.temAoDireita ? executar(DecisaoTecla::Acao::aoDireita) : largar();
    case Seta::esquerda: return c.temAoEsquerda ? executar(DecisaoTecla::Acao::aoEsquerda) : largar();
    case Seta::outra: break;
    }
    return largar();
}

DecisaoTecla grelha(const ContextoColecao &contexto, Seta seta, int a) {
    const int n = contexto.contagem;
    // At least one column, because the row arithmetic below divides by it.
    const int c = std::max(1, contexto.colunas);
    switch (seta) {
    // With 10 items in 4 columns, down from 5 goes to 9; from 6 the target 10 does not exist, but
    // row 1 is not the last, so 9 is taken; from 8, on the last row, the key is let go.
    case Seta::baixo:
        if (a + c < n) {
            return mover(a + c);
        }
        // Already on the last row; otherwise the row below is partial and the
        // last item is the nearest thing below.
        return a / c == (n - 1) / c ? largar() : mover(n - 1);
    case Seta::cima: return a - c >= 0 ? mover(a - c) : largar();
    // Right at the end of a row is swallowed, neither wrapping to the next row nor leaving the
    // grid; the last item of a partial row counts as such an end.
    case Seta::direita: return (a + 1) % c != 0 && a + 1 < n ? mover(a + 1) : engolir();
    case Seta::esquerda: return a % c != 0 ? mover(a - 1) : engolir();
    case Seta::outra: break;
    }
    return largar();
}

// The ends differ: right on the last item leaves the rail, while left on the first is swallowed
// unless the caller has an exit action. Up and down are let go.
DecisaoTecla carril(const ContextoColecao &c, Seta seta, int a) {
    switch (seta) {
    case Seta::direita: return a < c.contagem - 1 ? mover(a + 1) : largar();
    case Seta::esquerda:
        if (a > 0) {
            return mover(a - 1);
        }
        return c.temAoSairEsquerda ? executar(DecisaoTecla::Acao::aoSairEsquerda) : engolir();
    default: return largar();
    }
}

DecisaoTecla linha(const ContextoColecao &c, Seta seta, int a) {
    switch (seta) {
    case Seta::baixo:
        return c.quebrarLinhas ? executar(DecisaoTecla::Acao::linhaVizinhaAbaixo) : largar();
    case Seta::cima: return c.quebrarLinhas ? executar(DecisaoTecla::Acao::linhaVizinhaAcima) : largar();
    case Seta::direita: return a < c.contagem - 1 ? mover(a + 1) : engolir();
    case Seta::esquerda: return a > 0 ? mover(a - 1) : engolir();
    case Seta::outra: break;
    }
    return largar();
}

} // namespace

DecisaoTecla decidirTeclaColecao(const ContextoColecao &contexto, Seta seta, int a) {
    if (a < 0 || seta == Seta::outra) {
        return largar();
    }
    switch (contexto.tipo) {
    case TipoColecao::lista: return lista(contexto, seta, a);
    case TipoColecao::grelha: return grelha(contexto, seta, a);
    case TipoColecao::carril: return carril(contexto, seta, a);
    case TipoColecao::linha: return linha(contexto, seta, a);
    }
    return largar();
}

std::optional<int> linhaVizinha(const std::vector<std::optional<QRectF>> &caixas, int a, bool abaixo) {
    if (a < 0 || a >= static_cast<int>(caixas.size()) || !caixas[static_cast<size_t>(a)]) {
        return std::nullopt;
    }
    const QRectF atual = *caixas[static_cast<size_t>(a)];
    // Tops within 2 units of each other count as one line, so small differences in layout do not
    // split it.
    constexpr double tolerancia = 2.0;
    std::vector<int> candidatos;
    for (int i = 0; i < static_cast<int>(caixas.size()); ++i) {
        const auto &caixa = caixas[static_cast<size_t>(i)];
        if (i == a || !caixa) {
            continue;
        }
        const bool outraLinha = abaixo ? caixa->top() > atual.top() + tolerancia
                                       : caixa->top() < atual.top() - tolerancia;
        if (outraLinha) {
            candidatos.push_back(i);
        }
    }
    if (candidatos.empty()) {
        return std::nullopt;
    }
    // Of all items beyond the current line, keep just the closest line. Going down from top 0 with
    // tops 50, 50 and 100, the target is 50 and the item at 100 drops out.
    double alvo = caixas[static_cast<size_t>(candidatos.front())]->top();
    for (int i : candidatos) {
        const double topo = caixas[static_cast<size_t>(i)]->top();
        alvo = abaixo ? std::min(alvo, topo) : std::max(alvo, topo);
    }
    std::erase_if(candidatos, [&](int i) {
        return std::abs(caixas[static_cast<size_t>(i)]->top() - alvo) > tolerancia;
    });
    const double centro = atual.center().x();
    // A stable sort, so of two equally near centres the lower index wins.
    std::stable_sort(candidatos.begin(), candidatos.end(), [&](int x, int y) {
        return std::abs(caixas[static_cast<size_t>(x)]->center().x() - centro)
               < std::abs(caixas[static_cast<size_t>(y)]->center().x() - centro);
    });
    return candidatos.front();
}

double deslocamentoInicialCarril(int inicial, double larguraItem, double espaco) {
    // For item 3, width 200 and gap 10 the offset is 2 × 210 = 420, which puts item 2 at the left
    // edge. Items 0 and 1 need no scroll.
    return inicial > 1 ? (inicial - 1) * (larguraItem + espaco) : 0.0;
}

DecisaoVertical decidirMovimentoVertical(const std::vector<EntradaVertical> &entradas, int a, bool abaixo,
                                         const std::optional<Rolagem> &rolagem) {
    const int n = static_cast<int>(entradas.size());
    if (a < 0 || a >= n) {
        return {};
    }
    int s = -1;
    for (int i = abaixo ? a + 1 : a - 1; i >= 0 && i < n; i += abaixo ? 1 : -1) {
        if (entradas[static_cast<size_t>(i)].podeFocar) {
            s = i;
            break;
        }
    }
    const double v = rolagem ? rolagem->altura : 0.0;
    const double passo = (abaixo ? 0.75 : -0.75) * v;
    if (s < 0) {
        // No entry left that way: scroll on if there is room. The margin of 1 keeps a page resting
        // a fraction short of its limit from taking the key.
        const bool podeRolar = rolagem && (abaixo ? rolagem->deslocamento < rolagem->maximo - 1
                                                  : rolagem->deslocamento > rolagem->minimo + 1);
        if (podeRolar && v > 0) {
            return {true, -1, passo};
        }
        return {};
    }
    const EntradaVertical &alvo = entradas[static_cast<size_t>(s)];
    // Without a position for the target or a usable viewport the distance cannot be judged, so
    // focus moves at once.
    if (!alvo.topo || !alvo.fundo || !rolagem || !(v > 0)) {
        return {true, s, 0};
    }
    // The gap from the viewport's edge to the target's near edge, negative once that edge is
    // inside. With height 800, offset 0 and a target top of 1400 the gap is 600, over the limit of
    // 480, so the page scrolls 600 and focus stays; at offset 600 the gap is 0 and the next press
    // focuses the target.
    const double distancia =
        abaixo ? *alvo.topo - (rolagem->deslocamento + v) : rolagem->deslocamento - *alvo.fundo;
    if (distancia > 0.6 * v) {
        return {true, -1, passo};
    }
    return {true, s, 0};
}

int paragemComFoco(const std::vector<ParagemSimples> &lista) {
    for (int i = 0; i < static_cast<int>(lista.size()); ++i) {
        if (lista[static_cast<size_t>(i)].presente && lista[static_cast<size_t>(i)].temFoco) {
            return i;
        }
    }
    return -1;
}

std::optional<int> proximaParagem(const std::vector<ParagemSimples> &lista, bool abaixo) {
    const int a = paragemComFoco(lista);
    // The walk needs a focused stop to start from, and it does not wrap at either end.
    if (a < 0) {
        return std::nullopt;
    }
    const int n = static_cast<int>(lista.size());
    for (int i = abaixo ? a + 1 : a - 1; i >= 0 && i < n; i += abaixo ? 1 : -1) {
        const auto &p = lista[static_cast<size_t>(i)];
        if (p.presente && p.podeFocar) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> paragemDeResgate(const std::vector<ParagemSimples> &lista, int indice) {
    const int n = static_cast<int>(lista.size());
    const auto focavel = [&](int i) {
        const auto &p = lista[static_cast<size_t>(i)];
        return p.presente && p.podeFocar;
    };
    // The bounds accept an index outside the list: with 5 stops and index 7 this loop is skipped
    // and the next starts at 4; a negative index searches the whole list here.
    for (int i = std::max(indice, 0); i < n; ++i) {
        if (focavel(i)) {
            return i;
        }
    }
    for (int i = std::min(indice, n) - 1; i >= 0; --i) {
        if (focavel(i)) {
            return i;
        }
    }
    return std::nullopt;
}

double escalaTv(ClasseAparelho classe, double altura) {
    if (classe != ClasseAparelho::tv || !std::isfinite(altura) || altura <= 0) {
        return 1.0;
    }
    const double razao = altura / 720.0;
    // Within 2% of 720 the scale stays exactly 1: 730 gives 1, 1080 gives 1.5, and 2880 is held at
    // 3.
    if (std::abs(razao - 1.0) < 0.02) {
        return 1.0;
    }
    return std::clamp(razao, 0.5, 3.0);
}

ClasseAparelho classeAparelhoDeNome(const QString &nome) {
    for (auto c : {ClasseAparelho::desktop, ClasseAparelho::tablet, ClasseAparelho::telemovel, ClasseAparelho::tv}) {
        if (nomeClasseAparelho(c) == nome) {
            return c;
        }
    }
    return ClasseAparelho::desconhecido;
}

AcaoAtalho decidirAtalho(int tecla, Qt::KeyboardModifiers modificadores, qint64 agoraMs,
                         std::optional<qint64> ultimoAltMs, const QString &localizacao) {
    switch (tecla) {
    case Qt::Key_F11: return AcaoAtalho::alternarEcraInteiro;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const bool altPremido = modificadores.testFlag(Qt::AltModifier);
        // An Alt seen at 1000 ms still counts for Enter at 1499 but not at 1500, since the
        // comparison is strict.
        const bool altRecente = ultimoAltMs && agoraMs - *ultimoAltMs < janelaAltEnterMs;
        return altPremido || altRecente ? AcaoAtalho::alternarEcraInteiro : AcaoAtalho::nenhuma;
    }
    case Qt::Key_F:
        if (!modificadores.testFlag(Qt::ControlModifier)) {
            return AcaoAtalho::nenhuma;
        }
        if (localizacao.startsWith(QLatin1String("/player")) || localizacao.startsWith(QLatin1String("/pesquisa"))) {
            return AcaoAtalho::ignorarTratada;
        }
        return AcaoAtalho::abrirPesquisa;
    default: return AcaoAtalho::nenhuma;
    }
}

bool eLocalizacaoSeparador(const QString &localizacao) {
    static const QStringList separadores = {QStringLiteral("/home"), QStringLiteral("/canais"),
                                            QStringLiteral("/filmes"), QStringLiteral("/series"),
                                            QStringLiteral("/my-zuna")};
    // Whole paths only: "/filmes" is a tab, "/filmes/12" is not.
    return separadores.contains(localizacao);
}

bool voltarPermitido(bool podeRetirar, const QString &localizacao) {
    return podeRetirar || eLocalizacaoSeparador(localizacao);
}

} // namespace zuna
