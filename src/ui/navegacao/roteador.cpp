#include "ui/navegacao/roteador.h"

#include "platform/diagnostico.h"

namespace zuna {

namespace {
const QString nomeConcha = QStringLiteral("ConchaPrincipal");
const QString nomePaginaErro = QStringLiteral("PaginaErroRota");
} // namespace

Roteador::Roteador(const QString &inicial, ContextoRotas contexto, QObject *parent)
    : QObject(parent), contexto_(std::move(contexto)) {
    for (int i = 0; i < numeroSeparadores; ++i) {
        ramos_[static_cast<size_t>(i)] = localizacaoSeparador(i);
    }
    ir(inicial);
}

QString Roteador::enderecoEcra(const QString &ecra) {
    return ecraConstruido(ecra) ? QStringLiteral("qrc:/Zuna/%1.qml").arg(ecra) : QString();
}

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

bool Roteador::mesmaPagina(const Entrada &a, const Entrada &b) {
    if (a.concha || b.concha) {
        return a.concha && b.concha;
    }
    return a.pagina.localizacao == b.pagina.localizacao && a.pagina.padrao == b.pagina.padrao &&
           a.pagina.ecra == b.pagina.ecra;
}

void Roteador::ir(const QString &localizacao) {
    QList<Entrada> novas = entradasDe(localizacao, false);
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
    notificar();
}

void Roteador::notificar() {
    if (separador_ != separadorAnterior_) {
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
    pilha_.resize(manter);
    QVariantList descritas;
    for (Entrada &e : novas) {
        e.chave = proximaChave_++;
        pilha_.append(e);
        descritas.append(descrever(e));
    }
    if (mudaPilha) {
        Q_EMIT pilhaMudou(manter, descritas);
    }
    notificar();
}

QString Roteador::localizacao() const {
    if (pilha_.isEmpty()) {
        return QString();
    }
    const Entrada &topo = pilha_.last();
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

QVariantMap Roteador::paginaSeparador(int indice) const {
    const auto paginas = resolverLocalizacao(ramos_[static_cast<size_t>(qBound(0, indice, numeroSeparadores - 1))],
                                             contexto_);
    if (!paginas || paginas->isEmpty()) {
        return {};
    }
    const Entrada e{0, paginas->last(), false};
    QVariantMap d = descrever(e);
    d.insert(QStringLiteral("chave"), QStringLiteral("ramo-%1").arg(indice));
    return d;
}

} // namespace zuna
