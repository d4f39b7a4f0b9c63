#include "ui/sobre/estado_ecra_privacidade.h"

#include "ui/sobre/textos_privacidade.h"

namespace zuna {

EstadoEcraPrivacidade::EstadoEcraPrivacidade(QObject *parent) : QObject(parent) {}

void EstadoEcraPrivacidade::definirMensagens(MensagensQml *mensagens) {
    mensagens_ = mensagens;
    Q_EMIT mudou();
}

void EstadoEcraPrivacidade::definirSite(const QString &site) {
    site_ = site;
    Q_EMIT mudou();
}

QString EstadoEcraPrivacidade::codigo() const {
    return textoPrivacidade(codigoIdiomaPrivacidade(mensagens_ ? mensagens_->localeName() : QString())).codigo;
}

QString EstadoEcraPrivacidade::preencher(const QString &texto) const {
    QString r = texto;
    r.replace(QStringLiteral("{site}"), site_);
    r.replace(QStringLiteral("{email}"), site_.isEmpty() ? QString() : QStringLiteral("privacy@") + site_);
    return r;
}

QString EstadoEcraPrivacidade::titulo() const { return textoPrivacidade(codigo()).titulo; }

QString EstadoEcraPrivacidade::subtitulo() const { return textoPrivacidade(codigo()).subtitulo; }

QStringList EstadoEcraPrivacidade::blocos() const {
    QStringList blocos;
    for (const SeccaoPrivacidade &s : textoPrivacidade(codigo()).seccoes) {
        // With no site configured, a paragraph that names an address would
        // read as a bare path: it is left out, and a section left empty too.
        QStringList paragrafos;
        for (const QString &p : s.paragrafos) {
            if (!site_.isEmpty() || (!p.contains(QStringLiteral("{site}")) && !p.contains(QStringLiteral("{email}")))) {
                paragrafos.append(preencher(p));
            }
        }
        if (paragrafos.isEmpty()) {
            continue;
        }
        blocos.append(QStringLiteral("<b><font color=\"#F2F5FA\">%1</font></b>&nbsp;&nbsp;%2")
                          .arg(s.titulo.toHtmlEscaped(), paragrafos.join(QLatin1Char(' ')).toHtmlEscaped()));
    }
    return blocos;
}

QString EstadoEcraPrivacidade::rodape() const {
    return site_.isEmpty() ? QString() : preencher(textoPrivacidade(codigo()).rodape);
}

} // namespace zuna
