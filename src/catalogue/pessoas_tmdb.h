// People looked up on TMDB for the follow dialog, the person screen and the
// search: a name search, and a person's filmography among the catalogue's titles.
#pragma once

#include "net/info_pessoa.h"
#include "catalogue/titulo.h"
#include "metadata/cliente_tmdb.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

namespace zuna {

class ControladorCatalogo;

// Empty with enrichment off, without a client, for fewer than 2 characters,
// or when the search fails (a diagnostic line is printed).
QCoro::Task<QList<ResultadoPessoaTmdb>> pesquisarPessoasTmdb(QPointer<ControladorCatalogo> catalogo,
                                                              QString consulta);

// Puts the person in the people map and, with a client, stores the catalogue
// titles of the person's combined credits under the person key.
QCoro::Task<std::pair<QString, InfoPessoa>> adicionarPessoaTmdb(QPointer<ControladorCatalogo> catalogo,
                                                                QString departamento, std::optional<QString> imagem,
                                                                QString nome, qint64 idPessoa);

struct PessoaEncontrada {
    QString chave;
    InfoPessoa pessoa;
    QList<TituloPtr> titulos;
};

// The first person TMDB finds for the name, put in the people map with the
// catalogue titles of their filmography, and their titles. None without the
// user's own catalogue or a client, for fewer than 2 characters, when TMDB
// finds nobody or the search fails.
QCoro::Task<std::optional<PessoaEncontrada>> procurarPessoa(QPointer<ControladorCatalogo> catalogo, QString nome);

// The watch-later search: TMDB films then series for the query, in TMDB's order,
// leaving out every work whose TMDB id a catalogue title has (whatever its
// kind). Empty without the user's own catalogue or a client, for fewer than 2
// characters, or when a search fails (a diagnostic line is printed).
QCoro::Task<QList<std::pair<TmdbKind, ResultadoPesquisaTmdb>>>
pesquisarParaListaEspera(QPointer<ControladorCatalogo> catalogo, QString consulta);

// Every catalogue title whose cast holds the key (as the merged view shows
// it), then the titles of the person's looked-up filmography, each once,
// newest first.
QList<TituloPtr> titulosDaPessoa(ControladorCatalogo &catalogo, const QString &chave);

} // namespace zuna
