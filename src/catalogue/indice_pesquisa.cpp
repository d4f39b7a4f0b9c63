#include "catalogue/indice_pesquisa.h"

#include "sources/nome_lancamento.h"
#include "core/tarefas.h"
#include "metadata/texto_pesquisa.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <stdexcept>

namespace zuna {

IndicePesquisa IndicePesquisa::iniciar(ListaTitulos titulos, PessoasPorChave pessoas) {
    IndicePesquisa i;
    i.titulos = std::move(titulos);
    i.pessoas = std::move(pessoas);
    return i;
}

void IndicePesquisa::adicionarTitulo(const TituloPtr &t) {
    QStringList partes{t->title, t->detalhes().originalTitle.value_or(QString()),
                       t->genres.join(QLatin1Char(' ')), QString::number(t->year)};
    posicoes.insert(t->id, textos.size());
    notas.push_back(t->rating);
    ehSerie.push_back(t->tipo == TipoTitulo::serie ? 1 : 0);
    textos << normalizarTexto(partes.join(QLatin1Char(' ')));
    textosJuntos += textos.constLast().toUtf8();
    textosJuntos += '\n';
    inicios.push_back(textosJuntos.size());
    for (const QString &g : t->genres) {
        auto lista = porGenero.find(g);
        if (lista == porGenero.end()) {
            ordemGeneros << g;
            lista = porGenero.insert(g, {});
        }
        lista->push_back(t);
    }
    for (const QString &p : t->detalhes().cast) {
        porPessoa[p].push_back(t);
    }
    for (const QString &r : t->detalhes().realizadores) {
        realizadores.insert(r);
    }
    for (const QString &a : t->detalhes().atores) {
        atores.insert(a);
    }
}

void IndicePesquisa::prepararGeneros() {
    if (generosPreparados) {
        throw std::logic_error("géneros já preparados");
    }
    generosPreparados = true;
    generos.reserve(ordemGeneros.size());
    for (const QString &g : std::as_const(ordemGeneros)) {
        generos.push_back({normalizarTexto(g), g});
    }
}

QCoro::Task<std::shared_ptr<const IndicePesquisa>> construirIndicePesquisa(ListaTitulos titulos,
                                                                           PessoasPorChave pessoas) {
    auto indice = std::make_shared<IndicePesquisa>(IndicePesquisa::iniciar(titulos, pessoas));
    QElapsedTimer cronometro;
    cronometro.start();
    auto talvezCeder = [&cronometro]() { return cronometro.nsecsElapsed() >= 8'000'000; };
    if (titulos) {
        // Sized up front: growing a table of 300,000 entries rehashes it in one go.
        indice->posicoes.reserve(static_cast<qsizetype>(titulos->size()));
        indice->textos.reserve(static_cast<qsizetype>(titulos->size()));
        indice->notas.reserve(titulos->size());
        indice->ehSerie.reserve(titulos->size());
        indice->inicios.reserve(titulos->size() + 1);
        // About forty bytes a title; a block that doubles as it grows copies itself over and over.
        indice->textosJuntos.reserve(static_cast<qsizetype>(titulos->size()) * 48);
    }
    // Cast keys are mostly the directory's keys: sized for them, the tables are not
    // rehashed in one go midway (tens of thousands of lists moved in one slice).
    indice->porPessoa.reserve(pessoas.size());
    indice->realizadores.reserve(pessoas.size());
    indice->atores.reserve(pessoas.size());
    indice->nomesPessoas.reserve(pessoas.size());
    indice->chavesEmOrdem.reserve(static_cast<size_t>(pessoas.size()));
    indice->iniciosNomes.reserve(static_cast<size_t>(pessoas.size()) + 1);
    if (titulos) {
        for (const TituloPtr &t : *titulos) {
            indice->adicionarTitulo(t);
            if (talvezCeder()) {
                co_await proximaVolta();
                cronometro.restart();
            }
        }
    }
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        const QString nome = normalizarTexto(it.value().nome);
        indice->nomesPessoas.insert(it.key(), nome);
        indice->chavesEmOrdem.push_back(it.key());
        indice->nomesJuntos += nome.toUtf8();
        indice->nomesJuntos += '\n';
        indice->iniciosNomes.push_back(indice->nomesJuntos.size());
        if (talvezCeder()) {
            co_await proximaVolta();
            cronometro.restart();
        }
    }
    // A large genre takes tens of milliseconds to sort: the lists go to a worker
    // rather than stall the interface thread. Safe: nothing else sees the index
    // before it is returned, the lists are moved there and back, and the titles
    // they hold are frozen records, only read (their ratings).
    auto ordenacao = QtConcurrent::run([porGenero = std::move(indice->porGenero)]() mutable {
        for (auto it = porGenero.begin(); it != porGenero.end(); ++it) {
            std::stable_sort(it->begin(), it->end(),
                             [](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
        }
        return porGenero;
    });
    auto ordenados = resultadoMovido(std::move(ordenacao));
    indice->porGenero = co_await ordenados;
    indice->prepararGeneros();
    co_return std::shared_ptr<const IndicePesquisa>(std::move(indice));
}

} // namespace zuna
