#include "catalogue/cadeias_gravacao.h"

#include <algorithm>
#include <utility>

namespace zuna {

CadeiasGravacao::CadeiasGravacao(GravadorListagem gravador)
    : gravador_(std::move(gravador)), listagens_(Conclusao::jaConcluida()), snapshots_(Conclusao::jaConcluida()) {}

std::shared_ptr<Conclusao> CadeiasGravacao::juntarListagem(std::shared_ptr<Conclusao> esta) {
    return std::exchange(listagens_, std::move(esta));
}

std::shared_ptr<Conclusao> CadeiasGravacao::juntarSnapshot(std::shared_ptr<Conclusao> esta) {
    return std::exchange(snapshots_, std::move(esta));
}

bool CadeiasGravacao::estaGuardada(const ListagemFontePtr &listagem) const {
    return std::any_of(guardadas_.cbegin(), guardadas_.cend(), [&listagem](const auto &g) {
        return !g.owner_before(listagem) && !listagem.owner_before(g);
    });
}

void CadeiasGravacao::marcarGuardada(const ListagemFontePtr &listagem) {
    std::erase_if(guardadas_, [](const auto &g) { return g.expired(); });
    if (!estaGuardada(listagem)) {
        guardadas_.push_back(listagem);
    }
}

} // namespace zuna
