/*
 * Works out the counts and texts the settings show for the catalogue's sources, and switches a
 * source on or off. A switch first makes sure another source stays on, then asks the account, and
 * only after its consent changes the local setting; the catalogue then reapplies its listings or
 * loads the source. The coroutines take their context by value and test its pointers again after a
 * wait, since the objects may go away meanwhile. The switch-offs under way are kept in one set
 * shared by all callers.
 */
#include "ui/settings/fontes_definicoes.h"

#include "account/account_api_exception.h"
#include "account/cliente_conta.h"
#include "account/mensagens_falha.h"
#include "account/servico_aparelho.h"
#include "catalogue/fontes_catalogo.h"
#include "catalogue/identificadores.h"
#include "catalogue/textos_fase_catalogo.h"
#include "core/relogio.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/mensagem_erro.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>

namespace zuna {

namespace {

// Sources whose switch-off is under way: they already count as off, so two
// quick switch-offs cannot leave the account without a source that is on.
QSet<QString> &fontesADesligar() {
    // A static lives on while a coroutine is suspended, so the reference held there stays valid.
    static QSet<QString> conjunto;
    return conjunto;
}

QString nomeDaFonte(const ControladorCatalogo &catalogo, const QString &id, const AppLocalizations &m) {
    return catalogo.nomesFontes().contem(id) ? catalogo.nomesFontes().valor(id) : m.fonteRotulo();
}

} // namespace

QDateTime ContextoFontes::agora() const { return (relogio ? *relogio : Relogio::sistema()).agora(); }

void ContextoFontes::aviso(const std::function<QString(const AppLocalizations &)> &texto) const {
    // The text function runs at once, inside this call, or not at all when there is no receiver or
    // no messages.
    if (avisar && mensagens) {
        avisar(texto(mensagens->localizacoes()));
    }
}

// Tallies titles and channels in one pass each, by the source read from their id. The result has
// an entry for every source the catalogue names, with zeros when nothing was found; tallies of
// other sources are dropped.
QHash<QString, ContagemFonte> contagensPorFonte(ControladorCatalogo &catalogo) {
    QHash<QString, int> filmes;
    QHash<QString, int> series;
    QHash<QString, int> canais;
    const ListaTitulos titulos = catalogo.titulosFundidosEmCache();
    if (titulos) {
        for (const TituloPtr &t : *titulos) {
            const QString fonte = fonteDoId(t->id);
            if (t->tipo == TipoTitulo::serie) {
                ++series[fonte];
            } else {
                ++filmes[fonte];
            }
        }
    }
    if (const ListaCanais lista = catalogo.listaCanais()) {
        for (const CanalPtr &c : *lista) {
            ++canais[fonteDoId(c->id)];
        }
    }
    QHash<QString, ContagemFonte> resultado;
    for (const QString &id : catalogo.nomesFontes().ids()) {
        resultado.insert(id, ContagemFonte{canais.value(id), filmes.value(id), series.value(id)});
    }
    return resultado;
}

QString formatarContagem(const AppLocalizations &m, qint64 n) { return m.formatarNumero(double(n), 0); }

QString descreverHaQuantoTempo(const AppLocalizations &m, const QDateTime &instante, const QDateTime &agora) {
    // Milliseconds become microseconds, the unit of the divisors below, which round down. 90
    // minutes give 5,400,000,000, so 90 minutes is past the first limit and the text says 1 hour;
    // 50 hours give 2 days. An instant in the future gives a negative value and reads as just now.
    const qint64 d = (agora.toMSecsSinceEpoch() - instante.toMSecsSinceEpoch()) * 1000;
    const qint64 minutos = d / 60'000'000;
    if (minutos < 1) {
        return m.agoraMesmo();
    }
    if (minutos < 60) {
        return m.haMinutos(minutos);
    }
    const qint64 horas = d / 3'600'000'000LL;
    if (horas < 24) {
        return m.haHoras(horas);
    }
    return m.haDiasCurto(d / 86'400'000'000LL);
}

QString descreverEstadoFonte(const AppLocalizations &m, const Definicoes &definicoes, const QString &idFonte,
                             const ContagemFonte &contagem, bool m3u, const QDateTime &agora) {
    QString texto = m3u ? m.listaM3u() : m.painelXtream();
    texto += QStringLiteral(" · ");
    // A source that is off shows that word in place of its counts; the age of its last update
    // follows in both cases, if one is stored.
    if (!definicoes.fonteVisivel(idFonte)) {
        texto += m.desativada();
    } else {
        texto += m.filmesSeriesCanais(formatarContagem(m, contagem.filmes), formatarContagem(m, contagem.series),
                                      formatarContagem(m, contagem.canais));
    }
    if (const std::optional<QDateTime> quando = definicoes.ultimaAtualizacaoDaFonte(idFonte)) {
        texto += QStringLiteral(" · ") + descreverHaQuantoTempo(m, *quando, agora);
    }
    return texto;
}

QString descreverCarregamentoFonte(const AppLocalizations &m, const ControladorCatalogo &catalogo) {
    const std::optional<QString> fase = textoFaseCatalogo(catalogo.carga(), catalogo.afinacao(), m);
    return fase ? m.aAtualizarFase(*fase) : m.aAtualizar();
}

// Inverts the visibility the source has at the time of the call. Every early return before the
// account's answer leaves the local setting untouched.
QCoro::Task<> alternarFonte(ContextoFontes contexto, QString idFonte) {
    if (!contexto.catalogo || !contexto.definicoes) {
        co_return;
    }
    const bool ligada = contexto.definicoes->fonteVisivel(idFonte);
    QSet<QString> &aDesligar = fontesADesligar();
    if (ligada) {
        if (aDesligar.contains(idFonte)) {
            co_return; // this very switch-off is already under way
        }
        int ligadas = 0;
        for (const QString &id : contexto.catalogo->nomesFontes().ids()) {
            // A source being switched off still reads as visible until the account answers, so it
            // is left out here. With A and B on and A under way, a request for B counts 1 and is
            // refused.
            ligadas += contexto.definicoes->fonteVisivel(id) && !aDesligar.contains(id);
        }
        if (ligadas <= 1) {
            contexto.aviso([](const AppLocalizations &m) { return m.temDeFicarPeloMenosUmaFonteAtiva(); });
            co_return;
        }
        aDesligar.insert(idFonte);
    }
    // Releases the id on every way out, exceptions included; otherwise the source would count as
    // off for as long as the program runs. A switch-on inserted nothing and so removes nothing.
    const auto libertar = qScopeGuard([&aDesligar, ligada, idFonte] {
        if (ligada) {
            aDesligar.remove(idFonte);
        }
    });

    if (!contexto.aparelho) {
        co_return;
    }
    // The device has no key yet, so it is prepared first; a failure ends the switch with a notice.
    if (!contexto.aparelho->chaveDoAparelho()) {
        std::exception_ptr falha;
        try {
            auto preparacao = contexto.aparelho->preparar();
            co_await std::move(preparacao);
        } catch (...) {
            falha = std::current_exception();
        }
        if (falha) {
            contexto.aviso([falha](const AppLocalizations &m) {
                return m.naoFoiPossivelMudarAFonte(mensagemErro(m, falha));
            });
            co_return;
        }
        // The service may have gone during the wait.
        if (!contexto.aparelho) {
            co_return;
        }
    }
    const std::optional<QString> idAparelho = contexto.aparelho->idAparelho();
    if (!idAparelho) {
        co_return;
    }

    // The coroutine owns the client, which therefore outlives the request it waits for.
    std::unique_ptr<ClienteConta> cliente =
        contexto.criarClienteConta ? contexto.criarClienteConta() : std::make_unique<ClienteConta>();
    std::optional<AccountApiException> recusa;
    try {
        auto pedido = cliente->ligarFonte(*idAparelho, idFonte, !ligada);
        // Only an account error becomes a notice. Any other exception leaves the coroutine, with
        // the setting unchanged and the id released by the guard.
        co_await std::move(pedido);
    } catch (const AccountApiException &e) {
        recusa = e;
    }
    if (recusa) {
        contexto.aviso([e = *recusa](const AppLocalizations &m) {
            return m.naoFoiPossivelMudarAFonte(descreverErroConta(m, e));
        });
        co_return;
    }
    if (!contexto.catalogo || !contexto.definicoes) {
        co_return;
    }
    // The device follows only once the account has taken the change.
    contexto.definicoes->definirFonteVisivel(idFonte, !ligada);
    // `ligada` still holds the state from before the change: true means the source has just been
    // switched off and its content has to be withdrawn, false that it must be loaded.
    if (ligada) {
        auto retirada = reaplicarListagens(contexto.catalogo, idFonte, contexto.definicoes);
        co_await std::move(retirada);
    } else {
        auto ativacao = ativarFonteComAviso(contexto, idFonte);
        co_await std::move(ativacao);
    }
}

// Loads one source and reports a failure or an empty result. The loading mark set here has to be
// cleared after success, failure and exception alike, or the source would go on showing as
// loading.
QCoro::Task<> ativarFonteComAviso(ContextoFontes contexto, QString idFonte) {
    if (!contexto.catalogo) {
        co_return;
    }
    contexto.catalogo->marcarFonteACarregar(idFonte, true);
    bool ok = false;
    try {
        auto ativacao = ativarFonte(contexto.catalogo, idFonte, contexto.definicoes, contexto.opcoesCarga);
        ok = co_await std::move(ativacao);
    } catch (...) {
        if (contexto.catalogo) {
            contexto.catalogo->marcarFonteACarregar(idFonte, false);
        }
        // The mark is cleared, but the error itself is left to the caller.
        throw;
    }
    if (!contexto.catalogo) {
        co_return;
    }
    contexto.catalogo->marcarFonteACarregar(idFonte, false);
    QPointer<ControladorCatalogo> catalogo = contexto.catalogo;
    if (!ok) {
        // Dereferencing the guarded pointer inside the function is sound because `aviso` runs it
        // immediately, right after the test above.
        contexto.aviso([catalogo, idFonte](const AppLocalizations &m) {
            return m.naoFoiPossivelCarregarAgoraTente(nomeDaFonte(*catalogo, idFonte, m));
        });
        co_return;
    }
    if (contexto.definicoes) {
        // Reached only after a successful load, so a failed one does not renew the time; a load
        // that brought nothing does.
        contexto.definicoes->marcarAtualizacaoFonte(idFonte, contexto.agora());
    }
    const ContagemFonte c = contexto.catalogo->contagemDaFonte(idFonte);
    if (c.canais + c.filmes + c.series == 0) {
        contexto.aviso([catalogo, idFonte](const AppLocalizations &m) {
            return m.naoDevolveuNenhumConteudoVerifique(nomeDaFonte(*catalogo, idFonte, m));
        });
    }
}

QList<std::pair<IntervaloAtualizacao, QString>> rotulosIntervaloAtualizacao(const AppLocalizations &m) {
    return {
        {IntervaloAtualizacao::manual, m.soManualmente()},
        {IntervaloAtualizacao::dias1, m.todosOsDias()},
        {IntervaloAtualizacao::dias3, m.aCadaDias(3)},
        {IntervaloAtualizacao::dias7, m.aCadaDias(7)},
        {IntervaloAtualizacao::dias14, m.aCadaDias(14)},
    };
}

QString rotuloIntervaloAtualizacao(const AppLocalizations &m, IntervaloAtualizacao intervalo) {
    for (const auto &[valor, rotulo] : rotulosIntervaloAtualizacao(m)) {
        if (valor == intervalo) {
            return rotulo;
        }
    }
    return {};
}

QSet<QString> categoriasEscondidasDaFonte(const Definicoes &definicoes, Definicoes::TipoCategoria tipo,
                                         const QString &idFonte) {
    // Stored keys have the form source, bar, category. The bar belongs to the prefix so that
    // source "s1" takes "Desporto" from "s1|Desporto" but does not match "s10|Desporto".
    const QString prefixo = idFonte + u'|';
    QSet<QString> resultado;
    for (const QString &chave : definicoes.categoriasEscondidas(tipo)) {
        if (chave.startsWith(prefixo)) {
            resultado.insert(chave.mid(prefixo.size()));
        }
    }
    return resultado;
}

QString descreverCategoriasEscondidas(const AppLocalizations &m, const Definicoes &definicoes,
                                      const QString &idFonte) {
    qint64 n = 0;
    for (const auto tipo :
         {Definicoes::TipoCategoria::canal, Definicoes::TipoCategoria::filme, Definicoes::TipoCategoria::serie}) {
        // Each kind is counted separately, so a name hidden both for channels and for films adds
        // 2.
        n += categoriasEscondidasDaFonte(definicoes, tipo, idFonte).size();
    }
    return n > 0 ? m.numeroEscondidas(n) : m.todasVisiveis();
}

// Gives each category of the source once, from what the catalogue currently holds; with no list
// loaded the result is empty. Entries without a category are skipped.
QStringList categoriasDaFonte(ControladorCatalogo &catalogo, const QString &idFonte,
                              Definicoes::TipoCategoria tipo) {
    QSet<QString> vistas;
    QStringList resultado;
    const auto juntar = [&](const QString &categoria) {
        if (!vistas.contains(categoria)) {
            vistas.insert(categoria);
            resultado.append(categoria);
        }
    };
    if (tipo == Definicoes::TipoCategoria::canal) {
        if (const ListaCanais lista = catalogo.listaCanais()) {
            for (const CanalPtr &c : *lista) {
                if (!c->cat.isEmpty() && fonteDoId(c->id) == idFonte) {
                    juntar(c->cat);
                }
            }
        }
    } else if (const ListaTitulos titulos = catalogo.titulosFundidosEmCache()) {
        // Channels were handled above, so whatever is not series here means films.
        const TipoTitulo procurado = tipo == Definicoes::TipoCategoria::serie ? TipoTitulo::serie : TipoTitulo::filme;
        for (const TituloPtr &t : *titulos) {
            if (t->tipo == procurado && t->category && fonteDoId(t->id) == idFonte) {
                juntar(*t->category);
            }
        }
    }
    // Sorting makes the order independent of the catalogue's. The comparison is by character code
    // and not by language, so "Zoo" comes before "arte".
    std::sort(resultado.begin(), resultado.end());
    return resultado;
}

} // namespace zuna
