/*
 * Works out what one title card shows and carries out its menu. A new title, new services or a
 * change signal from the favourites, progress or taste stores leads to recalcular, which rebuilds
 * the marks from scratch and emits estadoMudou only if they differ. Menu choices take the opposite
 * path: they alter the stores and leave the card's marks alone, which follow when the store
 * signals. The badge, quality label and column count are free functions that depend only on their
 * arguments.
 */
#include "ui/browse/estado_cartao_titulo.h"

#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/etiquetas_qualidade.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/modais.h"
#include "ui/myzuna/feed_my_zuna.h"

#include <QDate>
#include <QTimeZone>
#include <cmath>

namespace zuna {

std::optional<SeloTipo> calcularSeloCartao(const Titulo &titulo, const ProgressoVisualizacao *progresso,
                                           const QDateTime &agora) {
    if (const auto &data = titulo.detalhes().releaseDate) {
        // Only the first ten characters are read, so a date followed by a time still parses. An
        // unreadable date falls through to the other rules.
        const QDate d = QDate::fromString(data->left(10), Qt::ISODate);
        if (d.isValid()) {
            const QDateTime lancamento(d, QTime(0, 0), agora.timeZone());
            // Whole days from midnight in the zone of agora, cut down by the integer division: a
            // release on 1 May seen on 31 May at 18:00 is 30.75 days away, counts as 30 and still
            // gets the badge; on 1 June it is 31 and doesn't. The absolute value treats coming
            // releases alike.
            const qint64 dias = std::abs(agora.msecsTo(lancamento)) / 86'400'000;
            if (dias <= 30) {
                return SeloTipo::estreia;
            }
        }
    }
    const bool visto = progresso && progresso->foiVisto(titulo.id);
    const double fracao = progresso ? progresso->fracaoVista(titulo.id) : 0.0;
    // A title neither seen nor started is judged by its date of addition alone and returns here;
    // the new-episode mark below is consulted only for one that was seen or begun. Without a
    // progress store the title counts as not started.
    if (!visto && !(fracao > 0)) {
        if (titulo.addedAt.isValid() && titulo.addedAt.msecsTo(agora) / 86'400'000 <= 14) {
            return SeloTipo::novo;
        }
        return std::nullopt;
    }
    if (progresso && progresso->marcadoNovo(titulo.id)) {
        return SeloTipo::novo;
    }
    return std::nullopt;
}

std::optional<QString> etiquetaQualidadeCartao(const QStringList &rotulos) {
    if (rotulos.isEmpty()) {
        return std::nullopt;
    }
    const EtiquetasQualidade e = lerEtiquetasQualidade(rotulos.front());
    const int resolucao = e.resolucao.value_or(0);
    // The order decides when several marks apply: a 2160p remux shows "4K", a 1080p remux shows
    // "REMUX", and "CAM" appears only below 1080p or when the resolution is unknown, which counts
    // as 0.
    if (resolucao > 2159) {
        return QStringLiteral("4K");
    }
    if (e.remux) {
        return QStringLiteral("REMUX");
    }
    if (resolucao > 1079) {
        return QStringLiteral("1080p");
    }
    if (e.cam) {
        return QStringLiteral("CAM");
    }
    return std::nullopt;
}

int colunasGrelhaCartazes(double largura, double margemHorizontal, bool compacto) {
    const double espaco = compacto ? 10 : 18;
    const double minimo = compacto ? 100 : 150;
    const double w = largura - 2 * margemHorizontal;
    // Written as a negation so that a NaN width also gives one column, as does a width not laid
    // out yet.
    if (!(w > 0)) {
        return 1;
    }
    // One gap is added because n columns have only n - 1 gaps between them. For a width of 1000
    // with margins of 40, not compact, w is 920 and (920 + 18) / 168 = 5.58 gives 5 columns: five
    // need 822, six would need 990. A grid narrower than one card still gets one column.
    return std::max(1, static_cast<int>(std::floor((w + espaco) / (minimo + espaco))));
}

EstadoCartaoTitulo::EstadoCartaoTitulo(QObject *pai) : ModeloComEscopo(pai) {}

// A variant that holds no TituloPtr yields a null title, which clears the card's marks.
void EstadoCartaoTitulo::definirRegisto(const QVariant &registo) { definirTitulo(registo.value<TituloPtr>()); }

void EstadoCartaoTitulo::definirTitulo(TituloPtr titulo) {
    if (titulo == titulo_) {
        return;
    }
    // The comparison above is by pointer, so a fresh object for the same id still refreshes the
    // card, but it doesn't ask the catalogue for priority again.
    const bool outroId = !titulo_ || !titulo || titulo_->id != titulo->id;
    titulo_ = std::move(titulo);
    if (outroId && titulo_ && catalogo_) {
        catalogo_->priorizarAfinacao(titulo_->id);
    }
    Q_EMIT registoMudou();
    recalcular();
}

ControladorCatalogo *EstadoCartaoTitulo::catalogo() const { return catalogo_; }
ListaFavoritos *EstadoCartaoTitulo::favoritos() const { return favoritos_; }
ProgressoVisualizacao *EstadoCartaoTitulo::progresso() const { return progresso_; }
SinaisGosto *EstadoCartaoTitulo::sinais() const { return sinais_; }

void EstadoCartaoTitulo::tomarServicos(const ServicosApp &servicos) {
    // When the catalogue arrives after the title, definirTitulo could not ask for priority, so it
    // is asked here.
    if (trocarDependencia(catalogo_, servicos.catalogo) && catalogo_ && titulo_) {
        catalogo_->priorizarAfinacao(titulo_->id);
    }
    trocarDependencia(this, favoritos_, servicos.favoritos, &ListaFavoritos::mudou, &EstadoCartaoTitulo::recalcular);
    trocarDependencia(this, progresso_, servicos.progresso, &ProgressoVisualizacao::mudou,
                      &EstadoCartaoTitulo::recalcular);
    trocarDependencia(this, sinais_, servicos.sinais, &SinaisGosto::mudou, &EstadoCartaoTitulo::recalcular);
    Q_EMIT registoMudou();
    recalcular();
}

QString EstadoCartaoTitulo::etiquetaQualidade() const {
    return titulo_ ? etiquetaQualidadeCartao(titulo_->fontesRotulos).value_or(QString()) : QString();
}

void EstadoCartaoTitulo::recalcular() {
    // Starts from the defaults, so a mark whose store is absent, or a card without a title, shows
    // as unset and nothing is carried over from the previous title.
    EstadoVisualTitulo novo;
    if (titulo_) {
        const QString &id = titulo_->id;
        novo.favorito = favoritos_ && favoritos_->contem(id);
        if (progresso_) {
            novo.progresso = progresso_->fracaoVista(id);
            switch (progresso_->estadoVisto(id)) {
            case EstadoVisto::visto:
                novo.visto = QStringLiteral("visto");
                break;
            case EstadoVisto::continuar:
                novo.visto = QStringLiteral("continuar");
                break;
            case EstadoVisto::nenhum:
                break;
            }
        }
        novo.gosto = sinais_ && sinais_->gosta(id);
        novo.naoGosto = sinais_ && sinais_->naoGosta(id);
        const QDateTime agora = agora_ ? agora_() : QDateTime::currentDateTime();
        if (const auto selo = calcularSeloCartao(*titulo_, progresso_, agora)) {
            novo.selo = *selo == SeloTipo::estreia ? QStringLiteral("estreia") : QStringLiteral("novo");
        }
    }
    // The stores signal changes to any title; this comparison stops those that don't concern this
    // card from redrawing it.
    if (novo == estado_) {
        return;
    }
    estado_ = novo;
    ++reconstrucoes_;
    Q_EMIT estadoMudou();
}

// The "valor" strings come back as the modal's answer and are matched in aguardarEscolha and
// aplicarEscolha, so a renamed one must change there too. The labels and icons reflect the marks
// at the time of the call.
QVariantList EstadoCartaoTitulo::entradasMenu(bool comVerTudo, bool comRemover) const {
    auto entrada = [](const QString &valor, const QString &chave, const QString &icone, bool cheio) {
        return QVariantMap{{QStringLiteral("valor"), valor},
                           {QStringLiteral("chave"), chave},
                           {QStringLiteral("icone"), icone},
                           {QStringLiteral("cheio"), cheio}};
    };
    QVariantList r;
    if (comVerTudo) {
        r << entrada(QStringLiteral("vertudo"), QStringLiteral("verTudoDestaSeccao"), QStringLiteral("grid_view"),
                     false);
    }
    r << entrada(QStringLiteral("favorito"),
                 estado_.favorito ? QStringLiteral("tirarDosFavoritos") : QStringLiteral("favoritos"),
                 iconeRelogio(estado_.favorito), estado_.favorito);
    r << entrada(QStringLiteral("gosto"), estado_.gosto ? QStringLiteral("jaGosto") : QStringLiteral("marcarQueGosto"),
                 estado_.gosto ? QStringLiteral("thumb_up") : QStringLiteral("thumb_up_off_alt"), estado_.gosto);
    r << entrada(QStringLiteral("naoGosto"),
                 estado_.naoGosto ? QStringLiteral("jaNaoGosto") : QStringLiteral("marcarQueNaoGosto"),
                 estado_.naoGosto ? QStringLiteral("thumb_down") : QStringLiteral("thumb_down_off_alt"),
                 estado_.naoGosto);
    if (comRemover) {
        r << entrada(QStringLiteral("remover"), QStringLiteral("removerDeContinuarAVer"), QStringLiteral("close"),
                     false);
    }
    return r;
}

void EstadoCartaoTitulo::aplicarEscolha(const QString &valor) {
    if (!titulo_) {
        return;
    }
    // An unknown value, or a choice whose store is absent, has no effect.
    if (valor == u"favorito") {
        alternarFavorito();
    } else if (valor == u"gosto" && sinais_) {
        alternarGostoDoTitulo(*sinais_, *titulo_);
    } else if (valor == u"naoGosto" && sinais_) {
        sinais_->alternarNaoGosto(titulo_->id);
    }
}

void EstadoCartaoTitulo::aguardarEscolha(QObject *pedido) {
    auto *p = qobject_cast<PedidoModal *>(pedido);
    if (!p) {
        return;
    }
    // With this as the context object, the connection ends if the card is destroyed while the menu
    // is open. The captured p is the sender itself, so it exists when the lambda runs.
    connect(p, &PedidoModal::terminou, this, [this, p] {
        const auto &r = p->resultado();
        // No result means that the menu closed without a choice.
        if (!r) {
            return;
        }
        const QString valor = r->toString();
        if (valor == u"vertudo") {
            Q_EMIT pedidoVerTudo();
        } else if (valor == u"remover") {
            Q_EMIT pedidoRemover();
        } else {
            aplicarEscolha(valor);
        }
    });
}

// Leaves estado_ untouched: the icon changes once favoritos_ emits mudou and recalcular reads the
// store again.
void EstadoCartaoTitulo::alternarFavorito() {
    if (titulo_ && favoritos_) {
        favoritos_->alternar(titulo_->id);
    }
}

} // namespace zuna
