/*
 * Checks message data against the catalogue and collects the findings as text instead of stopping
 * at the first. The folder entry point reads the JSON files and hands them to the in-memory check,
 * which indexes the catalogue's parameters by key and then walks each locale against that index.
 * One Verificacao serves one message of one locale: plain texts, plural forms and select cases all
 * end in the same placeholder check, which notes the names used so that unused parameters can be
 * reported last. Everything is appended to a single list passed by reference.
 */
#include "l10n/verificador_mensagens.h"

#include "l10n/nucleo_localizacoes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

using json = nlohmann::json;

// Names a plural form may have; another one, "two" for instance, is reported as nonexistent.
const QStringList kFormas = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("few"),
                             QStringLiteral("many"), QStringLiteral("other")};

QString q(const std::string &s) {
    return QString::fromStdString(s);
}

// What the catalogue declares for a parameter; esqueleto is only checked when tipo is "data".
struct Parametro {
    QString tipo;
    QString esqueleto;
};

// Keeps references to the parameters and the problem list, so both must outlive it. usados_ grows
// over the whole message, so an instance must serve one valor call: a second would count the first
// message's placeholders as used.
class Verificacao {
public:
    Verificacao(const QString &locale, const QString &chave, const QMap<QString, Parametro> &params,
                QStringList &problemas)
        : locale_(locale), chave_(chave), params_(params), problemas_(problemas) {}

    void problema(const QString &p) {
        problemas_.append(locale_ + QStringLiteral(": ") + chave_ + QStringLiteral(": ") + p);
    }

    // Placeholders of one text, each checked against the parameters.
    void texto(const json &t) {
        if (!t.is_string()) {
            problema(QStringLiteral("a text is expected"));
            return;
        }
        // Names start with an ASCII letter, so "{0}" or "{ nome }" does not match and its braces
        // stay behind for the test below.
        static const QRegularExpression marcador(QStringLiteral("\\{([A-Za-z][A-Za-z0-9_]*)\\}"));
        const QString s = q(t.get<std::string>());
        QString resto = s;
        // With the well-formed placeholders cut out, a brace that remains is an error: "{nome} {x"
        // leaves " {x". The text is reported once, however many braces are left.
        resto.remove(marcador);
        if (resto.contains(u'{') || resto.contains(u'}'))
            problema(QStringLiteral("malformed placeholder in \"%1\"").arg(s));
        for (const auto &m : marcador.globalMatch(s)) {
            const QString nome = m.captured(1);
            if (!params_.contains(nome))
                problema(QStringLiteral("unknown placeholder {%1}").arg(nome));
            // Unknown names are recorded too; valor only looks up declared ones, so they change
            // nothing there.
            usados_.insert(nome);
        }
    }

    void valor(const json &v) {
        if (v.is_string()) {
            texto(v);
        } else if (v.is_object()) {
            objeto(v);
        } else {
            problema(QStringLiteral("a message is a text or an object"));
        }
        // Must come after the walk above, since usados_ is complete only then. A name used in a
        // single form or case is enough to count.
        for (auto it = params_.cbegin(); it != params_.cend(); ++it)
            if (!usados_.contains(it.key()))
                problema(QStringLiteral("parameter {%1} is never used").arg(it.key()));
    }

private:
    void objeto(const json &v) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "texto" && it.key() != "plural" && it.key() != "select")
                problema(QStringLiteral("unknown field \"%1\"").arg(q(it.key())));
        // A missing field reads as an empty object, so absent and empty are treated alike from
        // here on.
        const json plurais = v.value("plural", json::object());
        const json selects = v.value("select", json::object());
        if (plurais.empty() && selects.empty())
            problema(QStringLiteral("an object needs a plural or a select"));
        // Without a "texto" exactly one variable is accepted: one plural and one select add up to
        // two and are reported. None at all also fails here, adding a second problem to the one
        // above.
        if (v.contains("texto"))
            texto(v["texto"]);
        else if (plurais.size() + selects.size() != 1)
            problema(QStringLiteral("several plural/select parameters need a \"texto\""));
        for (auto it = plurais.begin(); it != plurais.end(); ++it)
            plural(q(it.key()), it.value());
        for (auto it = selects.begin(); it != selects.end(); ++it)
            select(q(it.key()), it.value());
    }

    void plural(const QString &var, const json &formas) {
        // The variable counts as used because it picks the form, even if no form displays it.
        usados_.insert(var);
        // An undeclared variable and one of another type give the same problem, and the forms are
        // still checked afterwards.
        if (!params_.contains(var) || params_[var].tipo != u"inteiro")
            problema(QStringLiteral("plural {%1} is not an integer parameter").arg(var));
        if (!formas.is_object()) {
            problema(QStringLiteral("plural {%1} needs its forms").arg(var));
            return;
        }
        QSet<QString> dadas;
        for (auto it = formas.begin(); it != formas.end(); ++it) {
            const QString f = q(it.key());
            if (!kFormas.contains(f))
                problema(QStringLiteral("plural {%1} has a form \"%2\" that does not exist").arg(var, f));
            dadas.insert(f);
            texto(it.value());
        }
        QStringList exigidas = {QStringLiteral("one"), QStringLiteral("other")};
        // Only the part before the first underscore decides: "pt_BR" gives "pt", which requires
        // one, other and zero, while "ru" requires one, other, few and many.
        const QString lingua = locale_.section(u'_', 0, 0);
        if (lingua == u"pl" || lingua == u"ru")
            exigidas << QStringLiteral("few") << QStringLiteral("many");
        if (lingua == u"pt" || lingua == u"fr")
            exigidas << QStringLiteral("zero");
        for (const QString &f : exigidas)
            if (!dadas.contains(f))
                problema(QStringLiteral("plural {%1} lacks the \"%2\" form").arg(var, f));
    }

    void select(const QString &var, const json &casos) {
        usados_.insert(var);
        // Unlike a plural, a select accepts a parameter of any declared type.
        if (!params_.contains(var))
            problema(QStringLiteral("select {%1} is not a parameter").arg(var));
        if (!casos.is_object() || !casos.contains("other"))
            problema(QStringLiteral("select {%1}: The 'other' case must be specified").arg(var));
        // Case names are free apart from the required "other", so only their texts are checked.
        if (casos.is_object())
            for (auto it = casos.begin(); it != casos.end(); ++it)
                texto(it.value());
    }

    QString locale_, chave_;
    const QMap<QString, Parametro> &params_;
    QStringList &problemas_;
    QSet<QString> usados_;
};

} // namespace

QStringList verificarMensagens(const json &catalogo, const std::map<QString, json> &locais) {
    QStringList problemas;
    QMap<QString, QMap<QString, Parametro>> parametros;
    // Keeps the catalogue's order for the reports, which the sorted map would lose. A repeated key
    // is listed twice, and its later parameters replace the earlier ones.
    QStringList ordem;
    for (const json &m : catalogo.value("mensagens", json::array())) {
        const QString chave = q(m.value("chave", std::string()));
        if (parametros.contains(chave))
            problemas.append(QStringLiteral("catalogo: %1: repeated key").arg(chave));
        QMap<QString, Parametro> ps;
        for (const json &p : m.value("parametros", json::array())) {
            const Parametro par{q(p.value("tipo", std::string())), q(p.value("esqueleto", std::string()))};
            // Tried with "en" so that a bad skeleton is reported even when there are no locales to
            // check.
            if (par.tipo == u"data" && !esqueletoDataValido(QStringLiteral("en"), par.esqueleto))
                problemas.append(QStringLiteral("catalogo: %1: ICU rejects the date skeleton \"%2\"")
                                     .arg(chave, par.esqueleto));
            ps.insert(q(p.value("nome", std::string())), par);
        }
        parametros.insert(chave, ps);
        ordem.append(chave);
    }
    for (const auto &[locale, dados] : locais) {
        const json mensagens = dados.value("mensagens", json::object());
        // A null "herda" counts as no inheritance.
        const bool herda = dados.contains("herda") && !dados["herda"].is_null();
        if (herda && !locais.count(q(dados["herda"].get<std::string>())))
            problemas.append(QStringLiteral("%1: inherits a locale without a data file").arg(locale));
        for (const QString &chave : ordem) {
            const std::string k = chave.toStdString();
            // A locale that inherits may leave messages out; one that does not must carry them
            // all.
            if (!mensagens.contains(k)) {
                if (!herda)
                    problemas.append(QStringLiteral("%1: %2: missing").arg(locale, chave));
                continue;
            }
            // The key comes from ordem, so operator[] finds an existing entry and inserts nothing.
            Verificacao(locale, chave, parametros[chave], problemas).valor(mensagens[k]);
        }
        // The opposite direction: keys the locale has but the catalogue does not, such as a
        // message since renamed.
        for (auto it = mensagens.begin(); it != mensagens.end(); ++it)
            if (!parametros.contains(q(it.key())))
                problemas.append(QStringLiteral("%1: %2: not in the catalogue").arg(locale, q(it.key())));
        // The locale's own date patterns must exist for every skeleton.
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            for (const Parametro &p : it.value())
                if (p.tipo == u"data" && !esqueletoDataValido(locale, p.esqueleto))
                    problemas.append(QStringLiteral("%1: %2: ICU rejects the date skeleton \"%3\"")
                                         .arg(locale, it.key(), p.esqueleto));
    }
    return problemas;
}

QStringList verificarPastaMensagens(const QString &pasta) {
    // A file that cannot be used yields a problem and an empty object, so the check goes on. For a
    // locale, each catalogue message is then reported missing as well; for the catalogue, each
    // locale message is reported as not in it.
    auto ler = [](const QString &caminho, QStringList &problemas) -> json {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            problemas.append(caminho + QStringLiteral(": cannot be read"));
            return json::object();
        }
        // The last argument turns exceptions off: bad JSON comes back as a discarded value.
        const json j = json::parse(f.readAll().toStdString(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            problemas.append(caminho + QStringLiteral(": not a JSON object"));
            return json::object();
        }
        return j;
    };
    QStringList problemas;
    const QDir dir(pasta);
    const json catalogo = ler(dir.filePath(QStringLiteral("catalogo.json")), problemas);
    std::map<QString, json> locais;
    for (const QString &f : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        if (f == u"catalogo.json")
            continue;
        // Drops the five characters of ".json", so "pt_BR.json" is stored as "pt_BR".
        locais[f.chopped(5)] = ler(dir.filePath(f), problemas);
    }
    problemas += verificarMensagens(catalogo, locais);
    return problemas;
}

} // namespace zuna
