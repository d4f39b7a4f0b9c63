/*
 * Turns the playing record and a handful of callbacks into the strings and the summary value that
 * the player screen draws. Nothing is cached: the getters read the shared record and ask their
 * callbacks at call time, so a result is only as fresh as the call. resumo() gathers several of
 * the smaller getters into one value, split between channels and everything else. The only state
 * changed here is the screen's own error, which outranks the engine's. The services and the record
 * are read through plain pointers, so both must be set before any getter runs.
 */
#include "ui/player/resumo_player.h"

#include "catalogue/identificadores.h"
#include "core/credenciais.h"
#include "l10n/app_localizations.h"
#include "platform/diagnostico.h"
#include "player/info_video.h"
#include "ui/browse/estado_carrossel_destaque.h"

namespace zuna {

namespace {
// A lone dash counts as no programme, so callers need to test for emptiness only and never wrap a
// dash in the "next" wording.
QString semTraco(const QString &texto) {
    return texto.isEmpty() || texto == QStringLiteral("—") ? QString() : texto;
}
} // namespace

QString ResumoPlayer::titulo() const {
    if (eCanal()) {
        return {};
    }
    return c_.reproducao->titulo ? c_.reproducao->titulo->title : QString();
}

QString ResumoPlayer::programaAtual() const {
    return canal() ? semTraco(canal()->now) : QString();
}

QString ResumoPlayer::tituloProgramaSeguinte() const {
    return canal() ? semTraco(canal()->next) : QString();
}

QString ResumoPlayer::programaSeguinte() const {
    const QString seguinte = tituloProgramaSeguinte();
    return seguinte.isEmpty() ? QString() : textos().aSeguirTitulo(seguinte);
}

QString ResumoPlayer::rotuloEpisodio() const {
    const std::optional<Episodio> &e = c_.reproducao->episodio;
    return e ? QStringLiteral("T%1 E%2").arg(e->temporada).arg(e->numero) : QString();
}

std::optional<int> ResumoPlayer::numeroCanal() const {
    return canal() && c_.numeroCanal ? c_.numeroCanal(canal()->id) : std::nullopt;
}

QString ResumoPlayer::nomeFonte() const {
    if (!canal() || !c_.fontesVisiveis) {
        return {};
    }
    const QList<std::pair<QString, QString>> fontes = c_.fontesVisiveis();
    // With fewer than two visible sources there is nothing to tell apart, so the name stays empty.
    if (fontes.size() < 2) {
        return {};
    }
    const std::optional<QString> escolhida = c_.varianteEscolhida ? c_.varianteEscolhida() : std::nullopt;
    // Without a chosen variant the channel's own address is looked up. The id also starts as the
    // channel's, so an address that matches no variant still resolves to the channel's own source.
    const QString endereco = escolhida.value_or(canal()->url);
    QString id = canal()->id;
    for (const VarianteCanal &v : canal()->variantes) {
        if (v.url == endereco) {
            id = v.id;
            break;
        }
    }
    const QString fonte = fonteDoId(id);
    for (const auto &[idFonte, nome] : fontes) {
        if (idFonte == fonte) {
            return nome;
        }
    }
    // The source is not among the visible ones, so it is not named.
    return {};
}

ResumoReproducao ResumoPlayer::resumo() const {
    ResumoReproducao r;
    r.tipo = c_.reproducao->tipo;
    r.infoVideo = c_.reproducao->atual.info;
    if (eCanal()) {
        // From here to the early return only channel fields are filled; the film and episode
        // fields keep their empty defaults. Without a channel record the name falls back to a
        // placeholder text.
        const CanalPtr &c = canal();
        r.titulo = c ? c->name : textos().canalSemNome();
        r.numeroCanal = numeroCanal();
        r.logo = c && c->logo ? *c->logo : QString();
        r.categoria = c ? c->cat : QString();
        r.nomeFonte = nomeFonte();
        r.agora = programaAtual();
        r.depois = tituloProgramaSeguinte();
        r.textoDepois = programaSeguinte();
        return r;
    }
    const TituloPtr &t = c_.reproducao->titulo;
    r.titulo = t ? titulo() : textos().semTitulo();
    if (r.tipo == TipoReproducao::filme) {
        r.duracao = t ? t->duracaoFilme() : std::nullopt;
    } else {
        r.rotuloEpisodio = rotuloEpisodio();
        r.tituloEpisodio = c_.reproducao->episodio ? c_.reproducao->episodio->titulo : QString();
    }
    return r;
}

QStringList ResumoPlayer::etiquetasVideo() const {
    QStringList etiquetas;
    if (!c_.reproducao->atual.info) {
        return etiquetas;
    }
    const InfoVideo &i = *c_.reproducao->atual.info;
    // The frame and bit rate labels take their decimal separator from the interface language.
    const QString separador = separadorDecimal(textos().localeName());
    if (i.hdr) {
        etiquetas.append(QStringLiteral("HDR"));
    }
    // The order of this list is the order of the tags after HDR; a label that is unknown or empty
    // is left out, so there are no blank tags.
    for (const std::optional<QString> &t :
         {i.rotuloResolucao(), i.rotuloCodecVideo(), i.rotuloFps(separador), i.rotuloDebito(separador)}) {
        if (t && !t->isEmpty()) {
            etiquetas.append(*t);
        }
    }
    return etiquetas;
}

QString ResumoPlayer::textoProximoEpisodio() const {
    const auto seguinte = c_.episodioSeguinte ? c_.episodioSeguinte() : std::nullopt;
    return seguinte ? textos().episodioSeguinteNome(rotularEpisodio(*seguinte)) : QString();
}

QString ResumoPlayer::textoEpisodiosRestantes() const {
    if (!c_.reproducao->episodio) {
        return {};
    }
    const auto restantes = episodiosRestantesNaTemporada(c_.reproducao->temporadas, *c_.reproducao->episodio);
    // The test is on the optional, not on the number: a count of 0 would still get a wording,
    // while no value gives an empty text.
    return restantes ? textos().episodiosRestantes(*restantes) : QString();
}

QString ResumoPlayer::textoSalto() const {
    const auto oferta = c_.ofertaSalto ? c_.ofertaSalto() : std::nullopt;
    if (!oferta) {
        return {};
    }
    // Any offer that is not a recap reads as an intro.
    return oferta->tipo == TipoSalto::resumo ? textos().saltarResumo() : textos().saltarIntro();
}

bool ResumoPlayer::definirErro(Erro erro) {
    if (erro_) {
        return false;
    }
    // Stored before logging, because textoErro() below reads it back to build the log line, which
    // goes through limparCredenciais first.
    erro_ = std::move(erro);
    qCInfo(zunaDiagnostico, "DiduZivo: player: %s", qPrintable(limparCredenciais(textoErro())));
    return true;
}

QString ResumoPlayer::textoErro() const {
    if (erro_) {
        return erro_(textos());
    }
    if (c_.reproducao->atual.erro) {
        return textoErroReproducao(*c_.reproducao->atual.erro, textos());
    }
    return {};
}

QString ResumoPlayer::textoAvisoRede() const {
    const std::optional<AvisoRede> aviso = c_.avisoRede ? c_.avisoRede() : std::nullopt;
    if (!aviso) {
        return {};
    }
    // Any notice other than aReligar reads as having no internet.
    return *aviso == AvisoRede::aReligar ? textos().aReligar() : textos().semInternet();
}

} // namespace zuna
