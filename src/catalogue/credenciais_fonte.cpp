#include "catalogue/credenciais_fonte.h"

#include "platform/protecao_dados.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_xtream.h"

#include <QUrl>

namespace zuna {

namespace {

// A mark: "{z" + kind + ":" + percent-encoded source id + "}". Kinds: u and p
// for the plain user name and password, U and P for their percent-encoded
// forms. Braces never appear unencoded in a well-formed address, but a literal
// "{z" can: it is stored as the escape "{z!:}", so every address reads back as
// it was written.
constexpr QStringView inicioMarca = u"{z";
constexpr QStringView escapeMarca = u"{z!:}";

QString marca(QChar tipo, const QString &idFonte) {
    QString m = inicioMarca.toString();
    m += tipo;
    m += u':';
    m += QString::fromLatin1(QUrl::toPercentEncoding(idFonte));
    m += u'}';
    return m;
}

QString codificado(const QString &s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// The text with every literal mark opening escaped.
QString escapar(const QString &s) {
    if (!s.contains(inicioMarca)) {
        return s;
    }
    QString r = s;
    r.replace(inicioMarca.toString(), escapeMarca.toString());
    return r;
}

bool tipoDeCredencial(QChar tipo) {
    return tipo == u'u' || tipo == u'p' || tipo == u'U' || tipo == u'P';
}

// Where `chave` + `valor` stands as a whole query value: the position of the value, or -1.
qsizetype procurarValorConsulta(const QString &texto, const QString &chave, const QString &valor, qsizetype desde) {
    const QString procurado = chave + valor;
    while ((desde = texto.indexOf(procurado, desde)) >= 0) {
        const qsizetype fim = desde + procurado.size();
        const bool inicioValido = desde > 0 && (texto[desde - 1] == u'?' || texto[desde - 1] == u'&');
        const bool fimValido = fim == texto.size() || texto[fim] == u'&' || texto[fim] == u'#';
        if (inicioValido && fimValido) {
            return desde + chave.size();
        }
        desde = fim;
    }
    return -1;
}

// Replaces `chave` + `valor` where it is a whole query value.
void substituirValorConsulta(QString &texto, const QString &chave, const QString &valor, const QString &marcaValor) {
    if (valor.isEmpty()) {
        return;
    }
    qsizetype posicao = 0;
    while ((posicao = procurarValorConsulta(texto, chave, valor, posicao)) >= 0) {
        texto.replace(posicao, valor.size(), marcaValor);
        posicao += marcaValor.size();
    }
}

// Every `procurado` replaced by `novo`, left to right, where the two begin and
// end with the same separator: the separator that closes one occurrence may
// open the next ("/joe/Pw/joe/Pw/" holds two pairs that share a slash), which
// a replacement of whole, non-overlapping occurrences would leave in the clear.
void substituirEncadeados(QString &texto, const QString &procurado, const QString &novo) {
    qsizetype posicao = 0;
    while ((posicao = texto.indexOf(procurado, posicao)) >= 0) {
        texto.replace(posicao, procurado.size(), novo);
        posicao += novo.size() - 1;
    }
}

// The forms that hold a source's user name and password together.
void retirarPares(QString &texto, const QString &utilizador, const QString &password, const QString &marcaU,
                  const QString &marcaP) {
    if (utilizador.isEmpty() || !texto.contains(utilizador)) {
        return;
    }
    const QString barra = QStringLiteral("/");
    substituirEncadeados(texto, barra + utilizador + barra + password + barra, barra + marcaU + barra + marcaP + barra);
    texto.replace(QStringLiteral("//") + utilizador + QStringLiteral(":") + password + QStringLiteral("@"),
                  QStringLiteral("//") + marcaU + QStringLiteral(":") + marcaP + QStringLiteral("@"));
    // A query holding both values is this source's: both go under its marks.
    if (!password.isEmpty() && procurarValorConsulta(texto, QStringLiteral("username="), utilizador, 0) >= 0 &&
        procurarValorConsulta(texto, QStringLiteral("password="), password, 0) >= 0) {
        substituirValorConsulta(texto, QStringLiteral("username="), utilizador, marcaU);
        substituirValorConsulta(texto, QStringLiteral("password="), password, marcaP);
    }
}

// Query values left after every source's pairs: each on its own, so a source
// whose user name another source shares still loses its password.
void retirarValoresSoltos(QString &texto, const QString &utilizador, const QString &password, const QString &marcaU,
                          const QString &marcaP) {
    substituirValorConsulta(texto, QStringLiteral("username="), utilizador, marcaU);
    substituirValorConsulta(texto, QStringLiteral("password="), password, marcaP);
}

} // namespace

std::optional<CredenciaisFonte> credenciaisDoCliente(const QString &idFonte, const ClienteFonte *cliente) {
    if (const auto *x = dynamic_cast<const ClienteXtream *>(cliente)) {
        return CredenciaisFonte{idFonte, x->utilizador(), x->password()};
    }
    if (const auto *m = dynamic_cast<const ClienteM3u *>(cliente)) {
        if (const auto par = m->credenciaisDoLink()) {
            return CredenciaisFonte{idFonte, par->first, par->second};
        }
    }
    return std::nullopt;
}

CredenciaisFontes::CredenciaisFontes(const QList<CredenciaisFonte> &lista) {
    for (const CredenciaisFonte &c : lista) {
        if (c.utilizador.isEmpty() || porFonte_.contains(c.idFonte)) {
            continue;
        }
        porFonte_.insert(c.idFonte, lista_.size());
        lista_.push_back(c);
    }
}

const CredenciaisFonte *CredenciaisFontes::daFonte(const QString &idFonte) const {
    const auto it = porFonte_.constFind(idFonte);
    return it == porFonte_.constEnd() ? nullptr : &lista_[*it];
}

QString CredenciaisFontes::retirar(const QString &endereco) const {
    // Credentials are looked for in the escaped text, so one that holds "{z"
    // is still found; the mark puts back the credential as it is.
    QString r = escapar(endereco);
    if (lista_.isEmpty()) {
        return r;
    }
    struct Forma {
        QString utilizador, password, marcaU, marcaP;
    };
    QList<Forma> formas;
    for (const CredenciaisFonte &c : lista_) {
        formas.push_back({escapar(c.utilizador), escapar(c.password), marca(u'u', c.idFonte), marca(u'p', c.idFonte)});
        const QString utilizador = codificado(c.utilizador);
        const QString password = codificado(c.password);
        if (utilizador != c.utilizador || password != c.password) {
            formas.push_back({utilizador, password, marca(u'U', c.idFonte), marca(u'P', c.idFonte)});
        }
    }
    for (const Forma &f : std::as_const(formas)) {
        retirarPares(r, f.utilizador, f.password, f.marcaU, f.marcaP);
    }
    for (const Forma &f : std::as_const(formas)) {
        retirarValoresSoltos(r, f.utilizador, f.password, f.marcaU, f.marcaP);
    }
    return r;
}

QString CredenciaisFontes::repor(const QString &endereco) const {
    qsizetype inicio = endereco.indexOf(inicioMarca);
    if (inicio < 0) {
        return endereco;
    }
    QString r;
    r.reserve(endereco.size() + 32);
    qsizetype copiado = 0;
    while (inicio >= 0) {
        const qsizetype fim = endereco.indexOf(u'}', inicio);
        if (fim < 0) {
            break;
        }
        // Something that only looks like a mark's opening is left as it is,
        // and the reading goes on after it.
        if (inicio + 4 > fim || endereco[inicio + 3] != u':') {
            inicio = endereco.indexOf(inicioMarca, inicio + 2);
            continue;
        }
        const QChar tipo = endereco[inicio + 2];
        std::optional<QString> valor;
        if (tipo == u'!' && fim == inicio + 4) {
            valor = inicioMarca.toString();
        } else if (tipoDeCredencial(tipo)) {
            const QString id = QUrl::fromPercentEncoding(endereco.mid(inicio + 4, fim - inicio - 4).toLatin1());
            if (const CredenciaisFonte *c = daFonte(id)) {
                if (tipo == u'u') {
                    valor = c->utilizador;
                } else if (tipo == u'p') {
                    valor = c->password;
                } else if (tipo == u'U') {
                    valor = codificado(c->utilizador);
                } else {
                    valor = codificado(c->password);
                }
            }
        }
        if (valor) {
            r.append(QStringView(endereco).mid(copiado, inicio - copiado));
            r.append(*valor);
            copiado = fim + 1;
        }
        inicio = endereco.indexOf(inicioMarca, fim + 1);
    }
    r.append(QStringView(endereco).mid(copiado));
    return r;
}

TituloPtr CredenciaisFontes::retirar(const TituloPtr &titulo) const {
    if (!titulo || titulo->fontesUrl.isEmpty()) {
        return titulo;
    }
    QStringList urls;
    urls.reserve(titulo->fontesUrl.size());
    bool mudou = false;
    for (const QString &url : titulo->fontesUrl) {
        urls.push_back(retirar(url));
        mudou = mudou || urls.back() != url;
    }
    if (!mudou) {
        return titulo;
    }
    auto copia = std::make_shared<Titulo>(*titulo);
    copia->fontesUrl = std::move(urls);
    return copia;
}

CanalPtr CredenciaisFontes::retirar(const CanalPtr &canal) const {
    if (!canal) {
        return canal;
    }
    if (lista_.isEmpty()) {
        bool literal = canal->url.texto().contains(inicioMarca);
        for (const VarianteCanal &v : canal->variantes) {
            literal = literal || v.url.texto().contains(inicioMarca);
        }
        if (!literal) {
            return canal;
        }
    }
    auto copia = std::make_shared<Canal>(*canal);
    copia->url = retirar(canal->url.texto());
    for (VarianteCanal &v : copia->variantes) {
        v.url = retirar(v.url.texto());
    }
    return copia;
}

void CredenciaisFontes::repor(Titulo &titulo) const {
    for (qsizetype i = 0; i < titulo.fontesUrl.size(); ++i) {
        const QString url = titulo.fontesUrl.at(i);
        QString reposto = repor(url);
        // An address left as it was keeps its shared form.
        if (reposto != url) {
            titulo.fontesUrl.replace(i, std::move(reposto));
        }
    }
}

void CredenciaisFontes::repor(Canal &canal) const {
    // An address left as it was keeps its shared form.
    const auto reporEndereco = [this](EnderecoFonte &endereco) {
        const QString url = endereco.texto();
        QString reposto = repor(url);
        if (reposto != url) {
            endereco = std::move(reposto);
        }
    };
    reporEndereco(canal.url);
    for (VarianteCanal &v : canal.variantes) {
        reporEndereco(v.url);
    }
}

bool temMarcaCredenciais(const QString &endereco) {
    // Every stored address is looked at when a catalogue is read: the brace is
    // searched for as one character, which the string search does far faster
    // than a two-character text, and most addresses have none.
    const QStringView t(endereco);
    for (qsizetype i = t.indexOf(u'{'); i >= 0; i = t.indexOf(u'{', i + 1)) {
        if (i + 1 >= t.size() || t[i + 1] != inicioMarca[1]) {
            continue;
        }
        const qsizetype fim = t.indexOf(u'}', i);
        if (fim < 0) {
            return false;
        }
        if (i + 4 <= fim && t[i + 3] == u':' && tipoDeCredencial(t[i + 2])) {
            return true;
        }
        ++i;
    }
    return false;
}

std::optional<QString> resumoCredenciais(const CredenciaisFonte &c) {
    const auto resumo = ProtecaoDados::global().resumir((c.utilizador + u'\n' + c.password).toUtf8());
    if (!resumo) {
        return std::nullopt;
    }
    return QString::fromLatin1(resumo->toHex());
}

} // namespace zuna
