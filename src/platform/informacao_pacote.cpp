/*
 * Splits the build's product version into version and build number, and holds the information the
 * process reports about itself. `atual` returns what `definirAtual` stored, or the build's own
 * values while nothing has been stored. The stored value is a plain static without a lock.
 */
#include "platform/informacao_pacote.h"

#include "versao_build.h"

#include <optional>

namespace zuna {

namespace {
std::optional<InformacaoPacote> &infoAtual() {
    static std::optional<InformacaoPacote> info;
    return info;
}
} // namespace

InformacaoPacote InformacaoPacote::deVersaoProduto(const QString &nomeApp, const QString &nomePacote,
                                                   const QString &versaoProduto) {
    // Only the first plus sign divides: "1.5.2+10502+x" gives version "1.5.2" and build "10502+x".
    // Without one, the whole text is the version.
    const qsizetype mais = versaoProduto.indexOf(u'+');
    InformacaoPacote info{nomeApp, nomePacote, versaoProduto, QString()};
    if (mais >= 0) {
        info.versao = versaoProduto.left(mais);
        info.numeroBuild = versaoProduto.mid(mais + 1);
    }
    return info;
}

InformacaoPacote InformacaoPacote::desteBuild() {
    return deVersaoProduto(QStringLiteral(ZUNA_NOME_PRODUTO), QStringLiteral(ZUNA_NOME_PACOTE),
                           versaoProdutoDesteBuild());
}

QString InformacaoPacote::versaoProdutoDesteBuild() {
    return QStringLiteral(ZUNA_VERSAO_PRODUTO);
}

QString InformacaoPacote::textoVersao() const {
    return QStringLiteral("%1 (build %2)").arg(versao, numeroBuild);
}

InformacaoPacote InformacaoPacote::atual() {
    return infoAtual().value_or(desteBuild());
}

void InformacaoPacote::definirAtual(const InformacaoPacote &info) {
    infoAtual() = info;
}

} // namespace zuna
