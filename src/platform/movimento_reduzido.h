// Whether the desktop asks applications for reduced motion. The toolkit has no
// such setting here, so the process keeps one flag: read once at start-up from
// the desktop's animation preference (GNOME's "enable-animations" through the
// desktop portal) and off wherever that cannot be read.
#pragma once

#include <optional>

namespace zuna {

bool movimentoReduzido();
void definirMovimentoReduzido(bool reduzido);

// The desktop's answer: true when animations are switched off, none when no
// portal answers within a fraction of a second.
std::optional<bool> lerMovimentoReduzidoDoSistema();

} // namespace zuna
