/*
 * Keeps the stack of open pages and turns each navigation into a new stack plus the steps a view
 * needs to follow it. ir, empurrar, substituir and retirar work out how many bottom entries stay
 * and which are new, then hand over to aplicar, which changes the stack, emits the steps and calls
 * notificar. The five tabs share one kind of entry, the shell: separador_ holds the chosen tab and
 * ramos_ each tab's location. separador_ therefore has to be set before aplicar runs, because the
 * location announced at the end depends on it.
 */
#include "ui/navegacao/roteador.h"

#include "platform/diagnostico.h"

namespace zuna {

namespace {
const QString nomeConcha = QStringLiteral("ConchaPrincipal");
const QString nomePaginaErro = QStringLiteral("PaginaErroRota");
} // namespace

Roteador::Roteador(const QString &inicial, ContextoRotas contexto, QObject *parent)
    : QObject(parent), contexto_(std::move(contexto)) {
    // The branches must be filled before ir, whose notification reads them when the first location
    // is a tab. Signals emitted from here reach no outside listener yet; passosIniciais gives a
    // view the same stack later.
    for (int i = 0; i < numeroSeparadores; ++i) {
        ramos_[static_cast<size_t>(i)] = localizacaoSeparador(i);
    }
    ir(inicial);
}

QString Roteador::enderecoEcra(const QString &ecra) {
    return ecraConstruido(ecra) ? QStringLiteral("qrc:/Zuna/%1.qml").arg(ecra) : QString();
}

// An unmatched location still becomes a page, so entradasDe gives at least one entry and its
// callers take first() and last() unchecked.
QList<Roteador::Entrada> Roteador::paginaErro(const QString &localizacao) {
    qCInfo(zunaDiagnostico, "DiduZivo: nenhuma rota para %s", qPrintable(localizacao));
    PaginaRota erro{localizacao, QString(), nomePaginaErro, {{QStringLiteral("localizacao"), localizacao}}};
    return {Entrada{0, erro, false}};
}

QList<Roteador::Entrada> Roteador::entradasDe(const QString &localizacao, bool soAUltima) {
    const auto paginas = resolverLocalizacao(localizacao, contexto_);
    if (!paginas || paginas->isEmpty()) {
        return paginaErro(localizacao);
    }
    QList<Entrada> entradas;
    for (const PaginaRota &p : *paginas) {
        if (p.separador >= 0) {
            // A tab route lives inside the shell: the root navigator sees the shell.
            PaginaRota concha{localizacao, QString(), nomeConcha, {}, false, p.separador};
            entradas.append(Entrada{0, concha, true});
        } else {
            entradas.append(Entrada{0, p, false});
        }
    }
    if (soAUltima) {
        return {entradas.last()};
    }
    return entradas;
}

// Two shells count as the same whatever their tab, so moving from "/home" to "/canais" changes the
// tab and leaves the stack alone.
bool Roteador::mesmaPagina(const Entrada &a, const Entrada &b) {
    if (a.concha || b.concha) {
        return a.concha && b.concha;
    }
    return a.pagina.localizacao == b.pagina.localizacao && a.pagina.padrao == b.pagina.padrao &&
           a.pagina.ecra == b.pagina.ecra;
}

void Roteador::ir(const QString &localizacao) {
    QList<Entrada> novas = entradasDe(localizacao, false);
    // Counts the pages both stacks share from the bottom, which stay open. With the shell and
    // "/titulo/5" open, ir("/home") shares 1 and brings nothing new, so only the title page goes.
    qsizetype comuns = 0;
    while (comuns < novas.size() && comuns < pilha_.size() && mesmaPagina(pilha_[comuns], novas[comuns])) {
        ++comuns;
    }
    if (novas.last().concha) {
        separador_ = novas.last().pagina.separador;
    }
    aplicar(novas.mid(comuns), static_cast<int>(comuns));
}

void Roteador::empurrar(const QString &localizacao) {
    QList<Entrada> nova = entradasDe(localizacao, true);
    if (nova.first().concha) {
        // One shell only: a tab location already under the pages goes back to it.
        for (const Entrada &e : std::as_const(pilha_)) {
            if (e.concha) {
                ir(localizacao);
                return;
            }
        }
        separador_ = nova.first().pagina.separador;
    }
    aplicar(nova, static_cast<int>(pilha_.size()));
}

void Roteador::substituir(const QString &localizacao) {
    if (pilha_.isEmpty()) {
        ir(localizacao);
        return;
    }
    QList<Entrada> nova = entradasDe(localizacao, true);
    if (nova.first().concha) {
        separador_ = nova.first().pagina.separador;
    }
    aplicar(nova, static_cast<int>(pilha_.size()) - 1);
}

bool Roteador::retirar() {
    if (pilha_.size() <= 1) {
        return false;
    }
    aplicar({}, static_cast<int>(pilha_.size()) - 1);
    return true;
}

void Roteador::retirarSePermitido() {
    // On the shell, back belongs to voltarConcha_; without that function nothing happens and the
    // shell stays.
    if (conchaNoTopo()) {
        if (voltarConcha_) {
            voltarConcha_();
        }
        return;
    }
    retirar();
}

void Roteador::mostrarSeparador(int indice, bool voltarAoInicio) {
    if (indice < 0 || indice >= numeroSeparadores) {
        return;
    }
    separador_ = indice;
    if (voltarAoInicio) {
        ramos_[static_cast<size_t>(indice)] = localizacaoSeparador(indice);
    }
    // The stack is untouched, so aplicar is not needed. With a page over the shell the tab change
    // is announced but the location is not, as that page still determines it.
    notificar();
}

void Roteador::notificar() {
    if (separador_ != separadorAnterior_) {
        // Stored before the signal, so a slot that navigates again does not announce the same
        // change twice.
        separadorAnterior_ = separador_;
        Q_EMIT separadorMudou();
    }
    const QString agora = localizacao();
    if (agora != ultimaLocalizacao_) {
        ultimaLocalizacao_ = agora;
        qCInfo(zunaDiagnostico, "DiduZivo: rota %s", qPrintable(agora));
        Q_EMIT localizacaoMudou();
    }
}

void Roteador::aplicar(QList<Entrada> novas, int manter) {
    const bool mudaPilha = manter < pilha_.size() || !novas.isEmpty();
    // Depth and top page are read before the resize, which may remove that page. manter must lie
    // between 0 and the stack's size.
    const int profundidadeAntes = static_cast<int>(pilha_.size());
    const bool topoSemTransicao = !pilha_.isEmpty() && pilha_.last().pagina.semTransicao;
    pilha_.resize(manter);
    QVariantList descritas;
    for (Entrada &e : novas) {
        e.chave = proximaChave_++;
        pilha_.append(e);
        descritas.append(descrever(e));
    }
    if (mudaPilha) {
        QVariantList passos;
        for (const auto &p : passosMudanca(profundidadeAntes, topoSemTransicao, manter, descritas)) {
            passos.append(p.paraVariante());
        }
        Q_EMIT pilhaMudou(manter, descritas, passos);
    }
    notificar();
}

QString Roteador::localizacao() const {
    if (pilha_.isEmpty()) {
        return QString();
    }
    const Entrada &topo = pilha_.last();
    // The shell entry keeps the location it was created with, so the current one comes from the
    // tab's branch.
    return topo.concha ? ramos_[static_cast<size_t>(separador_)] : topo.pagina.localizacao;
}

QVariantMap Roteador::descrever(const Entrada &e) const {
    return {{QStringLiteral("chave"), QStringLiteral("p%1").arg(e.chave)},
            {QStringLiteral("localizacao"), e.pagina.localizacao},
            {QStringLiteral("padrao"), e.pagina.padrao},
            {QStringLiteral("ecra"), e.pagina.ecra},
            {QStringLiteral("endereco"), enderecoEcra(e.pagina.ecra)},
            {QStringLiteral("argumentos"), e.pagina.argumentos},
            {QStringLiteral("semTransicao"), e.pagina.semTransicao},
            {QStringLiteral("concha"), e.concha}};
}

QVariantList Roteador::paginas() const {
    QVariantList lista;
    for (const Entrada &e : pilha_) {
        lista.append(descrever(e));
    }
    return lista;
}

QVariantMap Roteador::PassoPilha::paraVariante() const {
    // Indexed by the value of Tipo, so the names must follow the order of its enumerators.
    static const char *const nomes[] = {"retirarAte", "substituir", "empurrar"};
    return {{QStringLiteral("tipo"), QString::fromLatin1(nomes[static_cast<int>(tipo)])},
            {QStringLiteral("indice"), indice},
            {QStringLiteral("pagina"), pagina},
            {QStringLiteral("imediato"), imediato}};
}

QList<Roteador::PassoPilha> Roteador::passosMudanca(int profundidade, bool topoSemTransicao, int manter,
                                                     const QVariantList &novas) {
    using Tipo = PassoPilha::Tipo;
    const auto semTransicao = [&](int i) {
        return novas.at(i).toMap().value(QStringLiteral("semTransicao")).toBool();
    };
    QList<PassoPilha> passos;
    if (profundidade > manter) {
        if (novas.isEmpty()) {
            // Leaving a page that came without a transition leaves the same way.
            passos.append({Tipo::retirarAte, manter - 1, {}, topoSemTransicao});
            return passos;
        }
        // One replacement covers all the pages from manter up: depth 3 with 1 kept gives index 1.
        // With nothing kept the index is -1.
        passos.append({Tipo::substituir, manter == 0 ? -1 : manter, novas.first().toMap(), semTransicao(0)});
    } else if (!novas.isEmpty()) {
        passos.append({Tipo::empurrar, -1, novas.first().toMap(), semTransicao(0) || profundidade == 0});
    }
    // Further pages come in at once, so one change shows at most one transition.
    for (int i = 1; i < novas.size(); ++i) {
        passos.append({Tipo::empurrar, -1, novas.at(i).toMap(), true});
    }
    return passos;
}

// Treats the whole stack as new on an empty view, so its pages come in without a transition.
QVariantList Roteador::passosIniciais() const {
    QVariantList passos;
    for (const auto &p : passosMudanca(0, false, 0, paginas())) {
        passos.append(p.paraVariante());
    }
    return passos;
}

QVariantMap Roteador::paginaSeparador(int indice) const {
    const auto paginas = resolverLocalizacao(ramos_[static_cast<size_t>(qBound(0, indice, numeroSeparadores - 1))],
                                             contexto_);
    if (!paginas || paginas->isEmpty()) {
        return {};
    }
    const Entrada e{0, paginas->last(), false};
    QVariantMap d = descrever(e);
    // A fixed key per tab, such as "ramo-1", replaces the "p0" that descrever made of the
    // placeholder key, and cannot clash with the "p" keys of the stack.
    d.insert(QStringLiteral("chave"), QStringLiteral("ramo-%1").arg(indice));
    return d;
}

} // namespace zuna
