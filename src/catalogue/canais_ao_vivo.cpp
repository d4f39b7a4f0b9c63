#include "catalogue/canais_ao_vivo.h"

#include "sources/nome_lancamento.h"

#include "sources/palavras.h"
#include "metadata/texto_pesquisa.h"
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string_view>

namespace zuna {

namespace {

using namespace std::string_view_literals;

// Quality words of stream names, sorted for lookup; "full hd" is the one written
// as two words.
constexpr auto kQualidades = std::to_array<std::string_view>({
    "4k"sv,
    "alt"sv,
    "backup"sv,
    "bkp"sv,
    "fhd"sv,
    "h264"sv,
    "h265"sv,
    "hd"sv,
    "hevc"sv,
    "multi"sv,
    "plus"sv,
    "raw"sv,
    "sd"sv,
    "uhd"sv,
    "vip"sv,
    "x264"sv,
    "x265"sv,
});

struct EtiquetaEncontrada {
    qsizetype inicio = -1;
    qsizetype fim = -1;
    QString etiqueta;
};

// The first quality word of the name, as a whole word.
EtiquetaEncontrada primeiraQualidade(const QString &s) {
    thread_local std::vector<palavras::Palavra> ps;
    palavras::palavrasDe(s, ps);
    for (std::size_t k = 0; k < ps.size(); ++k) {
        const palavras::Palavra &p = ps[k];
        const palavras::Minusculas w(QStringView(s).mid(p.inicio, p.fim - p.inicio));
        if (w.texto() == "full"sv && k + 1 < ps.size() &&
            palavras::seguidaPor(s, p, ps[k + 1], QLatin1Char(' ')) &&
            palavras::Minusculas(QStringView(s).mid(ps[k + 1].inicio, ps[k + 1].fim - ps[k + 1].inicio))
                    .texto() == "hd"sv) {
            return {p.inicio, ps[k + 1].fim, QStringLiteral("FULL HD")};
        }
        if (palavras::em(kQualidades, w.texto())) {
            return {p.inicio, p.fim, s.mid(p.inicio, p.fim - p.inicio).toUpper()};
        }
    }
    return {};
}

// A server number alone after the tag: "2", " (3)", " #4", "[12]".
std::optional<int> servidorNoFim(QStringView cauda) {
    qsizetype i = 0;
    const qsizetype n = cauda.size();
    auto saltarEspacos = [&] {
        while (i < n && cauda[i].isSpace()) {
            ++i;
        }
    };
    saltarEspacos();
    if (i < n &&
        (cauda[i] == QLatin1Char('#') || cauda[i] == QLatin1Char('(') || cauda[i] == QLatin1Char('['))) {
        ++i;
    }
    saltarEspacos();
    const qsizetype inicio = i;
    while (i < n && i - inicio < 3 && cauda[i].unicode() >= '0' && cauda[i].unicode() <= '9') {
        ++i;
    }
    const qsizetype digitos = i - inicio;
    if (digitos < 1 || digitos > 2) {
        return std::nullopt;
    }
    const int numero = cauda.mid(inicio, digitos).toInt();
    saltarEspacos();
    if (i < n && (cauda[i] == QLatin1Char(')') || cauda[i] == QLatin1Char(']'))) {
        ++i;
    }
    saltarEspacos();
    if (i != n) {
        return std::nullopt;
    }
    return numero;
}

int valorSobrescrito(QChar c) {
    switch (c.unicode()) {
    case 0x00B9: return 1;
    case 0x00B2: return 2;
    case 0x00B3: return 3;
    case 0x2074: return 4;
    case 0x2075: return 5;
    case 0x2076: return 6;
    case 0x2077: return 7;
    case 0x2078: return 8;
    case 0x2079: return 9;
    default: return 0;
    }
}

// Letters, digits and marks of a script other than Latin: a name written only in
// Cyrillic, Arabic or Greek must keep them, or every such name would share one key.
bool deOutraEscrita(char32_t cp) {
    const auto cat = QChar::category(cp);
    const bool letraOuNumero = QChar::isLetterOrNumber(cp) || cat == QChar::Mark_NonSpacing ||
                               cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
    if (!letraOuNumero) {
        return false;
    }
    const auto escrita = QChar::script(cp);
    return escrita != QChar::Script_Latin && escrita != QChar::Script_Common &&
           escrita != QChar::Script_Inherited;
}

bool pontaDeNome(QChar c) {
    return c.isSpace() || c == QLatin1Char('-') || c == QChar(0x2013) || c == QChar(0x2014) ||
           c == QLatin1Char(':');
}

// Runs of two or more blanks become one space; blanks, dashes and colons leave
// both ends.
QString semEspacosRepetidosNemPontas(const QString &texto) {
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isSpace() && i + 1 < texto.size() && texto[i + 1].isSpace()) {
            while (i + 1 < texto.size() && texto[i + 1].isSpace()) {
                ++i;
            }
            r += QLatin1Char(' ');
        } else {
            r += c;
        }
    }
    qsizetype inicio = 0;
    qsizetype fim = r.size();
    while (inicio < fim && pontaDeNome(r[inicio])) {
        ++inicio;
    }
    while (fim > inicio && pontaDeNome(r[fim - 1])) {
        --fim;
    }
    return r.mid(inicio, fim - inicio);
}

bool marcaHerdada(char32_t cp) {
    return QChar::script(cp) == QChar::Script_Inherited;
}

} // namespace

QString idVarianteCanal(const QString &fonte, qint64 idStream) {
    // Built at its exact size: the catalogue keeps one per stream.
    char digitos[24];
    const auto [fim, erro] = std::to_chars(std::begin(digitos), std::end(digitos), idStream);
    Q_UNUSED(erro);
    const QLatin1String numero(digitos, fim - digitos);
    QString id;
    id.reserve(1 + (fonte.isEmpty() ? 0 : fonte.size() + 1) + numero.size());
    id += QLatin1Char('x');
    if (!fonte.isEmpty()) {
        id += fonte;
        id += QLatin1Char(':');
    }
    id += numero;
    return id;
}

QString prefixoIdVariante(const QString &fonte) {
    return fonte.isEmpty() ? QStringLiteral("x") : QLatin1Char('x') + fonte + QLatin1Char(':');
}

NomeCanalAnalisado analisarNomeCanal(const QString &nome) {
    NomeCanalAnalisado r;
    QString semSobrescritos = nome.trimmed();
    const auto temSobrescrito = std::any_of(semSobrescritos.cbegin(), semSobrescritos.cend(),
                                            [](QChar c) { return valorSobrescrito(c) != 0; });
    if (temSobrescrito) {
        for (QChar &c : semSobrescritos) {
            if (const int v = valorSobrescrito(c)) {
                r.servidor = v;
                c = QLatin1Char(' ');
            }
        }
    }

    QString texto = semSobrescritos;
    if (const EtiquetaEncontrada e = primeiraQualidade(semSobrescritos); e.inicio >= 0) {
        const QStringView cauda = QStringView(semSobrescritos).mid(e.fim);
        if (const auto servidor = servidorNoFim(cauda)) {
            r.qualidade = e.etiqueta;
            texto = semSobrescritos.left(e.inicio);
            if (!r.servidor) {
                r.servidor = *servidor;
            }
        } else if (cauda.trimmed().isEmpty()) {
            r.qualidade = e.etiqueta;
            texto = semSobrescritos.left(e.inicio);
        }
        // Other words after the tag: the tag is part of the name («HD ESPN»).
    }

    if (texto.contains(QLatin1Char('|'))) {
        texto.replace(QLatin1Char('|'), QLatin1Char(' '));
    }
    texto = semEspacosRepetidosNemPontas(texto);
    r.nomeLimpo = texto.isEmpty() ? nome.trimmed() : texto;
    return r;
}

double pesoVariante(const NomeCanalAnalisado &analise) {
    double peso = 20;
    if (analise.qualidade) {
        const QString &q = *analise.qualidade;
        if (q == QLatin1String("UHD") || q == QLatin1String("4K")) {
            peso = 60;
        } else if (q == QLatin1String("HD")) {
            peso = 55;
        } else if (q == QLatin1String("FHD") || q == QLatin1String("FULL HD")) {
            peso = 50;
        } else if (q == QLatin1String("H265") || q == QLatin1String("HEVC")) {
            peso = 45;
        } else if (q == QLatin1String("H264") || q == QLatin1String("X264")) {
            peso = 35;
        } else if (q == QLatin1String("SD")) {
            peso = 10;
        }
    }
    if (analise.servidor) {
        peso -= 0.1 * std::clamp(*analise.servidor, 0, 9);
    }
    return peso;
}

namespace {
// The name half of a channel key: the normalised name, other scripts kept.
QString chaveDoNome(const QString &nomeLimpo) {
    const QString normal = normalizarTexto(nomeLimpo);
    QString chave;
    chave.reserve(normal.size());
    bool depoisDeOutraEscrita = false;
    bool espacoPendente = false;
    auto juntar = [&](QStringView pedaco) {
        if (espacoPendente && !chave.isEmpty()) {
            chave += QLatin1Char(' ');
        }
        espacoPendente = false;
        chave += pedaco;
    };
    const qsizetype n = normal.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = normal.at(i);
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            juntar(QStringView(normal).mid(i, 1));
            depoisDeOutraEscrita = false;
            continue;
        }
        char32_t cp = u;
        qsizetype largura = 1;
        if (c.isHighSurrogate() && i + 1 < n && normal.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, normal.at(i + 1));
            largura = 2;
        }
        if (u >= 0x80 && (deOutraEscrita(cp) || (depoisDeOutraEscrita && marcaHerdada(cp)))) {
            juntar(QStringView(normal).mid(i, largura));
            depoisDeOutraEscrita = true;
        } else {
            espacoPendente = true;
            depoisDeOutraEscrita = false;
        }
        i += largura - 1;
    }
    return chave;
}

QString juntarChave(const QString &nome, const QString &categoriaMinuscula) {
    QString chave;
    chave.reserve(nome.size() + 1 + categoriaMinuscula.size());
    chave += nome;
    chave += QLatin1Char('|');
    chave += categoriaMinuscula;
    return chave;
}

// What a stream name gives, worked out once per distinct name: the same channel
// is listed by every source and in several qualities.
struct NomeVisto {
    QString nome;
    NomeCanalAnalisado analise;
    QString chave;
    double peso = 0;
};

// What the second pass reads of a distinct name for each of its streams' variants.
struct NomeParaVariantes {
    QString nome;
    std::optional<QString> qualidade;
    std::optional<int> servidor;
    double peso = 0;
};
} // namespace

QString chaveCanal(const QString &nomeLimpo, const QString &categoria) {
    return juntarChave(chaveDoNome(nomeLimpo), categoria.toLower());
}

NomeCanalPreparado prepararNomeCanal(const QString &nome) {
    NomeCanalPreparado p;
    p.analise = analisarNomeCanal(nome);
    p.chave = chaveDoNome(p.analise.nomeLimpo);
    p.peso = pesoVariante(p.analise);
    return p;
}

struct AgrupadorCanais::Estado {
    // Where each stream goes, by the first pass.
    struct Lugar {
        std::uint32_t canal;
        std::uint32_t nome;
    };
    // The channels themselves, made as the first pass meets them: no draft of
    // each is held beside its final form.
    std::vector<std::shared_ptr<Canal>> canais;
    std::vector<std::uint32_t> variantesPorCanal;
    QHash<QString, std::uint32_t> porChave;
    // In blocks, not one vector: a vector doubling here held its old and new
    // room at once (24 MB with 180,000 streams) while the titles
    // were being made beside it, the highest point of a load's memory.
    std::deque<NomeVisto> nomes;
    QHash<QString, std::uint32_t> indiceNomes;
    QHash<QString, QString> categorias;
    // The few quality tags there are, one copy each: every variant keeps its tag.
    QSet<QString> qualidades;
    // The names as the second pass needs them, in the order of `nomes`.
    std::vector<NomeParaVariantes> paraVariantes;
    std::vector<Lugar> lugares;
    std::size_t seguinte = 0;
};

AgrupadorCanais::AgrupadorCanais(qsizetype emissoes) : e_(std::make_unique<Estado>()) {
    e_->lugares.reserve(static_cast<std::size_t>(emissoes));
}

AgrupadorCanais::~AgrupadorCanais() = default;

void AgrupadorCanais::situar(const QString &nome, const QString &categoria, const std::optional<QString> &epgId,
                             const std::optional<QString> &icone) {
    Estado &s = *e_;
    auto minuscula = s.categorias.constFind(categoria);
    if (minuscula == s.categorias.constEnd()) {
        minuscula = s.categorias.insert(categoria, categoria.toLower());
    }
    situar(nome, categoria, *minuscula, epgId, icone);
}

bool AgrupadorCanais::conheceNome(const QString &nome) const { return e_->indiceNomes.contains(nome); }

void AgrupadorCanais::situar(const QString &nome, const QString &categoria, const QString &categoriaMinuscula,
                             const std::optional<QString> &epgId, const std::optional<QString> &icone,
                             NomeCanalPreparado *preparado) {
    Estado &s = *e_;
    auto indice = s.indiceNomes.constFind(nome);
    if (indice == s.indiceNomes.constEnd()) {
        NomeCanalPreparado lido = preparado ? std::move(*preparado) : prepararNomeCanal(nome);
        NomeVisto n;
        n.nome = nome;
        n.analise = std::move(lido.analise);
        if (n.analise.qualidade) {
            const auto q = s.qualidades.constFind(*n.analise.qualidade);
            if (q == s.qualidades.constEnd()) {
                s.qualidades.insert(*n.analise.qualidade);
            } else {
                n.analise.qualidade = *q;
            }
        }
        n.chave = std::move(lido.chave);
        n.peso = lido.peso;
        indice = s.indiceNomes.insert(nome, static_cast<std::uint32_t>(s.nomes.size()));
        s.nomes.push_back(std::move(n));
    }
    const NomeVisto &visto = s.nomes[*indice];
    const QString chave = juntarChave(visto.chave, categoriaMinuscula);
    auto it = s.porChave.constFind(chave);
    std::uint32_t canal = 0;
    if (it == s.porChave.constEnd()) {
        canal = static_cast<std::uint32_t>(s.canais.size());
        s.porChave.insert(chave, canal);
        // The id is the first stream's variant id, given in the second pass.
        auto novo = std::make_shared<Canal>();
        novo->name = visto.analise.nomeLimpo;
        novo->cat = categoria;
        novo->epgId = epgId;
        novo->logo = icone;
        s.canais.push_back(std::move(novo));
        s.variantesPorCanal.push_back(0);
    } else {
        canal = *it;
        Canal &c = *s.canais[canal];
        if (!c.epgId && epgId) {
            c.epgId = epgId;
        }
        if (!c.logo && icone) {
            c.logo = icone;
        }
    }
    ++s.variantesPorCanal[canal];
    s.lugares.push_back({canal, *indice});
}

void AgrupadorCanais::juntar(IdVariante idVariante, EnderecoFonte url) {
    Estado &s = *e_;
    if (s.seguinte == 0) {
        // The second pass reads only each stream's place and what its name gives
        // a variant: the first pass's lookups, keys and clean names go before the
        // variants are made, so the variants take their room, and the names'
        // records shrink to what is read.
        s.porChave = {};
        s.indiceNomes = {};
        s.categorias = {};
        s.qualidades = {};
        s.paraVariantes.reserve(s.nomes.size());
        for (NomeVisto &n : s.nomes) {
            s.paraVariantes.push_back(NomeParaVariantes{std::move(n.nome), std::move(n.analise.qualidade),
                                                        n.analise.servidor, n.peso});
        }
        // A container given `{}` only empties itself and may keep its room
        // (the braces pick the initializer-list assignment); a fresh one frees it.
        s.nomes = std::deque<NomeVisto>();
        for (std::size_t c = 0; c < s.canais.size(); ++c) {
            s.canais[c]->variantes.reserve(s.variantesPorCanal[c]);
        }
        s.variantesPorCanal = std::vector<std::uint32_t>();
    }
    // A stream the first pass never saw has no place to go.
    Q_ASSERT(s.seguinte < s.lugares.size());
    if (s.seguinte >= s.lugares.size()) {
        return;
    }
    const Estado::Lugar lugar = s.lugares[s.seguinte++];
    Canal &canal = *s.canais[lugar.canal];
    const NomeParaVariantes &visto = s.paraVariantes[lugar.nome];
    if (canal.variantes.isEmpty()) {
        canal.id = idVariante.texto();
    }
    canal.variantes.push_back(VarianteCanal{std::move(idVariante), visto.nome, std::move(url), visto.qualidade,
                                            visto.servidor, visto.peso});
}

std::vector<CanalPtr> AgrupadorCanais::concluir() && {
    Q_ASSERT(e_->seguinte == e_->lugares.size());
    std::vector<std::shared_ptr<Canal>> feitos = std::move(e_->canais);
    e_.reset();
    std::vector<CanalPtr> canais;
    canais.reserve(feitos.size());
    for (std::shared_ptr<Canal> &c : feitos) {
        std::stable_sort(c->variantes.begin(), c->variantes.end(),
                         [](const VarianteCanal &a, const VarianteCanal &b) { return a.peso > b.peso; });
        c->url = c->variantes.front().url;
        canais.push_back(std::move(c));
    }
    return canais;
}

} // namespace zuna
