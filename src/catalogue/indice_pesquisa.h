// The search index the search screen reads: normalised texts per title, titles
// by genre and by person, and which people direct or act.
#pragma once

#include "catalogue/demo_catalogo.h"
#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QSet>
#include <memory>
#include <vector>

namespace zuna {

struct IndicePesquisa {
    ListaTitulos titulos;
    PessoasPorChave pessoas;
    QStringList textos;
    // Where each indexed title's text sits in `textos`, by title id.
    QHash<QString, qsizetype> posicoes;
    // Beside `textos`: each title's rating and whether it is a series, read by the
    // search without reaching into the titles themselves.
    std::vector<double> notas;
    std::vector<char> ehSerie;
    QHash<QString, QString> nomesPessoas;
    QMap<QString, QList<TituloPtr>> porGenero;
    QHash<QString, QList<TituloPtr>> porPessoa;
    QSet<QString> realizadores;
    QSet<QString> atores;
    QList<std::pair<QString, QString>> generos;
    bool generosPreparados = false;

    static IndicePesquisa iniciar(ListaTitulos titulos, PessoasPorChave pessoas);
    void adicionarTitulo(const TituloPtr &titulo);
    // Once; a second call fails.
    void prepararGeneros();
};

QCoro::Task<std::shared_ptr<const IndicePesquisa>> construirIndicePesquisa(ListaTitulos titulos,
                                                                           PessoasPorChave pessoas);

} // namespace zuna
