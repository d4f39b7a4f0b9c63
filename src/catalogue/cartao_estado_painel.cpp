/*
 * Builds the status lines in one pass over the account record and the connection facts: expired
 * sources, then exactly one line on the subscription, then trial, connections and last check. Each
 * step appends to the same list, so the order of the code is the order of the items. No state is
 * kept between calls, and the time comes in as an argument, so equal inputs under the same locale
 * and time zone give equal items.
 */
#include "catalogue/cartao_estado_painel.h"

#include "l10n/app_localizations.h"

#include <QLocale>

namespace zuna {

namespace {
// Whole days between the local midnights of two instants, truncated.
qint64 diasEntre(const QDateTime &de, const QDateTime &ate) {
    // Both instants are moved to local midnight so that calendar days count, not elapsed hours:
    // 23:50 to 00:10 the next day gives 1, and two times on one date give 0.
    const QDateTime meiaNoiteDe(de.toLocalTime().date(), QTime(0, 0));
    const QDateTime meiaNoiteAte(ate.toLocalTime().date(), QTime(0, 0));
    return meiaNoiteDe.msecsTo(meiaNoiteAte) / (24LL * 3600 * 1000);
}
} // namespace

QString corGravidade(GravidadeEstado gravidade) {
    switch (gravidade) {
    case GravidadeEstado::erro: return QStringLiteral("#FF3B5C");
    case GravidadeEstado::aviso: return QStringLiteral("#F5B301");
    case GravidadeEstado::neutro: return QStringLiteral("#8792AD");
    }
    // Reached only by a value outside the enumerators; it falls back to the neutral colour.
    return QStringLiteral("#8792AD");
}

QList<ItemEstadoPainel> itensCartaoEstadoPainel(const EntradaCartaoEstado &entrada, const QDateTime &agora,
                                                const AppLocalizations &m) {
    QList<ItemEstadoPainel> itens;
    // Without a published catalogue or an account record nothing is said, not even about expired
    // sources.
    if (!entrada.catalogoPublicado || !entrada.conta) {
        return itens;
    }
    const InfoContaPainel &conta = *entrada.conta;

    for (const auto &[nome, expiraEm] : entrada.fontesExpiradas) {
        itens.append({expiraEm ? m.subscricaoExpirouA(nome, *expiraEm) : m.subscricaoExpirou(nome),
                      GravidadeEstado::erro});
    }

    const QString estado = conta.estado.toLower();
    // The panel's state wins over the date: a banned account with a month left shows only the ban.
    // An empty state counts as active and goes on to the expiry date.
    if (!estado.isEmpty() && estado != QLatin1String("active")) {
        QString texto;
        if (estado == QLatin1String("expired")) {
            texto = m.subscricaoExpirada();
        } else if (estado == QLatin1String("banned")) {
            texto = m.subscricaoBloqueada();
        } else if (estado == QLatin1String("disabled")) {
            texto = m.subscricaoDesactivada();
        } else {
            // An unknown state is shown as the panel wrote it, not in the lowercase form used for
            // comparing.
            texto = m.subscricao(conta.estado);
        }
        itens.append({texto, GravidadeEstado::erro});
    } else if (!conta.expiraEm) {
        itens.append({m.subscricaoSemDataDeExpiracao(), GravidadeEstado::neutro});
    } else {
        // With today as the 10th: the 9th gives -1 (expired), the 10th gives 0 (today), the 11th
        // to the 17th give 1 to 7 (warning), and the 18th gives 8 (neutral).
        const qint64 dias = diasEntre(agora, *conta.expiraEm);
        if (dias < 0) {
            itens.append({m.subscricaoExpiradaA(*conta.expiraEm), GravidadeEstado::erro});
        } else if (dias == 0) {
            itens.append({m.subscricaoExpiraHoje(), GravidadeEstado::aviso});
        } else if (dias > 7) {
            itens.append({m.subscricaoActivaAte(*conta.expiraEm), GravidadeEstado::neutro});
        } else {
            itens.append({m.subscricaoExpiraEmDias(dias, *conta.expiraEm), GravidadeEstado::aviso});
        }
    }

    if (conta.teste) {
        itens.append({m.contaDeTeste(), GravidadeEstado::neutro});
    }
    if (conta.maxLigacoes) {
        const qint64 ativas = conta.ligacoesAtivas.value_or(0);
        // A limit of 0 never counts as full. A missing active count is taken as 0, so 2 of 2 warns
        // while 1 of 2 stays neutral.
        const bool cheio = *conta.maxLigacoes >= 1 && ativas >= *conta.maxLigacoes;
        itens.append({m.ligacoes(ativas, *conta.maxLigacoes), cheio ? GravidadeEstado::aviso : GravidadeEstado::neutro});
    }
    if (entrada.ligadoEm) {
        const QDateTime ligado = entrada.ligadoEm->toLocalTime();
        // The tables give the time-of-day form; an older check shows its date in the locale's short form.
        const QString texto = ligado.date() == agora.toLocalTime().date()
                                  ? m.verificadoAs(ligado)
                                  : QLocale(m.localeName()).toString(ligado.date(), QLocale::ShortFormat);
        itens.append({texto, GravidadeEstado::neutro});
    }
    return itens;
}

} // namespace zuna
