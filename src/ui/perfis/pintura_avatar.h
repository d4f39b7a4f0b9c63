// The round picture of AvatarPerfil: a 3D picture on a lavender disc, an
// illustration or the name's initial on the type's diagonal gradient, clipped
// to a circle with smooth edges. Pictures are decoded once at the size they
// cover on screen (never above 512 pixels), not at their full size.
#pragma once

#include "ui/perfis/perfil_qml.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT PinturaAvatar : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The profile as a map (see perfilParaMapa), or null.
    Q_PROPERTY(QVariant perfil READ perfil WRITE definirPerfil NOTIFY mudou)
    // Replaces the profile's avatar id when not empty.
    Q_PROPERTY(QString idAvatar READ idAvatar WRITE definirIdAvatar NOTIFY mudou)
    // "3d", "ilustracao" or "letra".
    Q_PROPERTY(QString tipo READ tipo NOTIFY mudou)
    // Width in pixels the current picture was decoded at (0 for a letter).
    Q_PROPERTY(int larguraDescodificada READ larguraDescodificada NOTIFY mudou)
public:
    explicit PinturaAvatar(QQuickItem *pai = nullptr);

    QVariant perfil() const { return perfil_; }
    void definirPerfil(const QVariant &perfil);
    QString idAvatar() const { return idAvatar_; }
    void definirIdAvatar(const QString &id);
    QString tipo() const;
    int larguraDescodificada() const { return imagem_.isNull() ? 0 : imagem_.width(); }

    void paint(QPainter *pintor) override;

Q_SIGNALS:
    void mudou();

protected:
    void geometryChange(const QRectF &nova, const QRectF &antiga) override;
    void itemChange(ItemChange mudanca, const ItemChangeData &dados) override;

private:
    void atualizar();
    void descodificar();

    QVariant perfil_;
    QString idAvatar_;
    AparenciaAvatar aparencia_;
    QImage imagem_;
    QString fonteDescodificada_;
};

} // namespace zuna
