// What the profile screens share: a profile as QML reads it, the type line
// under a profile's name, the messages a view model reads, and how an avatar
// id is drawn (`Avatares.aparencia` in QML).
#pragma once

#include "profiles/perfil.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <type_traits>

class QQmlEngine;
class QJSEngine;

namespace zuna {

class AppLocalizations;

// {id, nome, tipo (the type's name), avatar, idadeMax (null when none), permitirSemClassificacao}
Q_DECL_EXPORT QVariantMap perfilParaMapa(const Perfil &perfil);
// The reverse, forgiving: a missing or unknown type reads as adult; none for what is no map.
Q_DECL_EXPORT std::optional<Perfil> perfilDeMapa(const QVariant &valor);

// "Adult", "Guest", "Child", or "Child · up to N years" when `idade` is known.
Q_DECL_EXPORT QString rotuloTipoPerfil(const AppLocalizations &m, TipoPerfil tipo, std::optional<int> idade);

// The texts of a view model's messages (its record's); the Portuguese
// (Portugal) ones while there are none.
Q_DECL_EXPORT const AppLocalizations &mensagensDe(const QObject *mensagens);

// Points a view model's `campo` at `novo` when it is a T (else at nothing),
// following `sinal` of the new object with `reacao` of `dono`; false when it
// was already there.
template <typename T, typename Dono, typename Sinal = std::nullptr_t, typename Reacao = std::nullptr_t>
bool apontarPara(QPointer<T> &campo, QObject *novo, Dono *dono, Sinal sinal = nullptr, Reacao reacao = nullptr) {
    T *t = qobject_cast<T *>(novo);
    if (t == campo) {
        return false;
    }
    if (campo) {
        QObject::disconnect(campo, nullptr, dono, nullptr);
    }
    campo = t;
    if constexpr (!std::is_same_v<Sinal, std::nullptr_t>) {
        if (t) {
            QObject::connect(t, sinal, dono, reacao);
        }
    }
    return true;
}

// How an avatar is drawn.
struct AparenciaAvatar {
    enum class Tipo { imagem3d, ilustracao, letra };
    Tipo tipo = Tipo::letra;
    QString fonte;        // resource address of the picture ("" for a letter)
    QString letra;        // the name's initial, "?" without a name
    QString corInicio;    // the type's gradient (behind illustrations and letters)
    QString corFim;
    QString corLetra;
    QString idAvatar;     // the id drawn
};

// `perfil` may be none (drawn as an adult without a name); `idSubstituto`
// replaces the profile's avatar id when not empty.
Q_DECL_EXPORT AparenciaAvatar aparenciaAvatar(const std::optional<Perfil> &perfil, const QString &idSubstituto);
// Width at which a picture of diameter `diametro` is decoded: the device pixels it covers, 1 to 512.
Q_DECL_EXPORT int larguraDescodificacaoAvatar(double diametro, double razaoPixeis);

class Q_DECL_EXPORT Avatares : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Avatares(QObject *parent = nullptr);
    // {tipo ("3d", "ilustracao", "letra"), fonte, letra, corInicio, corFim, corLetra, fundo, rotulo}
    Q_INVOKABLE QVariantMap aparencia(const QVariant &perfil, const QString &idSubstituto,
                                      QObject *mensagens = nullptr) const;
    Q_INVOKABLE static int larguraDescodificacao(double diametro, double razaoPixeis) {
        return larguraDescodificacaoAvatar(diametro, razaoPixeis);
    }
};

} // namespace zuna
