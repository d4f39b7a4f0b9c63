// The catalogue the player shows without any source: demo titles, channels and
// people, and generated seasons for demo series. The lists start as a small
// Portuguese set; `construirTitulosDemo` replaces them with the richer set in
// Portuguese or English for the rest of the process. Artwork and videos come
// from the configured demo hosts (Configuracao::demoMediaUrl, demoImagensUrl),
// read when a set is built; with none, the lists ask no one for anything.
#pragma once

#include "net/info_pessoa.h"
#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <vector>

namespace zuna {

// Person slug → person, in slug order.
using PessoasPorChave = QMap<QString, InfoPessoa>;

// The current demo lists (the initial set until a build).
const std::vector<TituloPtr> &titulosDemo();
const std::vector<CanalPtr> &canaisDemo();
const PessoasPorChave &pessoasDemo();

// Rebuilds the demo titles, people and channels in English or Portuguese and
// switches the episode builders. `agora` is the build's "now".
void construirTitulosDemo(bool ingles, const QDateTime &agora = QDateTime::currentDateTime());

// The generated seasons of a title (none for a film), cached by title id.
TemporadasSerie episodiosDemo(const Titulo &titulo);

// The string hash the generator spreads counts and titles with: 32-bit FNV-1a
// over the UTF-8 bytes, the same in every process (unlike qHash).
quint32 hashEstavel(const QString &texto);

} // namespace zuna
