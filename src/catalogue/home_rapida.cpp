/*
 * Stores the home titles per account key in the database, and reads per-profile layouts and an
 * account record from the preference store. Titles are written with their source credentials taken
 * out and get those of the current sources back when read. A stored list is taken whole or not at
 * all, since one bad title rejects the rest. The preference readers share one JSON helper and turn
 * a standard exception into an empty result.
 */
#include "catalogue/home_rapida.h"

#include "core/base_dados.h"
#include "net/json_externo.h"
#include "core/tabelas_cache.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"
#include "platform/diagnostico.h"
#include "sources/conta/estado_conta_painel.h"

namespace zuna {

QString chaveLayoutHome(const QString &conta, const QString &perfil) {
    return QStringLiteral("home_layout:") + conta + u':' + perfil;
}

namespace {

QCoro::Task<std::optional<std::vector<TituloPtr>>> lerTitulosHomeRapida(QString conta,
                                                                         CredenciaisFontes credenciais) {
    auto abertura = abrirBaseDados();
    std::shared_ptr<BaseDados> bd = co_await abertura;
    auto leitura = lerHomeRapida(bd, conta);
    const QStringList partes = co_await leitura;
    // Having no stored part is told apart from having stored lists without titles, which give a
    // present but empty vector.
    if (partes.isEmpty()) {
        co_return std::nullopt;
    }
    std::vector<TituloPtr> titulos;
    for (const QString &parte : partes) {
        const JsonCatalogo lista = lerJsonExterno(parte.toStdString());
        if (!lista.is_array()) {
            throw ErroFormatoCatalogo(QStringLiteral("parte da Home rápida: esperada uma lista"));
        }
        for (const JsonCatalogo &item : lista) {
            Titulo t = Titulo::deJson(item);
            credenciais.repor(t);
            // repor has already run, so a mark still in an address means that no current source
            // supplies its credentials. The throw drops the whole list, not just this title.
            for (const QString &url : std::as_const(t.fontesUrl)) {
                if (temMarcaCredenciais(url)) {
                    throw ErroFormatoCatalogo(QStringLiteral("título %1: a fonte do endereço já não tem credenciais")
                                                  .arg(t.id));
                }
            }
            // From here the title is shared and const, so its credentials have to be in place
            // before this step.
            titulos.push_back(std::make_shared<const Titulo>(std::move(t)));
        }
    }
    co_return std::optional<std::vector<TituloPtr>>(std::move(titulos));
}

} // namespace

QCoro::Task<std::optional<std::vector<TituloPtr>>> carregarHomeRapida(QString conta, CredenciaisFontes credenciais) {
    try {
        auto leitura = lerTitulosHomeRapida(conta, std::move(credenciais));
        std::optional<std::vector<TituloPtr>> titulos = co_await leitura;
        co_return std::optional<std::vector<TituloPtr>>(std::move(titulos));
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a ler a Home rápida. Causa: %s",
               qPrintable(textoErro(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> guardarHomeRapida(QString conta, std::vector<TituloPtr> titulos, CredenciaisFontes credenciais) {
    std::vector<ObjetoJson> itens;
    itens.reserve(titulos.size());
    for (const TituloPtr &t : titulos) {
        itens.push_back(credenciais.retirar(t)->paraJson());
    }
    auto gravacao = gravarHomeRapida(conta, std::move(itens));
    co_return co_await gravacao;
}

// Only a parse error is absorbed here; any other exception goes on to the caller.
std::optional<JsonCatalogo> lerMapaJson(const std::optional<QString> &texto) {
    if (!texto) {
        return std::nullopt;
    }
    try {
        JsonCatalogo j = lerJsonExterno(texto->toStdString());
        if (!j.is_object()) {
            return std::nullopt;
        }
        return j;
    } catch (const ErroJsonExterno &) {
        return std::nullopt;
    }
}

QHash<QString, JsonCatalogo> lerLayoutsHome(const QString &conta, ArmazemPreferencias *armazem) {
    ArmazemPreferencias *a = armazem ? armazem : ArmazemPreferencias::global();
    QHash<QString, JsonCatalogo> layouts;
    if (!a) {
        return layouts;
    }
    // The closing colon keeps key "a" from matching entries of "ab". With key "a",
    // "home_layout:a:p1" is cut to the profile id "p1".
    const QString prefixo = QStringLiteral("home_layout:") + conta + u':';
    try {
        for (const QString &chave : a->chaves()) {
            if (!chave.startsWith(prefixo)) {
                continue;
            }
            if (auto mapa = lerMapaJson(a->lerTexto(chave))) {
                layouts.insert(chave.mid(prefixo.size()), std::move(*mapa));
            }
        }
    } catch (const std::exception &) {
        // Layouts already read are dropped too, so a store that throws does not yield a partial
        // set. A value that is merely not a JSON object skips just its own profile.
        return {};
    }
    return layouts;
}

std::optional<InfoContaPainel> lerContaUltima(const QString &conta, ArmazemPreferencias *armazem) {
    ArmazemPreferencias *a = armazem ? armazem : ArmazemPreferencias::global();
    if (!a) {
        return std::nullopt;
    }
    try {
        const auto mapa = lerMapaJson(a->lerTexto(chaveContaUltima(conta)));
        if (!mapa) {
            return std::nullopt;
        }
        return InfoContaPainel::deJson(*mapa);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace zuna
