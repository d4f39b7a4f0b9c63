// People looked up on TMDB for the follow dialog, the person screen and the
// search: a name search, and a person's filmography among the catalogue's titles.
#pragma once

#include "account/info_pessoa.h"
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

} // namespace zuna
