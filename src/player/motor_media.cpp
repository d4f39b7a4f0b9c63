#include "player/motor_media.h"

#include "platform/servicos_nativos.h"

#include <clocale>
#include <mpv/client.h>
#include <string>

namespace zuna {

void inicializarMotorMedia() {
    std::setlocale(LC_NUMERIC, "C");
    const unsigned long versao = mpv_client_api_version();
    if ((versao >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        throw ErroMotor("libmpv com API de cliente " + std::to_string(versao >> 16) + "." +
                        std::to_string(versao & 0xffff) + ", esperada " +
                        std::to_string(MPV_CLIENT_API_VERSION >> 16) + ".x");
    }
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
