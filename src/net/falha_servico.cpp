/*
 * Turns failures into text: a service failure builds its own once, and textoFalha rethrows any
 * captured exception to find its type, then passes the text through limparCredenciais.
 */
#include "net/falha_servico.h"

#include "core/credenciais.h"

namespace zuna {

// textoUtf8_ must stay the last member declared: texto() reads nomeTipo_ and mensagem_, which have
// to be initialised before it.
FalhaServico::FalhaServico(const char *nomeTipo, QString mensagem, DadosFalha dados)
    : nomeTipo_(nomeTipo), mensagem_(std::move(mensagem)), dados_(std::move(dados)),
      textoUtf8_(texto().toUtf8()) {
}

QString FalhaServico::texto() const {
    if (nomeTipo_ == nullptr || *nomeTipo_ == '\0') {
        return mensagem_;
    }
    return QLatin1String(nomeTipo_) + QStringLiteral(": ") + mensagem_;
}

namespace {
QString textoBruto(std::exception_ptr falha) {
    if (!falha) {
        return QString();
    }
    try {
        // FalhaServico is caught before its base std::exception, which would otherwise take it.
        std::rethrow_exception(falha);
    } catch (const FalhaServico &e) {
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

} // namespace zuna
