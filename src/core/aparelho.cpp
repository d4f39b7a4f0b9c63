/*
 * Keeps one process-wide record of device facts, which identificarAparelho fills and the rest of
 * the program reads through a const reference. The machine identity passes through a reader and
 * then validation, and a failure on that path becomes an empty value rather than an exception. The
 * layout choice takes its class from the same record, so before identification the class is still
 * unknown and the view's width decides.
 */
#include "core/aparelho.h"

#include "platform/identidade_maquina.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <cmath>

namespace zuna {

namespace {
// The writable reference stays inside this file; outside callers get the const one from
// factosAparelho.
FactosAparelho &factos() {
    static FactosAparelho f;
    return f;
}
} // namespace

QString nomeClasseAparelho(ClasseAparelho classe) {
    switch (classe) {
    case ClasseAparelho::desconhecido: return QStringLiteral("desconhecido");
    case ClasseAparelho::desktop: return QStringLiteral("desktop");
    case ClasseAparelho::tablet: return QStringLiteral("tablet");
    case ClasseAparelho::telemovel: return QStringLiteral("telemovel");
    case ClasseAparelho::tv: return QStringLiteral("tv");
    }
    return {};
}

QString nomeCanalDistribuicao(CanalDistribuicao canal) {
    switch (canal) {
    case CanalDistribuicao::amazon: return QStringLiteral("amazon");
    case CanalDistribuicao::direto: return QStringLiteral("direto");
    case CanalDistribuicao::loja: return QStringLiteral("loja");
    }
    return {};
}

const FactosAparelho &factosAparelho() {
    return factos();
}

std::optional<QString> validarMachineGuid(const QString &texto) {
    static const QRegularExpression padrao(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    // Normalised before matching because the pattern accepts only lower-case digits: "
    // ABCDEF01-..." with a stray newline still passes, and the lower-case form is what gets
    // returned.
    const QString normal = texto.trimmed().toLower();
    if (!padrao.match(normal).hasMatch() || normal == QLatin1String("00000000-0000-0000-0000-000000000000")) {
        return std::nullopt;
    }
    return normal;
}

QCoro::Task<std::optional<QString>> lerMachineGuid(LeitorIdentidade leitor) {
    try {
        const auto bruta = leitor ? leitor() : lerIdentidadeMaquinaBruta();
        if (!bruta) {
            co_return std::nullopt;
        }
        co_return validarMachineGuid(*bruta);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> identificarAparelho(LeitorIdentidade leitor, std::function<QString()> nomeAnfitriao) {
    auto &f = factos();
    // Set before the co_await below, so a layout query made during the identity read already sees
    // the desktop class.
    f.classe = ClasseAparelho::desktop;
    try {
        const QString nome = (nomeAnfitriao ? nomeAnfitriao() : QHostInfo::localHostName()).trimmed();
        // A blank host name is stored as none, so readers never get an empty model text.
        f.modelo = nome.isEmpty() ? std::nullopt : std::optional(nome);
    } catch (...) {
        f.modelo.reset();
    }
    auto leitura = lerMachineGuid(std::move(leitor));
    f.identificadorMaquina = co_await std::move(leitura);
}

bool usarLayoutCompacto(ClasseAparelho classe, std::optional<double> larguraLogica) {
    switch (classe) {
    case ClasseAparelho::tv:
    case ClasseAparelho::desktop: return false;
    case ClasseAparelho::telemovel:
    case ClasseAparelho::tablet: return true;
    case ClasseAparelho::desconhecido:
        // The limit is inclusive: 720.0 is compact and 720.5 is not. A missing, NaN or infinite
        // width gives the full layout.
        return larguraLogica && std::isfinite(*larguraLogica) && *larguraLogica <= 720.0;
    }
    return false;
}

bool usarLayoutCompacto(std::optional<double> larguraLogica) {
    return usarLayoutCompacto(factos().classe, larguraLogica);
}

} // namespace zuna
