/*
 * Carries profiles between C++ and QML as maps and decides how an avatar is drawn. perfilParaMapa
 * and perfilDeMapa use the same keys, so a key changed in one must change in the other.
 * Avatares::aparencia is the QML entry: it reads the map back, lets aparenciaAvatar choose between
 * 3D picture, illustration and letter, and returns the result as another map with a localized
 * label.
 */
#include "ui/perfis/perfil_qml.h"

#include "profiles/avatares.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/textos_modelo.h"

#include <algorithm>
#include <cmath>

namespace zuna {

// An unset age is written as a null value, not as 0, so perfilDeMapa can tell no age from an age
// of 0.
QVariantMap perfilParaMapa(const Perfil &perfil) {
    return {{QStringLiteral("id"), perfil.id},
            {QStringLiteral("nome"), perfil.nome},
            {QStringLiteral("tipo"), nomeTipoPerfil(perfil.tipo)},
            {QStringLiteral("avatar"), perfil.avatar},
            {QStringLiteral("idadeMax"), perfil.idadeMax ? QVariant(*perfil.idadeMax) : QVariant()},
            {QStringLiteral("permitirSemClassificacao"), perfil.permitirSemClassificacao}};
}

std::optional<Perfil> perfilDeMapa(const QVariant &valor) {
    // A null value and an empty map both mean no profile, which callers get as nullopt and not as
    // a profile with blank fields.
    if (!valor.canConvert<QVariantMap>() || valor.isNull()) {
        return std::nullopt;
    }
    const QVariantMap m = valor.toMap();
    if (m.isEmpty()) {
        return std::nullopt;
    }
    Perfil p;
    p.id = m.value(QStringLiteral("id")).toString();
    p.nome = m.value(QStringLiteral("nome")).toString();
    // A missing or unknown type name falls back to adulto; the other missing fields become empty
    // strings, false or no age.
    p.tipo = tipoPerfilDeNome(m.value(QStringLiteral("tipo")).toString()).value_or(TipoPerfil::adulto);
    p.avatar = m.value(QStringLiteral("avatar")).toString();
    const QVariant idade = m.value(QStringLiteral("idadeMax"));
    if (idade.isValid() && !idade.isNull()) {
        p.idadeMax = idade.toInt();
    }
    p.permitirSemClassificacao = m.value(QStringLiteral("permitirSemClassificacao")).toBool();
    return p;
}

// The age matters only for kids: with 12 the label comes from criancaAteAnos(12), without an age
// it is the plain crianca text. Adults and guests ignore it.
QString rotuloTipoPerfil(const AppLocalizations &m, TipoPerfil tipo, std::optional<int> idade) {
    switch (tipo) {
    case TipoPerfil::adulto: return m.adulto();
    case TipoPerfil::convidado: return m.convidado();
    case TipoPerfil::kids: return idade ? m.criancaAteAnos(*idade) : m.crianca();
    }
    // Reached only by a value outside the enumerators, which gets the adult label; coresDoTipo
    // ends with the adult colours in the same way.
    return m.adulto();
}

const AppLocalizations &mensagensDe(const QObject *mensagens) { return localizacoesDe(mensagens); }

namespace {

// The pointers refer to string literals, which live as long as the program, so the struct can be
// returned by value freely.
struct CoresTipo {
    const char *inicio;
    const char *fim;
    const char *letra;
};

CoresTipo coresDoTipo(TipoPerfil tipo) {
    switch (tipo) {
    case TipoPerfil::adulto: return {"#22D3EE", "#1D5FD0", "#04202B"};
    case TipoPerfil::kids: return {"#EC1F9B", "#8B2CC4", "#2A0320"};
    case TipoPerfil::convidado: return {"#4A5578", "#2E2F9E", "#E7E9EE"};
    }
    return {"#22D3EE", "#1D5FD0", "#04202B"};
}

// " ana " gives "A", and a name that is blank or missing gives "?". Upper-casing can lengthen the
// result, as "ß" becomes "SS".
QString inicial(const QString &nome) {
    const QString limpo = nome.trimmed();
    if (limpo.isEmpty()) {
        return QStringLiteral("?");
    }
    // A name that starts outside the basic plane keeps its whole character, never half of it.
    const int comprimento = limpo.at(0).isHighSurrogate() && limpo.size() > 1 ? 2 : 1;
    return limpo.left(comprimento).toUpper();
}

} // namespace

// The colours and the letter are filled in whatever the avatar kind, even without a profile, where
// the adult colours and "?" apply.
AparenciaAvatar aparenciaAvatar(const std::optional<Perfil> &perfil, const QString &idSubstituto) {
    AparenciaAvatar a;
    const TipoPerfil tipo = perfil ? perfil->tipo : TipoPerfil::adulto;
    const CoresTipo cores = coresDoTipo(tipo);
    a.corInicio = QString::fromLatin1(cores.inicio);
    a.corFim = QString::fromLatin1(cores.fim);
    a.corLetra = QString::fromLatin1(cores.letra);
    a.letra = inicial(perfil ? perfil->nome : QString());
    // A non-empty substitute id wins over the profile's own avatar, and the chosen id is kept in
    // the result because aparencia takes the label from it.
    a.idAvatar = !idSubstituto.isEmpty() ? idSubstituto : (perfil ? perfil->avatar : QString());
    // The 3D set is looked up first, so an id known to both sets becomes a 3D picture. An id in
    // neither leaves tipo and fonte at their initial values.
    if (const auto entrada = procurarAvatar3d(a.idAvatar)) {
        a.tipo = AparenciaAvatar::Tipo::imagem3d;
        a.fonte = QStringLiteral("qrc:/") + caminhoAvatar3d(*entrada);
    } else if (eIlustracaoAvatar(a.idAvatar)) {
        a.tipo = AparenciaAvatar::Tipo::ilustracao;
        a.fonte = QStringLiteral("qrc:/") + caminhoIlustracaoAvatar(a.idAvatar);
    }
    return a;
}

// Converts a diameter to device pixels, rounding up so the picture is not decoded smaller than it
// is drawn, within 1 to 512. A diameter of 85 at ratio 1.5 is 127.5, so 128; 200 at ratio 3 is
// 600, held to 512.
int larguraDescodificacaoAvatar(double diametro, double razaoPixeis) {
    const double largura = std::ceil(razaoPixeis * diametro);
    return static_cast<int>(std::clamp(largura, 1.0, 512.0));
}

Avatares::Avatares(QObject *parent) : QObject(parent) {}

// A value that is no profile map still gives a complete answer, since aparenciaAvatar accepts a
// missing profile.
QVariantMap Avatares::aparencia(const QVariant &perfil, const QString &idSubstituto, QObject *mensagens) const {
    const AparenciaAvatar a = aparenciaAvatar(perfilDeMapa(perfil), idSubstituto);
    const char *tipo = a.tipo == AparenciaAvatar::Tipo::imagem3d     ? "3d"
                       : a.tipo == AparenciaAvatar::Tipo::ilustracao ? "ilustracao"
                                                                     : "letra";
    return {{QStringLiteral("tipo"), QString::fromLatin1(tipo)},
            {QStringLiteral("fonte"), a.fonte},
            {QStringLiteral("letra"), a.letra},
            {QStringLiteral("corInicio"), a.corInicio},
            {QStringLiteral("corFim"), a.corFim},
            {QStringLiteral("corLetra"), a.corLetra},
            // A 3D picture sits on a plain lavender circle; the others on the type's gradient.
            {QStringLiteral("fundo"), a.tipo == AparenciaAvatar::Tipo::imagem3d ? QStringLiteral("#DCCFF6") : QString()},
            {QStringLiteral("rotulo"), rotuloAvatar(mensagensDe(mensagens), a.idAvatar)}};
}

} // namespace zuna
