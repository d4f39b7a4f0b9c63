/*
 * Turns the stored policy of one language into display strings, putting the site and support
 * addresses in place of the {site} and {email} marks. Both setters and any change of messages emit
 * mudou, and the getters then look the text up again.
 */
#include "ui/sobre/estado_ecra_privacidade.h"

#include "ui/sobre/textos_privacidade.h"

namespace zuna {

EstadoEcraPrivacidade::EstadoEcraPrivacidade(QObject *parent) : ModeloComEscopo(parent) {}

void EstadoEcraPrivacidade::definirSite(const QString &site) {
    site_ = site;
    Q_EMIT mudou();
}

void EstadoEcraPrivacidade::definirEmail(const QString &email) {
    email_ = email;
    Q_EMIT mudou();
}

// Gives the code of the text found, not of the locale: "sv_SE" has no text, so the result is "en".
QString EstadoEcraPrivacidade::codigo() const {
    return textoPrivacidade(codigoIdiomaPrivacidade(mensagens() ? mensagens()->localeName() : QString())).codigo;
}

QString EstadoEcraPrivacidade::preencher(const QString &texto) const {
    QString r = texto;
    r.replace(QStringLiteral("{site}"), site_);
    r.replace(QStringLiteral("{email}"), email_);
    return r;
}

QString EstadoEcraPrivacidade::titulo() const { return textoPrivacidade(codigo()).titulo; }

QString EstadoEcraPrivacidade::subtitulo() const { return textoPrivacidade(codigo()).subtitulo; }

QStringList EstadoEcraPrivacidade::blocos() const {
    const TextoPrivacidade &t = textoPrivacidade(codigo());
    QStringList blocos;
    for (const SeccaoPrivacidade &s : t.seccoes) {
        // A build that names no site or no support address reads the sentence
        // that points to the site by name: every section stays.
        QStringList paragrafos;
        for (const QString &p : s.paragrafos) {
            // The mark decides, not the section's position. With no site, the paragraph holding
            // {site} is replaced whole, since filling it would leave a bare "/delete-account".
            // Filling comes before escaping, so the addresses are escaped too.
            if (site_.isEmpty() && p.contains(QStringLiteral("{site}"))) {
                paragrafos.append(t.dadosSemSite);
            } else if (email_.isEmpty() && p.contains(QStringLiteral("{email}"))) {
                paragrafos.append(t.contactoSemEmail);
            } else {
                paragrafos.append(preencher(p));
            }
        }
        // The program writes this markup; the texts in it are escaped.
        blocos.append(QStringLiteral("<b><font color=\"#F2F5FA\">%1</font></b>&nbsp;&nbsp;%2")
                          .arg(s.titulo.toHtmlEscaped(), paragrafos.join(QLatin1Char(' ')).toHtmlEscaped()));
    }
    return blocos;
}

QString EstadoEcraPrivacidade::rodape() const {
    const TextoPrivacidade &t = textoPrivacidade(codigo());
    return site_.isEmpty() ? t.rodapeSemSite : preencher(t.rodape);
}

} // namespace zuna
