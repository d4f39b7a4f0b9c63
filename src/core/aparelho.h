// Facts about this device and build: its class, model text and machine identity
// (written once at start-up, read by the account service), and the build's
// distribution channel.
#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace zuna {

enum class ClasseAparelho { desconhecido, desktop, tablet, telemovel, tv };
enum class CanalDistribuicao { amazon, direto, loja };

QString nomeClasseAparelho(ClasseAparelho classe);
QString nomeCanalDistribuicao(CanalDistribuicao canal);

// The channel of this build.
inline constexpr CanalDistribuicao canalDistribuicao = CanalDistribuicao::direto;

struct FactosAparelho {
    ClasseAparelho classe = ClasseAparelho::desconhecido;
    std::optional<QString> modelo;
    std::optional<QString> identificadorMaquina;
};

// The process-wide facts; `desconhecido` and empty until identificarAparelho.
const FactosAparelho &factosAparelho();

// Trimmed, lower case, a hyphenated UUID other than all zeros; else none.
std::optional<QString> validarMachineGuid(const QString &texto);

// The machine identity, validated; none on any failure. `leitor` stands for the
// system read (default: the machine-id file) so tests can feed it.
using LeitorIdentidade = std::function<std::optional<QString>()>;
QCoro::Task<std::optional<QString>> lerMachineGuid(LeitorIdentidade leitor = {});

// Sets the three facts: class `desktop`, the host name as model, the machine identity.
QCoro::Task<> identificarAparelho(LeitorIdentidade leitor = {}, std::function<QString()> nomeAnfitriao = {});

// Whether the interface uses its compact layout; `larguraLogica` is the view's width.
bool usarLayoutCompacto(ClasseAparelho classe, std::optional<double> larguraLogica);
bool usarLayoutCompacto(std::optional<double> larguraLogica);

} // namespace zuna
