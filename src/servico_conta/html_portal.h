// The portal's pages as HTML built on the server: every value goes through
// `esc`, every form carries the session's CSRF token, and the page skeleton
// (brand, navigation, language switch) is the same everywhere.
#pragma once

#include "servico_conta/textos_portal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace zuna::conta {

// The text with &, <, >, " and ' written as entities.
QString esc(const QString &texto);

// <form method="post" action="…"> with the hidden CSRF field; `confirmar` is
// the question the page's script asks before sending.
QString abrirFormulario(const QString &acao, const QString &csrf, const QString &confirmar = {},
                        const QString &classe = {});
QString fecharFormulario();
// A labelled field. `atributos` is markup this code writes, never a value.
QString campo(const QString &nome, const QString &rotulo, const QString &valor = {},
              const QString &tipo = QStringLiteral("text"), const QString &atributos = {},
              const QString &ajuda = {});
QString caixa(const QString &nome, const QString &rotulo, bool marcada);
QString botao(const QString &texto, const QString &classe = QStringLiteral("primario"));
// A notice: "ok", "erro" or "info".
QString aviso(const QString &texto, const QString &tipo);

struct Pagina {
    LinguaPortal lingua = LinguaPortal::en;
    QString titulo;
    QString corpo;
    // The navigation entry on show: "ligar", "listas", "aparelhos", "conta".
    QString ativo;
    // Signed in: the navigation and the sign-out form (with this token).
    bool comSessao = false;
    QString csrf;
    // The page's path and query, for the other language's link.
    QString caminho;
    QUrlQuery consulta;
};

QByteArray documento(const Pagina &pagina);

// The style sheet and the small script of the pages.
QByteArray estiloPortal();
QByteArray scriptPortal();
QByteArray iconePortal();

} // namespace zuna::conta
