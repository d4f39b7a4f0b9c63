// The title page's rules that need no screen: the trailer link, the age tag,
// episode durations and "new" marks, a person's initials, the cast list, the
// quality tags of a release, the season chosen on arrival, the play label, the
// list of actions and the options of the two source pickers.
#pragma once

#include "net/info_pessoa.h"
#include "catalogue/etiquetas_qualidade.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <chrono>
#include <optional>
#include <vector>

namespace zuna {

// The video id of a trailer text: a short link's path, the segment after
// "embed", the "v" query value, or the text itself when it is an eleven-character id.
Q_DECL_EXPORT std::optional<QString> extrairIdTrailer(const QString &trailer);
// The address a trailer opens: the https watch page of the extracted id; for a
// text without an id, the text itself when it is an http or https address. Any
// other scheme (a local file, another program's handler) opens nothing.
Q_DECL_EXPORT std::optional<QUrl> enderecoTrailer(const QString &trailer);

// "Livre" for age 0, "+16" for 16; empty when the rating code gives no age.
Q_DECL_EXPORT QString rotuloIdade(const QString &cert);
// "45m", "1h 5m"; empty without a duration.
Q_DECL_EXPORT QString duracaoEpisodio(const std::optional<std::chrono::minutes> &duracao);
// Added fewer than 15 whole days ago.
Q_DECL_EXPORT bool episodioNovo(const Episodio &e, const QDateTime &agora);
// The "new" badge of an episode card, by its message key: the new-season label
// on episode 1, the new-episode label on the others; none for an episode that
// is not new or was seen.
Q_DECL_EXPORT std::optional<QString> seloNovidadeEpisodio(const Episodio &e, const QDateTime &agora,
                                                          bool visto);
// The first letters of the first and last words, upper-cased; "?" without a word.
Q_DECL_EXPORT QString iniciaisCartaoPessoa(const QString &nome);
// The tag texts of a release: UHD/1080p…, REMUX, IMAX, CAM, the release kind, DUAL, LEG, NAC.
Q_DECL_EXPORT QStringList formatarEtiquetasQualidade(const EtiquetasQualidade &e);

struct EntradaElenco {
    QString chave;
    InfoPessoa pessoa;
};
// The actors the directory knows, then the directors not already among them.
Q_DECL_EXPORT std::vector<EntradaElenco> listaElenco(const Titulo &titulo, const QMap<QString, InfoPessoa> &pessoas);

// The season the page opens on and the episode its rail starts from.
struct SelecaoTemporada {
    int temporada = 0;
    int episodio = 0;
};
// Made once per loaded set of seasons: the season of the episode to resume, else
// the first season with an unseen episode, else the first.
Q_DECL_EXPORT SelecaoTemporada escolherTemporadaInicial(const TemporadasSerie &temporadas,
                                                       const ProgressoEpisodios &progresso);

// Started: more than 2% and less than 95% watched.
Q_DECL_EXPORT bool emCurso(double fracao);

// One action of the title page, in display order.
enum class TipoAcaoDetalhe { reproduzir, lista, gosto, naoGosto, visto, trailer, fontes, sortearOutro };
struct EstadoAcoesDetalhe {
    bool serie = false;
    bool favorito = false;
    bool gosta = false;
    bool naoGosta = false;
    bool visto = false;
    bool temTrailer = false;
    int fontesSerieVisiveis = 0;
    bool ultimoSorteado = false;
};
Q_DECL_EXPORT std::vector<TipoAcaoDetalhe> acoesDetalhe(const EstadoAcoesDetalhe &e);
// The round buttons under the big play button of the compact layout: seen,
// list, like, dislike, then whichever of trailer, sources and draw are shown.
Q_DECL_EXPORT std::vector<TipoAcaoDetalhe> acoesRedondas(const std::vector<TipoAcaoDetalhe> &acoes);

// The indices of a series' sources whose source is not hidden.
Q_DECL_EXPORT QList<int> fontesVisiveisDaSerie(const Titulo &titulo, const QSet<QString> &escondidas);

// One option of a source picker; `grupo` opens a group of options.
struct OpcaoFonte {
    QVariant valor;
    QString rotulo;
    std::optional<QString> detalhe;
    std::optional<QString> grupo;
};
// The film's copies (hidden sources left out when the origins match the copies),
// grouped by source when more than one source is left. `semRotulo(n)` names a
// copy without a label; `nomeFonte` a source (empty: the generic sources text).
Q_DECL_EXPORT std::vector<OpcaoFonte> opcoesFonteTitulo(const Titulo &titulo, const QSet<QString> &escondidas,
                                                        const QMap<QString, QString> &nomes,
                                                        const std::function<QString(int)> &semRotulo,
                                                        const QString &textoFontes);
// The series' visible sources, valued "source#series id", grouped by source
// when more than one is left.
Q_DECL_EXPORT std::vector<OpcaoFonte> opcoesFonteSerie(const Titulo &titulo, const QSet<QString> &escondidas,
                                                       const QMap<QString, QString> &nomes,
                                                       const QString &textoFontes);
// The stored choice of a series' source, else its first source.
Q_DECL_EXPORT QString fonteSerieAtual(const Titulo &titulo, const std::optional<QString> &guardada);

} // namespace zuna
