#include "player/motor_media.h"

#include "platform/servicos_nativos.h"
#include "player/mpv_dinamico.h"

#include <clocale>

namespace zuna {

void inicializarMotorMedia() {
    std::setlocale(LC_NUMERIC, "C");
}

void abrirMotorMediaEmFundo() {
    abrirMpvEmFundo();
}

MotorMpv::Saida saidaVideoDoAnfitriao(const ServicosNativos *servicos) {
    const auto *saida =
        servicos ? servicos->procurar<ServicoSaidaVideo>(QLatin1String(nomesServicos::saidaVideo)) : nullptr;
    return saida && saida->openGl() ? MotorMpv::Saida::render : MotorMpv::Saida::nula;
}

ControladorPlayer *criarControladorPlayer(const ServicosNativos *servicos, QNetworkAccessManager *rede) {
    MotorMpv::Opcoes opcoes;
    opcoes.saida = saidaVideoDoAnfitriao(servicos);
    return new ControladorPlayer(std::make_unique<MotorMpv>(opcoes), rede);
}

} // namespace zuna
