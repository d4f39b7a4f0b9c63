/*
 * Prepares stored state before the program starts: fonteDoPainel builds a source on the fake
 * panel, and guardarFontesDoPrograma writes such sources and the welcome flag through the
 * program's own storage classes.
 */
#include "programa_teste.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"

#include "core/definicoes.h"
#include "platform/pastas_app.h"
#include "platform/protecao_dados.h"
#include "sources/conta/repositorio_fontes.h"

namespace zuna::teste {

void guardarFontesDoPrograma(AmbienteTeste &ambiente, const QList<Fonte> &fontes) {
    ProtecaoDados protecao(pastaPreferencias() + QStringLiteral("/chave-selagem.bin"));
    RepositorioFontes repositorio(ambiente.armazem(), &protecao);
    repositorio.gravarAgora(fontes);
    Definicoes definicoes(&ambiente.armazem());
    aguardar(definicoes.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
    definicoes.definirBoasVindasVistas(true);
    // Waits for the pending writes, since the settings object goes away when the function returns.
    aguardar(definicoes.aguardarGravacoes());
}

Fonte fonteDoPainel(const QString &id, const PainelFalso &painel, const QString &password,
                    const QString &utilizador) {
    return Fonte{id, QStringLiteral("Painel ") + id, painel.base(), utilizador, password, std::nullopt, false};
}

} // namespace zuna::teste
