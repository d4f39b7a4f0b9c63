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
    // The same texts in UTF-8, one after another, each ended by '\n', and where
    // each begins (one more entry: the end). The search scans this one block with
    // a byte search: a word never holds '\n', so a match never spans two texts,
    // and UTF-8 matches exactly where the text matches.
    QByteArray textosJuntos;
    std::vector<qsizetype> inicios{0};
    // Where each indexed title's text sits in `textos`, by title id.
    QHash<QString, qsizetype> posicoes;
    // Beside `textos`: each title's rating and whether it is a series, read by the
    // search without reaching into the titles themselves.
    std::vector<double> notas;
    std::vector<char> ehSerie;
    QHash<QString, QString> nomesPessoas;
    // The same names in the directory's order: their keys, and the names joined
    // in UTF-8 as the texts are. The search runs down these instead of looking
    // every person up in the table.
    std::vector<QString> chavesEmOrdem;
    QByteArray nomesJuntos;
    std::vector<qsizetype> iniciosNomes{0};
    QMap<QString, QList<TituloPtr>> porGenero;
    // The genres in the order titles first name them: the order of `generos`.
    QStringList ordemGeneros;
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
