// The application's package information (name, package name, version, build
// number), read from the version block the runner carries.
#pragma once

#include <QString>

namespace zuna {

struct InformacaoPacote {
    QString nomeApp;
    QString nomePacote;
    QString versao;
    QString numeroBuild;

    // Splits a product version "1.5.2+10502" at "+"; a missing part reads as empty.
    static InformacaoPacote deVersaoProduto(const QString &nomeApp, const QString &nomePacote,
                                            const QString &versaoProduto);
    // The version block this build was made with, and its product version.
    static InformacaoPacote desteBuild();
    static QString versaoProdutoDesteBuild();

    // "1.5.2 (build 10502)".
    QString textoVersao() const;

    // The process's information: what the runner handed over, else this build's.
    static InformacaoPacote atual();
    static void definirAtual(const InformacaoPacote &info);
};

} // namespace zuna
