#include "catalogue/demo_catalogo.h"

#include "platform/configuracao.h"
#include "platform/diagnostico.h"
#include "platform/endereco_servico.h"
#include "platform/profundidade_json.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace zuna {

quint32 hashEstavel(const QString &texto) {
    quint32 h = 2166136261u;
    for (const char c : texto.toUtf8()) {
        h ^= static_cast<quint8>(c);
        h *= 16777619u;
    }
    return h;
}

namespace {

// The configured demo hosts, without trailing slashes; empty when not set.
struct AnfitrioesDemo {
    QString media;
    QString imagens;

    static AnfitrioesDemo configurados() {
        return {enderecoConfigurado(Configuracao::demoMediaUrl),
                enderecoConfigurado(Configuracao::demoImagensUrl)};
    }
};

// An asset's text names the hosts by markers: "{media}" and "{imagens}" open an
// address on the configured media or image host, "{demo}" is the demo host,
// which resolves nowhere. "a || b" is a, or b when a's host is not configured.
// None when no alternative has its host: without a host the screens draw their
// own placeholder instead of asking anyone for a picture.
std::optional<QString> resolverTexto(const QString &texto, const AnfitrioesDemo &anfitrioes) {
    if (!texto.contains(QLatin1Char('{'))) {
        return texto;
    }
    const std::array<std::pair<QLatin1String, const QString *>, 2> marcas{
        {{QLatin1String("{media}"), &anfitrioes.media}, {QLatin1String("{imagens}"), &anfitrioes.imagens}}};
    for (QString alternativa : texto.split(QStringLiteral(" || "))) {
        bool semAnfitriao = false;
        for (const auto &[marca, base] : marcas) {
            if (alternativa.startsWith(marca)) {
                semAnfitriao = base->isEmpty();
                alternativa.replace(0, marca.size(), *base);
            }
        }
        if (!semAnfitriao) {
            return alternativa.replace(QLatin1String("{demo}"), QLatin1String(kHostDemo));
        }
    }
    return std::nullopt;
}

// Every text of `valor` resolved: a field without its host becomes empty, a
// list leaves such an entry out.
void resolverTextos(JsonCatalogo &valor, const AnfitrioesDemo &anfitrioes) {
    if (valor.is_string()) {
        valor = json::texto(resolverTexto(json::paraQString(valor), anfitrioes).value_or(QString()));
    } else if (valor.is_object()) {
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            resolverTextos(it.value(), anfitrioes);
        }
    } else if (valor.is_array()) {
        JsonCatalogo lista = JsonCatalogo::array();
        for (JsonCatalogo &entrada : valor) {
            if (entrada.is_string()) {
                if (const auto t = resolverTexto(json::paraQString(entrada), anfitrioes)) {
                    lista.push_back(json::texto(*t));
                }
                continue;
            }
            resolverTextos(entrada, anfitrioes);
            lista.push_back(std::move(entrada));
        }
        valor = std::move(lista);
    }
}

// The set in the file `caminho`: an object, or a format error that says why not.
JsonCatalogo lerAtivo(const QString &caminho) {
    QFile ficheiro(caminho);
    if (!ficheiro.open(QIODevice::ReadOnly)) {
        throw ErroFormatoCatalogo(QStringLiteral("não se abre (%1)").arg(ficheiro.errorString()));
    }
    const QByteArray bytes = ficheiro.readAll();
    JsonCatalogo j = lerJsonGuardado<JsonCatalogo>(std::string_view(bytes.constData(), bytes.size()));
    if (j.is_discarded()) {
        throw ErroFormatoCatalogo(QStringLiteral("não é JSON válido"));
    }
    json::objeto(j, "demo");
    return j;
}

// The list under `chave`; a format error when there is none.
const JsonCatalogo &listaDe(const JsonCatalogo &objeto, const char *chave) {
    const JsonCatalogo &lista = json::obrigatorio(objeto, chave);
    if (!lista.is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("chave '%1': esperada uma lista").arg(QLatin1String(chave)));
    }
    return lista;
}

struct ConjuntoDemo {
    std::vector<TituloPtr> titulos;
    std::vector<CanalPtr> canais;
    PessoasPorChave pessoas;
};

// What `ler` gives; a failure in it named by the record it was reading.
template <typename Ler> auto noRegisto(const QString &qual, Ler &&ler) {
    try {
        return ler();
    } catch (const std::exception &e) {
        throw ErroFormatoCatalogo(QStringLiteral("%1: %2").arg(qual, QString::fromUtf8(e.what())));
    }
}

// A set's records: the stored forms of titles, channels and people, with the
// asset's own keys for what depends on when the set is made: a title's
// `diasDesdeAdicao` (added that many days before `agora`) and a channel's
// `programaMinutos` (the programme's start and end, in minutes from `agora`).
ConjuntoDemo lerConjunto(const JsonCatalogo &ativo, const AnfitrioesDemo &anfitrioes, const QDateTime &agora) {
    ConjuntoDemo c;
    int n = 0;
    for (JsonCatalogo registo : listaDe(ativo, "titulos")) {
        c.titulos.push_back(noRegisto(QStringLiteral("título %1").arg(++n), [&] {
            resolverTextos(registo, anfitrioes);
            const auto dias = json::lerInteiroOpcional(json::objeto(registo, "título"), "diasDesdeAdicao");
            if (dias) {
                registo["addedAt"] = json::texto(json::dataIso(agora.addDays(-*dias)));
            }
            Titulo t = Titulo::deJson(registo);
            // A fixed instant is shown in local time; a relative one keeps `agora`'s.
            t.addedAt = dias ? agora.addDays(-*dias) : t.addedAt.toLocalTime();
            return std::make_shared<const Titulo>(std::move(t));
        }));
    }
    const JsonCatalogo &pessoas = json::objeto(json::obrigatorio(ativo, "pessoas"), "pessoas");
    for (auto it = pessoas.begin(); it != pessoas.end(); ++it) {
        JsonCatalogo registo = it.value();
        resolverTextos(registo, anfitrioes);
        const QString chave = QString::fromStdString(it.key());
        const auto pessoa = InfoPessoa::deJson(registo);
        if (!pessoa) {
            throw ErroFormatoCatalogo(
                QStringLiteral("pessoa %1: esperado um objeto com textos name, role e img").arg(chave));
        }
        c.pessoas.insert(chave, *pessoa);
    }
    const QDateTime agoraUtc = agora.toUTC();
    n = 0;
    for (JsonCatalogo registo : listaDe(ativo, "canais")) {
        c.canais.push_back(noRegisto(QStringLiteral("canal %1").arg(++n), [&] {
            resolverTextos(registo, anfitrioes);
            Canal canal = Canal::deJson(registo);
            if (canal.logo && canal.logo->isEmpty()) {
                canal.logo.reset();
            }
            if (const QList<qint64> m = json::lerListaInteirosOu(registo, "programaMinutos"); m.size() == 2) {
                canal.inicioPrograma = agoraUtc.addSecs(60 * m[0]);
                canal.fimPrograma = agoraUtc.addSecs(60 * m[1]);
            }
            return std::make_shared<const Canal>(std::move(canal));
        }));
    }
    return c;
}

// The episode form's fields the set names replace the current ones.
void aplicarFormaEpisodios(const JsonCatalogo &ativo, const AnfitrioesDemo &anfitrioes,
                           FormaEpisodiosDemo &forma) {
    const JsonCatalogo *e = json::procurarCampo(ativo, "episodios");
    if (!e) {
        return;
    }
    JsonCatalogo registo = json::objeto(*e, "episodios");
    resolverTextos(registo, anfitrioes);
    if (json::procurarCampo(registo, "titulos")) {
        forma.titulos = json::lerListaTextos(registo, "titulos");
    }
    forma.sinopse = json::lerTextoOu(registo, "sinopse", forma.sinopse);
    forma.endereco = json::lerTextoOu(registo, "endereco", forma.endereco);
}

} // namespace

QString CatalogoDemo::pastaDoPrograma() {
    return QStringLiteral(":/assets/demo");
}

CatalogoDemo::CatalogoDemo(const QDateTime &agora, QString pasta) : pasta_(std::move(pasta)) {
    aplicarConjunto(QStringLiteral("demo_inicial"), agora);
}

void CatalogoDemo::construir(bool ingles, const QDateTime &agora) {
    aplicarConjunto(ingles ? QStringLiteral("demo_en") : QStringLiteral("demo_pt"), agora);
}

void CatalogoDemo::aplicarConjunto(const QString &nome, const QDateTime &agora) {
    // The program's assets are compiled in and a test reads each of them; a set
    // that still fails to read leaves the demo as it was (empty before the
    // first) rather than half replaced.
    const QString caminho = QStringLiteral("%1/%2.json").arg(pasta_, nome);
    try {
        const JsonCatalogo ativo = lerAtivo(caminho);
        const AnfitrioesDemo anfitrioes = AnfitrioesDemo::configurados();
        ConjuntoDemo conjunto = lerConjunto(ativo, anfitrioes, agora);
        FormaEpisodiosDemo forma = formaEpisodios_;
        aplicarFormaEpisodios(ativo, anfitrioes, forma);
        titulos_ = std::move(conjunto.titulos);
        canais_ = std::move(conjunto.canais);
        pessoas_ = std::move(conjunto.pessoas);
        formaEpisodios_ = std::move(forma);
        falha_.reset();
    } catch (const std::exception &e) {
        falha_ = QStringLiteral("o demo %1 não se lê: %2").arg(caminho, QString::fromUtf8(e.what()));
        qCInfo(zunaDiagnostico, "DiduZivo: %s; fica o que já estava", qPrintable(*falha_));
    }
}

TemporadasSerie CatalogoDemo::episodios(const Titulo &titulo) const {
    if (titulo.tipo != TipoTitulo::serie) {
        return {};
    }
    if (const auto it = cacheEpisodios_.constFind(titulo.id); it != cacheEpisodios_.constEnd()) {
        return *it;
    }
    TemporadasSerie temporadas = episodiosDemo(titulo, formaEpisodios_);
    cacheEpisodios_.insert(titulo.id, temporadas);
    return temporadas;
}

TemporadasSerie episodiosDemo(const Titulo &titulo, const FormaEpisodiosDemo &forma) {
    if (titulo.tipo != TipoTitulo::serie) {
        return {};
    }
    static const QRegularExpression padrao(QStringLiteral("(\\d+)\\s*(?:temporada|season)"));
    const qint64 h = hashEstavel(titulo.id);
    int s = 1;
    if (const auto m = padrao.match(titulo.detalhes().duration.toLower()); m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok, 10);
        s = ok ? n : 1;
    }
    TemporadasSerie resultado;
    for (int j = 1; j <= s; ++j) {
        Temporada temporada;
        temporada.numero = j;
        const qint64 n = std::llabs(7LL * j + h) % 5 + 6;
        for (int l = 1; l <= n; ++l) {
            Episodio ep;
            ep.chave = QStringLiteral("%1-s%2e%3").arg(titulo.id).arg(j).arg(l);
            ep.temporada = j;
            ep.numero = l;
            if (!forma.titulos.isEmpty()) {
                ep.titulo = forma.titulos.at(
                    static_cast<qsizetype>(std::llabs(31LL * j + h + l) % forma.titulos.size()));
            }
            ep.duracao = std::chrono::minutes((13 * j + 5 * l) % 12 + 42);
            ep.sinopse = QString(forma.sinopse).arg(l).arg(j).arg(titulo.title);
            ep.url = QString(forma.endereco).replace(QLatin1String("{chave}"), ep.chave);
            temporada.episodios.push_back(std::move(ep));
        }
        resultado.temporadas.push_back(std::move(temporada));
    }
    return resultado;
}

namespace {

CatalogoDemo &demoDoProcesso() {
    // Made on first use, so the initial set's additions count back from then.
    static CatalogoDemo demo;
    return demo;
}

} // namespace

const std::vector<TituloPtr> &titulosDemo() {
    return demoDoProcesso().titulos();
}

const std::vector<CanalPtr> &canaisDemo() {
    return demoDoProcesso().canais();
}

const PessoasPorChave &pessoasDemo() {
    return demoDoProcesso().pessoas();
}

void construirTitulosDemo(bool ingles, const QDateTime &agora) {
    demoDoProcesso().construir(ingles, agora);
}

TemporadasSerie episodiosDemo(const Titulo &titulo) {
    return demoDoProcesso().episodios(titulo);
}

} // namespace zuna
