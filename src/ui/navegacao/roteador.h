// The application's router: the root navigator's stack of pages, the tab shell
// with its five branches, and the operations every screen navigates with (go,
// push, replace, pop). It decides every page; the QML view (VistaRoteador)
// only mirrors the stack it is told about.
#pragma once

#include "ui/navegacao/rotas.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>

namespace zuna {

class Roteador : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString localizacao READ localizacao NOTIFY localizacaoMudou)
    Q_PROPERTY(bool podeRetirar READ podeRetirar NOTIFY localizacaoMudou)
    Q_PROPERTY(int separadorAtual READ separadorAtual NOTIFY separadorMudou)
public:
    // `inicial`: the first location; `contexto`: what the routes need from outside.
    Roteador(const QString &inicial, ContextoRotas contexto, QObject *parent = nullptr);

    // The stack becomes the pages of `localizacao` (pages already there for the
    // same locations stay as they are; the shell keeps its branches).
    Q_INVOKABLE void ir(const QString &localizacao);
    // Adds the page of `localizacao` on top.
    Q_INVOKABLE void empurrar(const QString &localizacao);
    // The top page becomes the page of `localizacao`.
    Q_INVOKABLE void substituir(const QString &localizacao);
    // Removes the top page; false when it is the only one.
    Q_INVOKABLE bool retirar();
    // Back: the top page goes, or the shell handles it when the shell is on top.
    Q_INVOKABLE void retirarSePermitido();
    // Shows tab `indice`; `voltarAoInicio` also returns that branch to its root.
    Q_INVOKABLE void mostrarSeparador(int indice, bool voltarAoInicio = false);

    QString localizacao() const;
    bool podeRetirar() const { return pilha_.size() > 1; }
    int separadorAtual() const { return separador_; }
    // Whether the tab shell is the top page.
    bool conchaNoTopo() const { return !pilha_.isEmpty() && pilha_.last().concha; }
    // How many pages the root navigator holds.
    int profundidade() const { return static_cast<int>(pilha_.size()); }

    // What the shell does on a Back that reached it (set by the shell while it exists).
    void definirVoltarConcha(std::function<void()> voltar) { voltarConcha_ = std::move(voltar); }

    // For the view: the pages of the root navigator, bottom first, each a map
    // {chave, localizacao, padrao, ecra, endereco, argumentos, semTransicao, concha}.
    Q_INVOKABLE QVariantList paginas() const;
    // The root page of branch `indice`, as above.
    Q_INVOKABLE QVariantMap paginaSeparador(int indice) const;
    // Where a screen's QML file is, "" while the screen is not built.
    Q_INVOKABLE static QString enderecoEcra(const QString &ecra);
    // What the view does to show the whole stack from empty: every page pushed at once.
    Q_INVOKABLE QVariantList passosIniciais() const;

    // One step of the view's navigator, as the view carries it out:
    // `retirarAte` pops down to the page at `indice` (-1: empties the navigator),
    // `substituir` replaces the pages from `indice` up (-1: all of them) with
    // `pagina`, `empurrar` pushes `pagina`; `imediato` skips the transition.
    struct PassoPilha {
        enum class Tipo { retirarAte, substituir, empurrar };
        Tipo tipo = Tipo::empurrar;
        int indice = -1;
        QVariantMap pagina;
        bool imediato = false;
        QVariantMap paraVariante() const;
        bool operator==(const PassoPilha &) const = default;
    };
    // The steps that take a navigator of `profundidade` pages, whose top page is
    // `topoSemTransicao`, to its first `manter` pages with `novas` on top.
    static QList<PassoPilha> passosMudanca(int profundidade, bool topoSemTransicao, int manter,
                                           const QVariantList &novas);

Q_SIGNALS:
    void localizacaoMudou();
    void separadorMudou();
    // The root navigator keeps its first `manter` pages and then shows `novas` on
    // top of them; `passos` is how the view gets there (see PassoPilha).
    void pilhaMudou(int manter, const QVariantList &novas, const QVariantList &passos);

private:
    struct Entrada {
        quint64 chave = 0;
        PaginaRota pagina;
        bool concha = false;
    };

    QList<Entrada> entradasDe(const QString &localizacao, bool soAUltima);
    QList<Entrada> paginaErro(const QString &localizacao);
    static bool mesmaPagina(const Entrada &a, const Entrada &b);
    void aplicar(QList<Entrada> novas, int manter);
    void notificar();
    QVariantMap descrever(const Entrada &e) const;

    ContextoRotas contexto_;
    QList<Entrada> pilha_;
    std::array<QString, numeroSeparadores> ramos_;
    int separador_ = 0;
    int separadorAnterior_ = 0;
    quint64 proximaChave_ = 1;
    QString ultimaLocalizacao_;
    std::function<void()> voltarConcha_;
};

// The screens whose QML files exist, by name ("EcraLigar"); see ecras_construidos.cpp.
bool ecraConstruido(const QString &ecra);
QStringList ecrasConstruidos();

} // namespace zuna
