#include "ui/kit/mensagem_erro.h"

#include "account/account_api_exception.h"
#include "account/mensagens_falha.h"
#include "core/credenciais.h"
#include "l10n/app_localizations.h"
#include "metadata/tmdb_exception.h"
#include "nettest/teste_fornecedor.h"
#include "nettest/teste_rede.h"
#include "sources/guide/descarga_guia.h"
#include "sources/xtream/xtream_exception.h"

#include <typeinfo>

namespace zuna {

namespace {
QString textoBruto(std::exception_ptr falha) {
    if (!falha) {
        return QString();
    }
    try {
        std::rethrow_exception(falha);
    } catch (const XtreamException &e) {
        return e.texto();
    } catch (const AccountApiException &e) {
        return e.texto();
    } catch (const EpgException &e) {
        return e.texto();
    } catch (const TesteRedeException &e) {
        return e.texto();
    } catch (const TmdbException &e) {
        return e.texto();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (const QString &texto) {
        return texto;
    } catch (const char *texto) {
        return QString::fromUtf8(texto);
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}
} // namespace

QString textoFalha(std::exception_ptr falha) {
    return limparCredenciais(textoBruto(std::move(falha)));
}

QString mensagemErro(const AppLocalizations &l, std::exception_ptr falha) {
    try {
        if (falha) {
            std::rethrow_exception(falha);
        }
    } catch (const std::exception &e) {
        // Each kind by its exact type: a subtype reads as an unknown failure.
        const std::type_info &tipo = typeid(e);
        if (tipo == typeid(XtreamException)) {
            const auto &x = static_cast<const XtreamException &>(e);
            if (x.credenciaisRecusadas()) {
                return l.naoFoiPossivelLigarASuaLista();
            }
            return descreverFalha(l, x.motivo(), x.origem(), x.numero(), limparCredenciais(x.mensagem()));
        }
        if (tipo == typeid(TmdbException)) {
            const auto &t = static_cast<const TmdbException &>(e);
            return descreverFalha(l, t.motivo(), OrigemFalha::tmdb, t.numero(), limparCredenciais(t.mensagem()));
        }
        if (tipo == typeid(EpgException)) {
            const auto &g = static_cast<const EpgException &>(e);
            return descreverFalha(l, g.motivo(), OrigemFalha::guia, g.estadoHttp(),
                                  limparCredenciais(g.mensagem()));
        }
        if (tipo == typeid(TesteRedeException)) {
            const auto &t = static_cast<const TesteRedeException &>(e);
            const std::optional<qint64> estado =
                t.estadoHttp() ? std::optional<qint64>(*t.estadoHttp()) : std::nullopt;
            return descreverFalha(l, t.motivo(), OrigemFalha::servidorTeste, estado, t.mensagem());
        }
        if (tipo == typeid(FalhaTesteFornecedor)) {
            const auto &f = static_cast<const FalhaTesteFornecedor &>(e);
            switch (f.motivo()) {
            case MotivoTesteFornecedor::semFilmes: return l.estaFonteNaoTemFilmesParaTestar();
            case MotivoTesteFornecedor::painelMudo: return l.oPainelNaoRespondeuANenhumPedido();
            case MotivoTesteFornecedor::semVideo: return l.nenhumDosFilmesTestadosDevolveu();
            case MotivoTesteFornecedor::cancelado: return l.testeCancelado();
            case MotivoTesteFornecedor::outro: break;
            }
            return l.oTesteFalhou(limparCredenciais(f.mensagem()));
        }
        if (tipo == typeid(AccountApiException)) {
            return descreverErroConta(l, static_cast<const AccountApiException &>(e));
        }
    } catch (...) {
    }
    return l.falhaInesperada(textoFalha(falha));
}

} // namespace zuna
