#include "sources/m3u/lista_m3u.h"

#include "net/gzip_limitado.h"
#include "sources/m3u/erros_lista_m3u.h"
#include "sources/m3u/paginas_adiante.h"
#include "sources/xtream/xtream_exception.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuna {

namespace {

// Where a text's characters are: the reader hands over one shared text per
// distinct group title and per distinct cleaned title, so what was worked
// out for a text is found again by this, without hashing its characters.
// Whoever keys a table by it keeps the text too, so that its characters are
// never freed and their place taken by another text while the key is in use.
struct LugarTexto {
    const QChar *dados = nullptr;
    qsizetype tamanho = 0;
    LugarTexto() = default;
    explicit LugarTexto(const QString &t) : dados(t.constData()), tamanho(t.size()) {}
    bool operator==(const LugarTexto &) const = default;
};

quint64 misturar(quint64 h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}
quint64 hashLugar(LugarTexto l) {
    return misturar(quint64(quintptr(l.dados)) ^ (quint64(l.tamanho) << 48));
}

// How many texts such a table remembers at most: a list of distinct texts
// (no sharing) gains nothing from it and must not grow it without end.
constexpr qsizetype limiteLugares = 65'536;

// A table by where texts are, kept in an id table: a key's hash is its id,
// moving up by one past ids other keys hold. Each value holds its key as
// `lugar`. The value of `chave`, made empty (`novo`) when it is missing and
// the table has room; none when it is missing and the table is full.
template <typename V, typename K>
V *porLugar(TabelaIdsM3u<V> &tabela, const K &chave, quint64 hash, bool &novo) {
    novo = false;
    const bool cabe = tabela.size() < limiteLugares;
    for (;; ++hash) {
        if (cabe) {
            V &v = tabela.lugar(qint64(hash), novo);
            if (novo || v.lugar == chave) {
                return &v;
            }
        } else {
            const V *v = tabela.procurar(qint64(hash));
            if (!v) {
                return nullptr;
            }
            if (v->lugar == chave) {
                return const_cast<V *>(v);
            }
        }
    }
}

// A text that many records hold (a category's name): its references are
// taken a thousand at a time, and each record's is a plain step. One taken
// at a time is an atomic step, which holds up the memory accesses around it,
// for every entry of the list. A copy takes none ahead.
class TextoReservado {
public:
    TextoReservado() = default;
    explicit TextoReservado(QString t) : texto_(std::move(t)) {}
    TextoReservado(const TextoReservado &o) : texto_(o.texto_) {}
    TextoReservado(TextoReservado &&o) noexcept
        : texto_(std::move(o.texto_)), reserva_(std::exchange(o.reserva_, 0)) {}
    TextoReservado &operator=(const TextoReservado &o) {
        if (this != &o) {
            largar();
            texto_ = o.texto_;
        }
        return *this;
    }
    TextoReservado &operator=(TextoReservado &&o) noexcept {
        if (this != &o) {
            largar();
            texto_ = std::move(o.texto_);
            reserva_ = std::exchange(o.reserva_, 0);
        }
        return *this;
    }
    ~TextoReservado() { largar(); }

    bool isNull() const { return texto_.isNull(); }
    // One more holder of the text.
    QString copia() {
        QTypedArrayData<char16_t> *const d = texto_.data_ptr().d_ptr();
        if (d == nullptr) {
            return texto_;
        }
        if (reserva_ == 0) {
            d->ref_.fetchAndAddRelaxed(lote);
            reserva_ = lote;
        }
        --reserva_;
        return QString(QStringPrivate(d, texto_.data_ptr().data(), texto_.size()));
    }

private:
    // The text's own reference keeps it alive meanwhile: this never frees it.
    void largar() {
        if (reserva_ > 0) {
            texto_.data_ptr().d_ptr()->ref_.fetchAndSubRelease(int(reserva_));
            reserva_ = 0;
        }
    }
    static constexpr int lote = 1024;
    QString texto_;
    qsizetype reserva_ = 0;
};

class RegistoCategorias {
public:
    QString categoria(const std::optional<QString> &grupo) {
        if (!grupo) {
            return categoriaDe(grupo);
        }
        const LugarTexto lugar(*grupo);
        bool novo = false;
        Lembrada *lembrada = porLugar(porLugar_, lugar, hashLugar(lugar), novo);
        if (lembrada && !novo) {
            return lembrada->nome.copia();
        }
        QString nome = categoriaDe(grupo);
        if (lembrada) {
            *lembrada = Lembrada{lugar, *grupo, TextoReservado(nome)};
        }
        return nome;
    }
    // The same, kept in `lembrada` (null until first asked) by a caller that
    // found the group's text itself.
    QString categoria(const QString &grupo, TextoReservado &lembrada) {
        if (lembrada.isNull()) {
            lembrada = TextoReservado(categoriaDe(grupo));
        }
        return lembrada.copia();
    }
    QList<CategoriaListagem> lista;

private:
    QString categoriaDe(const std::optional<QString> &grupo) {
        QString nome = grupo ? grupo->trimmed() : QString();
        if (nome.isEmpty()) {
            nome = QStringLiteral("Sem categoria");
        }
        if (!vistas_.contains(nome)) {
            vistas_.insert(nome);
            lista.append(CategoriaListagem{nome, nome});
        }
        return nome;
    }

    struct Lembrada {
        LugarTexto lugar;
        QString grupo; // keeps the key's characters where they are
        TextoReservado nome;
    };
    QSet<QString> vistas_;
    TabelaIdsM3u<Lembrada> porLugar_;
};

std::optional<QString> aparadoOuNada(const std::optional<QString> &v) {
    if (!v || v->isEmpty()) {
        return std::nullopt;
    }
    // Nearly every value has nothing to trim: kept as it is, with no call.
    if (!v->front().isSpace() && !v->back().isSpace()) {
        return v;
    }
    QString t = v->trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

// Episodes gather by group title, normalised title and year. Two series may
// share a name but not a year ("Doctor Who (1963)" and "Doctor Who (2005)"):
// the year keeps them apart.
struct ChaveGrupoEpisodio {
    QString grupo;
    QString titulo;
    std::optional<int> ano;

    bool operator==(const ChaveGrupoEpisodio &) const = default;
    // The same as comparing with the key these make, without making it. The
    // group title is mostly the very text this key holds.
    bool igual(const QString &g, const QString &t, std::optional<int> a) const {
        const bool mesmoGrupo =
            (g.constData() == grupo.constData() && g.size() == grupo.size()) || g == grupo;
        const bool mesmoTitulo =
            (t.constData() == titulo.constData() && t.size() == titulo.size()) || titulo == t;
        return ano == a && mesmoGrupo && mesmoTitulo;
    }
    // The series' own key, whose hash gives its id.
    QString texto() const {
        QString chave = grupo + u'\n' + titulo;
        if (ano) {
            chave += u'\n' + QString::number(*ano);
        }
        return chave;
    }
};

constexpr qint64 mascara52Series = (qint64(1) << 52) - 1;

// idDeChave of the series' key ("serie:" and the group's key text), with no
// text made for an ASCII key, as nearly every one is.
qint64 idDeSerie(QStringView grupo, QStringView titulo, std::optional<int> ano) {
    quint64 h = 0xcbf29ce484222325ULL;
    bool ascii = true;
    const auto juntar = [&](QStringView t) {
        for (qsizetype i = 0; ascii && i < t.size(); ++i) {
            const char16_t u = t[i].unicode();
            ascii = u < 0x80;
            h ^= u;
            h *= 0x100000001b3ULL;
        }
    };
    juntar(u"serie:");
    juntar(grupo);
    juntar(u"\n");
    juntar(titulo);
    if (ano) {
        char algarismos[16];
        const auto fim = std::to_chars(algarismos, algarismos + sizeof algarismos, *ano).ptr;
        juntar(u"\n");
        for (const char *a = algarismos; a < fim; ++a) {
            h ^= static_cast<unsigned char>(*a);
            h *= 0x100000001b3ULL;
        }
    }
    if (!ascii) {
        return idDeChave(QStringLiteral("serie:") +
                         ChaveGrupoEpisodio{grupo.toString(), titulo.toString(), ano}.texto());
    }
    const qint64 id = qint64(h & quint64(mascara52Series));
    return id == 0 ? 1 : id;
}

// The texts a list keeps, copied into large shared blocks: one allocation
// holds thousands of texts, where each used to take one of its own (with its
// header and the allocator's rounding), and a hundred thousand entries no
// longer scatter the heap. Each text holds a reference to its block, so a
// block lives while any of its texts does: the texts of one list are kept
// and dropped together. Only kept texts come here, after duplicates are
// dropped, so the blocks grow with the distinct entries, never the text.
class BlocosTextos {
public:
    BlocosTextos() = default;
    BlocosTextos(const BlocosTextos &) = delete;
    BlocosTextos &operator=(const BlocosTextos &) = delete;
    ~BlocosTextos() {
        largarReserva();
        for (const Reserva &r : reservas_) {
            if (!r.d || r.restantes == 0) {
                continue;
            }
            // A block left behind may have no text left (episodes dropped
            // at the end): its last reference goes as a text's does, which
            // frees it then.
            if (r.restantes > 1) {
                r.d->ref_.fetchAndSubRelease(int(r.restantes - 1));
            }
            const QString ultima(QStringPrivate(r.d, r.dados, 0));
        }
    }

    QString copia(const QString &t) {
        const qsizetype n = t.size();
        // An empty text stays as it is (null or not); a long one gets its own,
        // no larger than it (the reader's buffer it may sit in can be larger).
        if (n == 0) {
            return t;
        }
        if (n > maiorPartilhado) {
            // A text that views another's characters (a piece of a list read
            // in pieces) owns nothing: it gets characters of its own.
            const bool propria = t.capacity() > 0;
            return !propria || t.capacity() > n + n / 4 ? QString(t.constData(), n) : t;
        }
        if (livre_ < n + 1) {
            largarReserva();
            bloco_ = novoBloco();
            // Taken while the block has no other reference: it never detaches.
            cursor_ = reinterpret_cast<char16_t *>(bloco_.data());
            livre_ = tamanhoBloco;
            // The references of every text the block can hold (each takes two
            // characters at least), and of one more holder of each (a record
            // and a table), taken in one step: a reference taken one text at
            // a time is an atomic step, which also holds up the memory
            // accesses around it, for every text of the list.
            reserva_ = tamanhoBloco;
            bloco_.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(int(reserva_));
        }
        char16_t *const inicio = cursor_;
        std::copy_n(reinterpret_cast<const char16_t *>(t.constData()), n, inicio);
        // Ended by a zero as every text's characters are, for utf16() callers.
        inicio[n] = u'\0';
        cursor_ += n + 1;
        livre_ -= n + 1;
        QTypedArrayData<char16_t> *const d = bloco_.data_ptr().d_ptr();
        if (reserva_ > 0) {
            --reserva_;
        } else {
            d->ref();
        }
        return QString(QStringPrivate(d, inicio, n));
    }

    // A value as a record keeps it, trimmed (none when that leaves nothing),
    // in the blocks.
    // From now on blocks are made a few ahead of their use, their pages
    // asked of `paginas` meanwhile.
    void adiantar(PaginasAdiante *paginas) { paginas_ = paginas; }
    // The blocks made ahead go: no text comes any more.
    void largarAdiante() {
        paginas_ = nullptr;
        adiante_.clear();
    }

    // One more holder of `t`: for a text in a block, a reference the block
    // took ahead, with no atomic step and no touch of the block's count,
    // which lies in a line of its own far from the text.
    QString outra(const QString &t) {
        QTypedArrayData<char16_t> *const d = const_cast<QString::DataPointer &>(t.data_ptr()).d_ptr();
        if (d == nullptr) {
            return t;
        }
        qsizetype *restantes = nullptr;
        if (d == bloco_.data_ptr().d_ptr()) {
            restantes = &reserva_;
        } else if (Reserva *r = reservaDe(d)) {
            restantes = &r->restantes;
        }
        if (!restantes || *restantes == 0) {
            return t;
        }
        --*restantes;
        return QString(QStringPrivate(d, const_cast<char16_t *>(t.data_ptr().data()), t.size()));
    }
    // The same for a value a record keeps trimmed, as aparadoOuNada gives it.
    std::optional<QString> outraAparada(const std::optional<QString> &v) {
        if (!v || v->isEmpty()) {
            return std::nullopt;
        }
        if (!v->front().isSpace() && !v->back().isSpace()) {
            return outra(*v);
        }
        return aparadoOuNada(v);
    }

    std::optional<QString> copiaAparada(const std::optional<QString> &v) {
        if (!v || v->isEmpty()) {
            return std::nullopt;
        }
        if (!v->front().isSpace() && !v->back().isSpace()) {
            return copia(*v);
        }
        const QString t = v->trimmed();
        if (t.isEmpty()) {
            return std::nullopt;
        }
        return copia(t);
    }

private:
    // The references no text took are kept for later holders of the
    // block's texts (`outra`), and go back when this goes: the block's own
    // keeps it alive meanwhile, so giving them back never frees it.
    void largarReserva() {
        if (reserva_ > 0) {
            guardarReserva(Reserva{bloco_.data_ptr().d_ptr(), bloco_.data_ptr().data(), reserva_});
            reserva_ = 0;
        }
    }

    struct Reserva {
        QTypedArrayData<char16_t> *d = nullptr;
        char16_t *dados = nullptr;
        qsizetype restantes = 0;
    };
    static std::size_t lugarDe(const QTypedArrayData<char16_t> *d, std::size_t mascara) {
        return std::size_t(misturar(quint64(quintptr(d)))) & mascara;
    }
    Reserva *reservaDe(const QTypedArrayData<char16_t> *d) {
        if (reservas_.empty()) {
            return nullptr;
        }
        const std::size_t mascara = reservas_.size() - 1;
        for (std::size_t i = lugarDe(d, mascara); reservas_[i].d; i = (i + 1) & mascara) {
            if (reservas_[i].d == d) {
                return &reservas_[i];
            }
        }
        return nullptr;
    }
    void guardarReserva(const Reserva &nova) {
        if (2 * (usadas_ + 1) > reservas_.size()) {
            std::vector<Reserva> antigas(std::max<std::size_t>(64, 2 * reservas_.size()));
            antigas.swap(reservas_);
            usadas_ = 0;
            for (const Reserva &r : antigas) {
                if (r.d) {
                    guardarReserva(r);
                }
            }
        }
        const std::size_t mascara = reservas_.size() - 1;
        std::size_t i = lugarDe(nova.d, mascara);
        while (reservas_[i].d) {
            i = (i + 1) & mascara;
        }
        reservas_[i] = nova;
        ++usadas_;
    }

    QString novoBloco() {
        if (!paginas_) {
            return QString(tamanhoBloco, Qt::Uninitialized);
        }
        // Made four at a time, when one is left: one ask of the pages for
        // every four blocks.
        if (adiante_.size() <= 1) {
            for (int k = 0; k < 4; ++k) {
                adiante_.emplace_back(tamanhoBloco, Qt::Uninitialized);
                paginas_->pedir(adiante_.back().constData(), std::size_t(tamanhoBloco) * sizeof(QChar));
            }
        }
        QString b = std::move(adiante_.front());
        adiante_.pop_front();
        return b;
    }

    static constexpr qsizetype tamanhoBloco = 32 * 1024;
    static constexpr qsizetype maiorPartilhado = 1024;
    PaginasAdiante *paginas_ = nullptr;
    std::deque<QString> adiante_;
    QString bloco_;
    qsizetype reserva_ = 0;
    // The blocks left behind with references still taken ahead, by where
    // their counts are (open addressing, null for a free place).
    std::vector<Reserva> reservas_;
    std::size_t usadas_ = 0;
    char16_t *cursor_ = nullptr;
    qsizetype livre_ = 0;
};

// The group titles of a list read in pieces, one shared text each, and the
// category each kind made of it. An entry's group is found with the hash its
// reading thread worked out, and its category comes with it: no text is
// hashed, and no second table is looked up, on the building thread. Bounded as
// the reader's shared texts are: past `limite` groups, none is found.
class GruposLista {
public:
    struct Grupo {
        QString texto;
        TextoReservado categorias[3]; // by M3UKind, null until that kind asks
        std::size_t hash = 0;
    };

    // The group of a non-empty `valor` whose seeded hash is `hash`; valid
    // until the next call.
    Grupo *grupo(QStringView valor, std::size_t hash) {
        const qsizetype k = indice(valor, hash);
        return k < 0 ? nullptr : &grupos_[std::size_t(k)];
    }
    Grupo &operator[](qsizetype k) { return grupos_[std::size_t(k)]; }
    // The same by its place, which stays; -1 for none.
    qsizetype indice(QStringView valor, std::size_t hash) {
        std::size_t mascara = lugares_.size() - 1;
        std::size_t i = hash & mascara;
        if (!lugares_.empty()) {
            for (; lugares_[i] != 0; i = (i + 1) & mascara) {
                Grupo &g = grupos_[lugares_[i] - 1];
                if (g.hash == hash && QStringView(g.texto) == valor) {
                    return qsizetype(lugares_[i] - 1);
                }
            }
        }
        if (grupos_.size() >= limite) {
            return -1;
        }
        if (2 * (grupos_.size() + 1) > lugares_.size()) {
            lugares_.assign(std::max<std::size_t>(64, 2 * lugares_.size()), 0);
            mascara = lugares_.size() - 1;
            for (std::size_t k = 0; k < grupos_.size(); ++k) {
                std::size_t j = grupos_[k].hash & mascara;
                while (lugares_[j] != 0) {
                    j = (j + 1) & mascara;
                }
                lugares_[j] = quint32(k + 1);
            }
            for (i = hash & mascara; lugares_[i] != 0; i = (i + 1) & mascara) {
            }
        }
        grupos_.push_back(Grupo{valor.toString(), {}, hash});
        lugares_[i] = quint32(grupos_.size());
        return qsizetype(grupos_.size()) - 1;
    }

private:
    static constexpr std::size_t limite = 65'536;
    std::vector<Grupo> grupos_;
    // 0 for a free place, else a group's index + 1.
    std::vector<quint32> lugares_;
};

// Values kept in reading order, in blocks, each block let go as soon as every
// value in it was let go (`largar`): what is made from them can grow while
// they go, and the two are never held whole together.
template <typename T> class ListaEmBlocos {
public:
    qsizetype size() const { return n_; }
    T &operator[](qsizetype k) { return blocos_[std::size_t(k >> bits)].valores[std::size_t(k & mascara)]; }
    void push_back(T &&v) {
        if ((n_ & mascara) == 0) {
            blocos_.push_back(Bloco{std::make_unique<T[]>(porBloco), 0});
        }
        Bloco &b = blocos_.back();
        b.valores[std::size_t(n_ & mascara)] = std::move(v);
        ++b.vivos;
        ++n_;
    }
    void largar(qsizetype k) {
        Bloco &b = blocos_[std::size_t(k >> bits)];
        if (--b.vivos == 0) {
            b.valores.reset();
        }
    }

private:
    // Small enough to come from, and go back to, the heap the records take
    // their room from.
    static constexpr int bits = 10;
    static constexpr qsizetype porBloco = qsizetype(1) << bits, mascara = porBloco - 1;
    struct Bloco {
        std::unique_ptr<T[]> valores;
        qsizetype vivos = 0;
    };
    std::vector<Bloco> blocos_;
    qsizetype n_ = 0;
};

// What a reading thread works out of an entry beside the entry itself, so
// that the building thread does not: the id and extension of its address, and
// the seeded hash of its group title (when it has a non-empty one), and an
// episode's series id.
struct LidosDaEntrada {
    IdEExtensaoLidos endereco;
    std::size_t hashGrupo = 0;
    qint64 idSerie = 0; // an episode's: idDeSerie of its group's key
    // The group title's place among the ones its reader met, + 1 (0: none):
    // the building thread finds a title once per reader, then by this.
    quint32 grupoLeitor = 0;
};

} // namespace

QString descodificarTextoLista(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) {
        const bool temUtf8Valido = std::any_of(texto.cbegin(), texto.cend(), [](QChar c) {
            return c.unicode() >= 0x80 && c.unicode() != 0xFFFD && c.unicode() != 0xFEFF;
        });
        if (!temUtf8Valido) {
            texto = QString::fromLatin1(bytes);
        }
    }
    if (texto.startsWith(QChar(0xFEFF))) {
        texto.remove(0, 1);
    }
    return texto;
}

namespace {

// A kind's id table kept in its address table: the id of a stream is the one
// `TabelaIds` gives its key, and the key of an id already taken is made again
// from that id's address only when another address lands on the id. No key
// text is built for the common entry. The id's place in the table is taken
// at once, in the same look-up, and the caller puts the address there; none
// for an address already there.
template <typename V> struct LugarEndereco {
    qint64 id = 0;
    V *lugar = nullptr;
};
template <typename V>
std::optional<LugarEndereco<V>> lugarLivre(TabelaIdsM3u<V> &enderecos, const QString &url, qint64 id) {
    constexpr qint64 mascara52 = (qint64(1) << 52) - 1;
    std::optional<QString> chave;
    while (true) {
        bool novo = false;
        V &lugar = enderecos.lugar(id, novo);
        if (novo) {
            return LugarEndereco<V>{id, &lugar};
        }
        if (!chave) {
            chave = chaveStream(url);
        }
        if (chaveStream(enderecoDe(lugar)) == *chave) {
            return std::nullopt;
        }
        id = (id + 1) & mascara52;
    }
}
std::optional<LugarEndereco<QString>> lugarLivre(TabelaIdsM3u<QString> &enderecos, const QString &url) {
    return lugarLivre(enderecos, url, idDeStream(url));
}

// Builds the list entry by entry as the reader hands them over, dropping
// duplicates as they come, so what is kept is bounded by the distinct entries.
class ConstrutorListaM3u {
public:
    ConstrutorListaM3u(qint64 limiteEntradas, qint64 &textoLido)
        : limiteEntradas_(limiteEntradas), textoLido_(textoLido) {}

    // With `lidos`, what the reading thread worked out of the entry: the
    // address's id and extension as idEExtensaoLidos read them (for an episode
    // or a channel only the id), and its group title's hash.
    // `leitor` is the number of the reader that read it, when it is one of
    // a list read in pieces.
    void receber(ParsedItem &&item, const LidosDaEntrada *lidos = nullptr, int leitor = -1) {
        GruposLista::Grupo *grupo = nullptr;
        if (gruposComoVistas_ && item.entrada.groupTitle) {
            std::optional<QString> &titulo = item.entrada.groupTitle;
            if (lidos && !titulo->isEmpty()) {
                grupo = lidos->grupoLeitor != 0 && leitor >= 0 && leitor < maisLeitores
                            ? grupoDoLeitor(leitor, lidos->grupoLeitor, *titulo, lidos->hashGrupo)
                            : gruposTitulos_.grupo(*titulo, lidos->hashGrupo);
            }
            // A group title found stays a view in the entry: the group's
            // text is handed on beside it. The entry is let go on the thread
            // that read it, which must not touch this thread's texts' counts.
            if (!grupo) {
                *titulo = titulosGrupos_.texto(*titulo);
            }
        }
        const IdEExtensaoLidos *endereco = lidos ? &lidos->endereco : nullptr;
        switch (item.tipo) {
        case M3UKind::live: canal(std::move(item), endereco, grupo); break;
        case M3UKind::movie: filme(std::move(item), endereco, grupo); break;
        case M3UKind::episode:
            episodio(std::move(item), endereco, lidos ? lidos->idSerie : 0, grupo ? &grupo->texto : nullptr);
            break;
        }
    }

    ListaM3u concluir(const std::optional<QString> &urlGuia);

    // Readers beyond these have their titles found by their characters.
    static constexpr int maisLeitores = 16;

    // An entry to come whose address id is known: its table's place is
    // fetched while the entries before it are built.
    void antever(const ParsedItem &item, const LidosDaEntrada &lidos) const {
        const M3UKind tipo = item.tipo;
        // The texts copied from the entry were written on the core of the
        // thread that read it.
        anteverLinha(item.entrada.nome.constData());
        anteverLinha(item.entrada.url.constData());
        // The logo lies lines ahead of the name in the entry's text; a
        // channel's guide id further still.
        if (item.entrada.tvgLogo && !item.entrada.tvgLogo->isEmpty()) {
            anteverLinha(item.entrada.tvgLogo->constData());
        }
        if (tipo == M3UKind::live && item.entrada.tvgId && !item.entrada.tvgId->isEmpty()) {
            anteverLinha(item.entrada.tvgId->constData());
        }
        if (tipo == M3UKind::live) {
            lista_.urlPorCanal.antever(lidos.endereco.id);
        } else if (tipo == M3UKind::movie) {
            lista_.entradasFilmes.antever(lidos.endereco.id);
        } else if (lidos.idSerie != 0) {
            indiceGrupo_.antever(lidos.idSerie);
        }
    }
    // The same nearer to its turn, once the place fetched ahead came in: the
    // group an episode joins, whose key and numbers its building reads.
    void anteverGrupo(M3UKind tipo, const LidosDaEntrada &lidos) const {
        if (tipo != M3UKind::episode || lidos.idSerie == 0) {
            return;
        }
        if (const qsizetype *i = indiceGrupo_.procurar(lidos.idSerie)) {
            const char *const g = reinterpret_cast<const char *>(grupos_.constData() + *i);
            anteverLinha(g);
            anteverLinha(g + 64);
            anteverLinha(g + sizeof(Grupo) - 1);
        }
    }

    // For a list read in pieces: group titles come as views into a piece,
    // each made one shared text here. Texts the readers shared would have
    // their counts of users changed by two threads at once for every entry.
    void gruposComoVistas() { gruposComoVistas_ = true; }

    // Room for the whole list from what the first `lido` share of the text
    // held, so the records never move while the lists grow. A list whose start
    // promises more than any real one gets no room ahead.
    void prever(double lido) {
        if (previsto_ || lido <= 0) {
            return;
        }
        previsto_ = true;
        const auto total = [&](qsizetype n) { return qsizetype(double(n) / std::min(lido, 1.0) * 1.1) + 16; };
        const qsizetype canais = total(lista_.canais.size()), filmes = total(lista_.filmes.size());
        if (canais + filmes > std::min<qint64>(limiteEntradas_, 400'000)) {
            return;
        }
        lista_.canais.reserve(canais);
        lista_.urlPorCanal.reserve(canais);
        lista_.filmes.reserve(filmes);
        lista_.entradasFilmes.reserve(filmes);
        // A list this large takes thousands of fresh pages for what it keeps.
        paginas_.emplace();
        textos_.adiantar(&*paginas_);
        adiantarCanais();
        adiantarFilmes();
    }

private:
    // The pages just past the records and table entries written so far.
    // A list reserved and then only appended to has its room from its first
    // record on.
    template <typename T> void adiantar(const QList<T> &lista, const char *&ate) {
        paginas_->avancar(lista.constData() + lista.size(), lista.constData() + lista.capacity(), ate);
    }
    template <typename V> void adiantar(const TabelaIdsM3u<V> &tabela, const char *&ate) {
        const auto [de, ate_] = tabela.livre();
        if (de) {
            paginas_->avancar(de, ate_, ate);
        }
    }
    void adiantarCanais() {
        if (paginas_) {
            adiantar(lista_.canais, adiante_.canais);
            adiantar(lista_.urlPorCanal, adiante_.urlPorCanal);
        }
    }
    void adiantarFilmes() {
        if (paginas_) {
            adiantar(lista_.filmes, adiante_.filmes);
            adiantar(lista_.entradasFilmes, adiante_.entradasFilmes);
        }
    }

    // The group of the title a reader met as its `local`-th (from 1), found
    // by its characters only the first time.
    GruposLista::Grupo *grupoDoLeitor(int leitor, quint32 local, QStringView titulo, std::size_t hash) {
        if (gruposPorLeitor_.size() <= std::size_t(leitor)) {
            gruposPorLeitor_.resize(std::size_t(leitor) + 1);
        }
        std::vector<quint32> &deste = gruposPorLeitor_[std::size_t(leitor)];
        if (deste.size() < local) {
            deste.resize(std::max<std::size_t>(local, 2 * deste.size()), 0);
        }
        quint32 &g = deste[local - 1];
        if (g == 0) {
            const qsizetype k = gruposTitulos_.indice(titulo, hash);
            if (k < 0) {
                return nullptr;
            }
            g = quint32(k + 1);
        }
        return &gruposTitulos_[g - 1];
    }

    void contar() {
        if (++entradas_ > limiteEntradas_) {
            const qint64 mb = (textoLido_ + 1'048'575) / 1'048'576;
            throw XtreamException(QStringLiteral("a lista M3U é grande demais (mais de ") +
                                      QString::number(limiteEntradas_) + QStringLiteral(" entradas)"),
                                  {.origem = OrigemFalha::listaM3u, .numero = mb, .motivo = MotivoFalha::listaGrande});
        }
    }

    void canal(ParsedItem &&item, const IdEExtensaoLidos *lidos, GruposLista::Grupo *grupo) {
        const auto lugar = lidos ? lugarLivre(lista_.urlPorCanal, item.entrada.url, lidos->id)
                                 : lugarLivre(lista_.urlPorCanal, item.entrada.url);
        if (!lugar) {
            return;
        }
        contar();
        const M3UEntry &e = item.entrada;
        // Only what the record and the address table keep is copied, each
        // text once and straight to where it stays.
        *lugar->lugar = textos_.copia(e.url);
        CanalListagem &c = lista_.canais.emplaceBack();
        c.streamId = lugar->id;
        c.nome = textos_.copia(e.nome);
        c.idCategoria = grupo ? catCanais_.categoria(grupo->texto, grupo->categorias[int(M3UKind::live)])
                              : catCanais_.categoria(e.groupTitle);
        c.icone = textos_.copiaAparada(e.tvgLogo);
        c.epgId = textos_.copiaAparada(e.tvgId);
        adiantarCanais();
    }

    void filme(ParsedItem &&item, const IdEExtensaoLidos *lidos, GruposLista::Grupo *grupo) {
        // The address is read once for its id and its extension.
        IdEExtensao endereco;
        if (!lidos) {
            endereco = idEExtensao(item.entrada.url, extensoes_);
        } else {
            endereco.id = lidos->id;
            if (lidos->tamanho >= 0) {
                endereco.extensao = extensoes_.texto(QStringView(lidos->extensao, lidos->tamanho));
            }
        }
        const auto lugar = lugarLivre(lista_.entradasFilmes, item.entrada.url, endereco.id);
        if (!lugar) {
            return;
        }
        contar();
        M3UEntry &e = item.entrada;
        // A film's ids and names beyond its own are never asked for.
        e.nome = textos_.copia(e.nome);
        e.url = textos_.copia(e.url);
        if (e.tvgLogo) {
            *e.tvgLogo = textos_.copia(*e.tvgLogo);
        }
        FilmeListagem &f = lista_.filmes.emplaceBack();
        f.streamId = lugar->id;
        f.nome = textos_.outra(e.nome);
        f.idCategoria = grupo ? catFilmes_.categoria(grupo->texto, grupo->categorias[int(M3UKind::movie)])
                              : catFilmes_.categoria(e.groupTitle);
        f.extensao = endereco.extensao ? std::move(*endereco.extensao) : QStringLiteral("mp4");
        f.icone = textos_.outraAparada(e.tvgLogo);
        *lugar->lugar = FilmeM3u{std::move(e.nome), std::move(e.tvgLogo), std::move(e.url)};
        adiantarFilmes();
    }

    // Episodes gather by group title, normalised title and year, in order of
    // first appearance. Within a group the first item of each season and
    // episode is the one a stable sort would keep; later ones go at once.
    void episodio(ParsedItem &&item, const IdEExtensaoLidos *lidos, qint64 idSerie, const QString *textoGrupo) {
        const qsizetype grupo = grupoDe(item, idSerie, textoGrupo);
        Grupo &g = grupos_[grupo];
        const int temporada = item.temporada.value_or(0), numero = item.episodio.value_or(0);
        // Most groups hold a few episodes: looking through their numbers,
        // kept in the group, is cheaper than a look-up in the set, which
        // holds the larger groups' numbers.
        const qint32 numeros = qint32(chaveTomado(0, temporada, numero));
        if (g.tamanho < procuraDireta) {
            if (std::find(g.numeros.begin(), g.numeros.begin() + g.tamanho, numeros) !=
                g.numeros.begin() + g.tamanho) {
                return;
            }
        } else {
            // Taken in the same look-up that finds it free.
            const qsizetype antes = tomados_.size();
            tomados_.insert(chaveTomado(grupo, temporada, numero));
            if (tomados_.size() == antes) {
                return;
            }
        }
        contar();
        const M3UEntry &e = item.entrada;
        // The address's id, when it was read, waits in the episode's id.
        episodiosLidos_.push_back(EpisodioLido{
            EpisodioM3u{lidos ? lidos->id : 0, textos_.copia(e.nome), textos_.copia(e.url),
                        e.tvgLogo ? std::optional<QString>(textos_.copia(*e.tvgLogo)) : std::nullopt,
                        item.temporada, item.episodio},
            e.tvgLogo && !e.tvgLogo->isEmpty() && !e.tvgLogo->front().isSpace() && !e.tvgLogo->back().isSpace()});
        // The series is named by the title of the episode sorting first: the
        // lowest season and episode (no two kept share both).
        if (g.tamanho == 0 || std::pair(temporada, numero) < std::pair(g.temporadaTitulo, g.episodioTitulo)) {
            g.titulo = std::move(item.titulo);
            g.temporadaTitulo = temporada;
            g.episodioTitulo = numero;
        }
        grupoDoEpisodio_.push_back(qint32(grupo));
        if (g.tamanho < procuraDireta) {
            g.numeros[std::size_t(g.tamanho)] = numeros;
        }
        ++g.tamanho;
        ++episodios_;
        if (g.tamanho == procuraDireta) {
            for (const qint32 n : g.numeros) {
                tomados_.insert(chaveTomado(grupo, 0, 0) + n);
            }
        }
    }

    static constexpr qsizetype procuraDireta = 8;
    // The reader's seasons have at most two digits and its episodes three.
    static qint64 chaveTomado(qsizetype grupo, int temporada, int numero) {
        return (qint64(grupo) * 1000 + temporada) * 1000 + numero;
    }

    // Each table is looked up once: a new key's place is taken in the same
    // look-up that finds it missing. With `idLido`, the series' id its reading
    // thread worked out, the group is found by that id alone. `textoGrupo`,
    // when given, is the shared text of the entry's group title.
    qsizetype grupoDe(ParsedItem &item, qint64 idLido, const QString *textoGrupo) {
        static const QString semGrupo;
        const QString &grupoTexto = textoGrupo                ? *textoGrupo
                                    : item.entrada.groupTitle ? *item.entrada.groupTitle
                                                              : semGrupo;
        GrupoLembrado *lembrado = nullptr;
        LugarEpisodio lugar;
        qint64 idSerie = idLido;
        if (idSerie == 0) {
            lugar = {LugarTexto(grupoTexto), LugarTexto(item.titulo), item.ano.value_or(-1),
                     item.ano.has_value()};
            bool novo = false;
            lembrado = porLugar(grupoPorLugar_, lugar, lugar.hash(), novo);
            if (lembrado && !novo) {
                return lembrado->grupo;
            }
            idSerie = idDeSerie(grupoTexto, item.tituloNormal, item.ano);
        }
        // The groups by their series' id; two keys on one id move up by one,
        // their texts compared.
        qsizetype grupo = 0;
        for (qint64 h = idSerie;; ++h) {
            bool criado = false;
            qsizetype &indice = indiceGrupo_.lugar(h, criado);
            if (criado) {
                indice = grupos_.size();
                // Taken over, not copied: the text is its reader's, and a
                // reference more would be a step on a count another core
                // holds, with one more back when that reader lets the entry go.
                grupos_.append(
                    Grupo{ChaveGrupoEpisodio{grupoTexto, std::move(item.tituloNormal), item.ano}, idSerie});
            } else if (!grupos_[indice].chave.igual(grupoTexto, item.tituloNormal, item.ano)) {
                continue;
            }
            grupo = indice;
            break;
        }
        if (lembrado) {
            // Its texts keep the key's characters where they are.
            *lembrado = GrupoLembrado{lugar, grupoTexto, item.titulo, grupo};
        }
        return grupo;
    }

    // An episode while its series gathers. Every episode kept is in one
    // list, in reading order, with its group's number beside it in
    // grupoDoEpisodio_, so that a group of a few episodes costs no list of its
    // own, grown an episode at a time.
    struct EpisodioLido {
        EpisodioM3u episodio;
        // Its cover is there and has nothing to trim: the series that takes
        // it need not read its characters again, long gone from the cache
        // when the series are made.
        bool capaLimpa = false;
    };
    struct Grupo {
        ChaveGrupoEpisodio chave;
        qint64 idSerie = 0; // idDeSerie of the key
        qsizetype tamanho = 0;
        // The season and episode of its first `procuraDireta` episodes
        // (chaveTomado of group 0): found here, next to the key, where the
        // episodes themselves lie apart from each other.
        std::array<qint32, procuraDireta> numeros{};
        // The title that names the series, and its episode's numbers.
        QString titulo;
        int temporadaTitulo = 0, episodioTitulo = 0;
    };
    // An episode's group found by where its group title and title are.
    struct LugarEpisodio {
        LugarTexto grupo, titulo;
        int ano = -1;
        bool temAno = false;
        bool operator==(const LugarEpisodio &) const = default;
        quint64 hash() const {
            return misturar(hashLugar(grupo) ^ (hashLugar(titulo) << 1) ^
                            (quint64(quint32(ano)) << 1 | temAno));
        }
    };
    struct GrupoLembrado {
        LugarEpisodio lugar;
        QString grupoTexto, titulo; // keep the key's characters where they are
        qsizetype grupo = 0;
    };

    qint64 limiteEntradas_;
    const qint64 &textoLido_;
    // Once room was made for a large list: its pages asked for ahead of use.
    std::optional<PaginasAdiante> paginas_;
    struct {
        const char *canais = nullptr, *urlPorCanal = nullptr, *filmes = nullptr, *entradasFilmes = nullptr;
    } adiante_;
    bool gruposComoVistas_ = false;
    qint64 entradas_ = 0;
    bool previsto_ = false;
    ListaM3u lista_;
    RegistoCategorias catCanais_, catFilmes_, catSeries_;
    TextosPartilhadosM3u extensoes_;
    TextosPartilhadosM3u titulosGrupos_;
    GruposLista gruposTitulos_;
    // By reader, the place + 1 in gruposTitulos_ of each title it met (0:
    // not yet found).
    std::vector<std::vector<quint32>> gruposPorLeitor_;
    BlocosTextos textos_;
    TabelaIdsM3u<qsizetype> indiceGrupo_;
    TabelaIdsM3u<GrupoLembrado> grupoPorLugar_;
    QList<Grupo> grupos_;
    ListaEmBlocos<EpisodioLido> episodiosLidos_;
    // Each kept episode's group, in reading order.
    std::vector<qint32> grupoDoEpisodio_;
    // Group, season and episode of every episode kept in a group of at least
    // `procuraDireta` episodes.
    QSet<qint64> tomados_;
    qsizetype episodios_ = 0;
};

ListaM3u ConstrutorListaM3u::concluir(const std::optional<QString> &urlGuia) {
    lista_.urlGuia = urlGuia;
    tomados_ = {};
    indiceGrupo_ = {};
    grupoPorLugar_ = {};
    // The blocks made ahead for texts go back to the heap first, which gives
    // their room to what is made below.
    textos_.largarAdiante();
    lista_.series.reserve(grupos_.size());
    lista_.gruposSeries.reserve(grupos_.size());
    lista_.urlPorEpisodio.reserve(episodios_);
    if (paginas_) {
        // Each filled once from its start, while the episodes are ordered.
        const auto pedir = [&](std::pair<const void *, const void *> r) {
            paginas_->pedir(r.first, std::size_t(static_cast<const char *>(r.second) -
                                                 static_cast<const char *>(r.first)));
        };
        pedir({lista_.series.constData(), lista_.series.constData() + lista_.series.capacity()});
        pedir(lista_.gruposSeries.livre());
        pedir(lista_.urlPorEpisodio.livre());
    }
    // The series' id table as `TabelaIds` keeps it, by the groups' own keys:
    // their texts are made only when two land on one id.
    TabelaIdsM3u<const ChaveGrupoEpisodio *> idsSeries;
    idsSeries.reserve(grupos_.size());
    const auto registarSerie = [&](const ChaveGrupoEpisodio &chave, qint64 idChave) -> std::optional<qint64> {
        for (qint64 id = idChave;; id = (id + 1) & mascara52Series) {
            bool novo = false;
            const ChaveGrupoEpisodio *&lugar = idsSeries.lugar(id, novo);
            if (novo) {
                lugar = &chave;
                return id;
            }
            if (lugar->texto() == chave.texto()) {
                return std::nullopt;
            }
        }
    };
    // Every group's episodes side by side, each group's in reading order (the
    // order its chain holds), from one pass in reading order: the groups ahead
    // are known without following their chains, one episode after another
    // wherever each is, so their episodes are fetched while the group before
    // them is made.
    std::vector<qint32> inicioGrupo(std::size_t(grupos_.size()) + 1, 0);
    for (qsizetype i = 0; i < grupos_.size(); ++i) {
        inicioGrupo[std::size_t(i) + 1] = inicioGrupo[std::size_t(i)] + qint32(grupos_[i].tamanho);
    }
    std::vector<qint32> porGrupo(grupoDoEpisodio_.size());
    {
        std::vector<qint32> proximo(inicioGrupo.begin(), inicioGrupo.end() - 1);
        for (std::size_t k = 0; k < grupoDoEpisodio_.size(); ++k) {
            porGrupo[std::size_t(proximo[std::size_t(grupoDoEpisodio_[k])]++)] = qint32(k);
        }
    }
    grupoDoEpisodio_ = {};
    constexpr qsizetype gruposAdiante = 2;
    // A group's episodes by their places in the list, sorted.
    std::vector<qsizetype> ordem;
    for (qsizetype gi = 0; gi < grupos_.size(); ++gi) {
        Grupo &g = grupos_[gi];
        // The last group's episodes went to its series, or nowhere.
        for (const qsizetype k : ordem) {
            episodiosLidos_.largar(k);
        }
        // The next group's episodes were fetched a group ago: the places
        // their addresses take in the address table come in meanwhile.
        if (gi + 1 < grupos_.size()) {
            for (qint32 j = inicioGrupo[std::size_t(gi) + 1]; j < inicioGrupo[std::size_t(gi) + 2]; ++j) {
                if (const qint64 id = episodiosLidos_[porGrupo[std::size_t(j)]].episodio.id; id != 0) {
                    lista_.urlPorEpisodio.antever(id);
                }
            }
        }
        if (gi + gruposAdiante < grupos_.size()) {
            const std::size_t adiante = std::size_t(gi + gruposAdiante);
            // The places its series takes in both id tables (the same id
            // unless two keys meet on it), and the count of its title, which
            // its records take a reference to.
            Grupo &ga = grupos_[qsizetype(adiante)];
            idsSeries.antever(ga.idSerie);
            lista_.gruposSeries.antever(ga.idSerie);
            if (const auto *d = ga.titulo.data_ptr().d_ptr()) {
                anteverLinha(d, true);
            }
            for (qint32 j = inicioGrupo[adiante]; j < inicioGrupo[adiante + 1]; ++j) {
                const char *const e =
                    reinterpret_cast<const char *>(&episodiosLidos_[porGrupo[std::size_t(j)]]);
                __builtin_prefetch(e);
                __builtin_prefetch(e + 64);
                __builtin_prefetch(e + sizeof(EpisodioLido) - 1);
            }
        }
        ordem.assign(porGrupo.begin() + inicioGrupo[std::size_t(gi)],
                     porGrupo.begin() + inicioGrupo[std::size_t(gi) + 1]);
        const auto antes = [&](qsizetype ka, qsizetype kb) {
            const EpisodioM3u &a = episodiosLidos_[ka].episodio;
            const EpisodioM3u &b = episodiosLidos_[kb].episodio;
            const int ta = a.temporada.value_or(0), tb = b.temporada.value_or(0);
            if (ta != tb) {
                return ta < tb;
            }
            return a.episodio.value_or(0) < b.episodio.value_or(0);
        };
        // Most series hold a few episodes: sorted in place, stable, with no
        // buffer to allocate as the library's stable sort does.
        if (ordem.size() <= 32) {
            for (std::size_t i = 1; i < ordem.size(); ++i) {
                const qsizetype movido = ordem[i];
                std::size_t j = i;
                for (; j > 0 && antes(movido, ordem[j - 1]); --j) {
                    ordem[j] = ordem[j - 1];
                }
                ordem[j] = movido;
            }
        } else {
            std::stable_sort(ordem.begin(), ordem.end(), antes);
        }
        const auto idSerie = registarSerie(g.chave, g.idSerie);
        if (!idSerie) {
            continue;
        }
        // Every item of a group has the group's year and group title. Name and
        // cover come from every item, the ones dropped below too.
        const std::optional<int> ano = g.chave.ano;
        std::optional<QString> capa;
        for (const qsizetype k : ordem) {
            const EpisodioLido &lido = episodiosLidos_[k];
            if (lido.capaLimpa) {
                capa = textos_.outra(*lido.episodio.capa);
                break;
            }
            if ((capa = textos_.outraAparada(lido.episodio.capa))) {
                break;
            }
        }
        QString nome = std::move(g.titulo);
        // An episode whose address came before is dropped; the rest get ids,
        // in a list of their own size.
        QList<EpisodioM3u> guardados;
        for (const qsizetype k : ordem) {
            EpisodioM3u &e = episodiosLidos_[k].episodio;
            const auto lugar = e.id != 0 ? lugarLivre(lista_.urlPorEpisodio, e.url, e.id)
                                         : lugarLivre(lista_.urlPorEpisodio, e.url);
            if (!lugar) {
                continue;
            }
            *lugar->lugar = textos_.outra(e.url);
            e.id = lugar->id;
            if (guardados.isEmpty()) {
                guardados.reserve(qsizetype(ordem.size()));
            }
            guardados.append(std::move(e));
        }
        if (guardados.isEmpty()) {
            continue;
        }
        if (guardados.size() < qsizetype(ordem.size())) {
            guardados.squeeze();
        }
        if (ano) {
            nome += QStringLiteral(" (") + QString::number(*ano) + u')';
        }
        SerieListagem &s = lista_.series.emplaceBack();
        s.seriesId = *idSerie;
        s.nome = nome;
        s.idCategoria = catSeries_.categoria(g.chave.grupo);
        if (capa) {
            s.capa = textos_.outra(*capa);
        }
        s.ano = ano;
        bool novo = false;
        lista_.gruposSeries.lugar(*idSerie, novo) =
            SerieM3u{std::move(nome), std::move(capa), std::move(guardados)};
    }
    // Each key holds a title its reader made, whose count lies in a line that
    // reader's core wrote last: the counts ahead are fetched while the
    // groups before them go.
    {
        Grupo *const g = grupos_.data();
        const qsizetype n = grupos_.size();
        constexpr qsizetype adiante = 8;
        for (qsizetype k = 0; k < n; ++k) {
            if (k + adiante < n) {
                if (const auto *d = g[k + adiante].chave.titulo.data_ptr().d_ptr()) {
                    anteverLinha(d, true);
                }
            }
            g[k].chave.titulo = QString();
        }
    }
    grupos_.clear();
    episodiosLidos_ = {};
    lista_.categoriasCanais = std::move(catCanais_.lista);
    lista_.categoriasFilmes = std::move(catFilmes_.lista);
    lista_.categoriasSeries = std::move(catSeries_.lista);
    return std::move(lista_);
}

// Malformed UTF-8 in a list with no valid UTF-8 beyond ASCII: a Latin-1 list,
// known only at its end, and read once more as such.
struct ListaEmLatin1 {};

constexpr qsizetype passoTexto = 64 * 1024;
constexpr qsizetype passoInflacao = 16 * 1024;
// How much of the list is read before room is made for the rest.
constexpr qsizetype passoPrevisao = 512 * 1024;

ListaM3u converter(const QByteArray &bytes, qint64 limite, qint64 limiteEntradas, bool latin1) {
    qint64 textoLido = 0;
    ConstrutorListaM3u construtor(limiteEntradas, textoLido);
    LeitorPlaylistM3u leitor([&](ParsedItem &&item) { construtor.receber(std::move(item)); }, false);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decodificado;
    bool utf8Valido = false;
    bool inicio = true;
    auto texto = [&](QByteArrayView pedaco) {
        textoLido += pedaco.size();
        if (latin1) {
            if (inicio && pedaco.startsWith("\xEF\xBB\xBF")) {
                pedaco = pedaco.sliced(3);
            }
            inicio = false;
            leitor.alimentar(QString::fromLatin1(pedaco));
            return;
        }
        // One buffer for every piece: a fresh one each time costs fresh pages.
        const qsizetype preciso = utf8.requiredSpace(pedaco.size());
        if (decodificado.size() < preciso) {
            decodificado.resize(preciso);
        }
        QChar *const inicioTexto = decodificado.data();
        const QStringView t(inicioTexto, utf8.appendToBuffer(inicioTexto, pedaco) - inicioTexto);
        if (!utf8Valido) {
            utf8Valido = std::any_of(t.cbegin(), t.cend(), [](QChar c) {
                return c.unicode() >= 0x80 && c.unicode() != 0xFFFD && c.unicode() != 0xFEFF;
            });
        }
        leitor.alimentar(t);
    };
    try {
        if (pareceGzip(bytes)) {
            InflacaoGzip inflacao(limite);
            try {
                inflarAosPassos(inflacao, bytes, passoInflacao, [&](const QByteArray &inflado, qsizetype lidos) {
                    texto(inflado);
                    if (lidos >= passoPrevisao) {
                        construtor.prever(double(lidos) / double(bytes.size()));
                    }
                });
            } catch (const ErroGzipLimite &) {
                lancarListaGrandeDemais(limite);
            }
            inflacao.concluir();
        } else {
            for (qsizetype de = 0; de < bytes.size(); de += passoTexto) {
                texto(QByteArrayView(bytes).sliced(de, std::min(passoTexto, bytes.size() - de)));
                if (de + passoTexto >= passoPrevisao) {
                    construtor.prever(double(de + passoTexto) / double(bytes.size()));
                }
            }
        }
        leitor.concluir();
    } catch (const M3UFormatException &) {
        lancarNaoEhM3u();
    }
    if (!latin1 && utf8.hasError() && !utf8Valido) {
        throw ListaEmLatin1{};
    }
    return construtor.concluir(leitor.urlGuia());
}

// ---- a plain text list read in pieces ----
//
// Reading the text (decoding, lines, attributes, classification) takes about
// a third of a large list's conversion and needs nothing from the rest of the
// list: a plain UTF-8 list is cut into pieces that idle threads of the pool
// read, while the calling thread builds the list from the pieces in their
// order. A piece starts at an entry line, which replaces any entry left open
// before it, and after the header line, so each piece reads alone as it reads
// within the whole text. The entries' texts view the piece's text until the
// builder copies what it keeps. Only a few pieces ahead of the building are
// read, so memory stays bounded by the entries kept, never by the text.
// Whatever is not plain (a bad header, Latin-1 text, the entry limit reached)
// is left to reading the list whole, which meets it where it is.

// Whether the text holds a character beyond ASCII that is not U+FFFD or
// U+FEFF: eight at a time, since most pieces of most lists hold none.
bool temUtf8Valido(const QChar *inicio, const QChar *fim) {
    const auto valido = [](QChar c) {
        return c.unicode() >= 0x80 && c.unicode() != 0xFFFD && c.unicode() != 0xFEFF;
    };
    const QChar *c = inicio;
#if defined(__SSE2__)
    const __m128i alto = _mm_set1_epi16(short(0xFF80));
    for (; fim - c >= 8; c += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, alto), _mm_setzero_si128())) != 0xFFFF &&
            std::any_of(c, c + 8, valido)) {
            return true;
        }
    }
#endif
    return std::any_of(c, fim, valido);
}

// Where a piece's text and entries are kept while it waits to be built: as
// many as pieces may be read ahead, made by the calling thread and reused by
// the pieces in turn.
struct LugarPedaco {
    QString texto;
    std::vector<ParsedItem> itens;
    // What was read of each entry beside it.
    std::vector<LidosDaEntrada> enderecos;
};

struct PedacoLista {
    qsizetype inicio = 0, fim = 0; // bytes
    LugarPedaco *lugar = nullptr;
    // Written by whoever reads the piece, read by the builder once `pronto`.
    bool falhou = false;
    bool erroUtf8 = false;
    bool utf8Valido = false;
    std::optional<QString> urlGuia;
    int leitor = -1; // the number of the reader that read it
    bool pronto = false;
};

// Where pieces of at least `tamanho` bytes start: at "#EXTINF" right after a
// line feed with a ':' before the line's last ',', the entry line the reader
// takes (':' and ',' are ASCII, never part of another character's bytes).
// None before the first "#EXTM3U", so the first piece holds the first
// non-empty line, the one the header rule reads.
std::vector<qsizetype> iniciosPedacos(QByteArrayView t, qsizetype tamanho) {
    std::vector<qsizetype> inicios{0};
    const qsizetype cabecalho = t.indexOf("#EXTM3U");
    if (cabecalho < 0) {
        return inicios;
    }
    for (qsizetype de = std::max(cabecalho + 1, tamanho); de < t.size();) {
        const qsizetype k = t.indexOf("\n#EXTINF", de);
        if (k < 0) {
            break;
        }
        const qsizetype linha = k + 1;
        qsizetype doisPontos = -1, virgula = -1;
        for (qsizetype i = linha; i < t.size() && t[i] != '\n' && t[i] != '\r'; ++i) {
            if (t[i] == ':' && doisPontos < 0) {
                doisPontos = i;
            } else if (t[i] == ',') {
                virgula = i;
            }
        }
        if (doisPontos >= 0 && virgula > doisPontos) {
            inicios.push_back(linha);
            de = linha + tamanho;
        } else {
            de = linha;
        }
    }
    return inicios;
}

// Reads pieces. One for each thread, kept over
// the pieces it reads: what the reader remembers (group titles, cleaned
// series titles) serves its next piece too.
class LeitorPedacos {
public:
    explicit LeitorPedacos(int numero)
        : numero_(numero), leitor_([this](ParsedItem &&item) { guardar(std::move(item)); }, false) {
        leitor_.textosComoVistas();
    }

    // The first piece only with a fresh reader: it reads the header.
    void ler(const QByteArray &bytes, PedacoLista &p, bool primeiro) {
        atual_ = p.lugar;
        p.leitor = numero_;
        p.lugar->itens.clear();
        p.lugar->enderecos.clear();
        try {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QByteArrayView pedaco = QByteArrayView(bytes).sliced(p.inicio, p.fim - p.inicio);
            // Room for a line end too: the text's last line may have none.
            p.lugar->texto.resize(utf8.requiredSpace(pedaco.size()) + 1);
            QChar *const inicio = p.lugar->texto.data();
            QChar *fim = utf8.appendToBuffer(inicio, pedaco);
            p.erroUtf8 = utf8.hasError();
            p.utf8Valido = temUtf8Valido(inicio, fim);
            if (fim == inicio || (fim[-1] != u'\n' && fim[-1] != u'\r')) {
                *fim++ = u'\n';
            }
            if (!primeiro) {
                leitor_.comecarPedacoSeguinte();
            }
            leitor_.alimentar(QStringView(inicio, fim - inicio));
            if (primeiro) {
                leitor_.concluir();
                p.urlGuia = leitor_.urlGuia();
            }
        } catch (...) {
            p.lugar->itens.clear();
            p.lugar->enderecos.clear();
            p.falhou = true;
        }
        atual_ = nullptr;
    }

private:
    // The address is read here too, off the building thread; a channel's
    // or an episode's only for its id.
    void guardar(ParsedItem &&item) {
        LidosDaEntrada lidos;
        if (item.tipo == M3UKind::movie) {
            lidos.endereco = idEExtensaoLidos(item.entrada.url);
        } else {
            lidos.endereco.id = idDeStream(item.entrada.url);
        }
        if (item.entrada.groupTitle && !item.entrada.groupTitle->isEmpty()) {
            const QStringView grupo(*item.entrada.groupTitle);
            lidos.hashGrupo = qHash(grupo, QHashSeed::globalSeed());
            const qsizetype k = grupos_.indice(grupo, lidos.hashGrupo);
            lidos.grupoLeitor = k < 0 ? 0 : quint32(k + 1);
        }
        if (item.tipo == M3UKind::episode) {
            lidos.idSerie =
                idDeSerie(item.entrada.groupTitle ? QStringView(*item.entrada.groupTitle) : QStringView(),
                          item.tituloNormal, item.ano);
        }
        std::vector<ParsedItem> &itens = atual_->itens;
        std::vector<LidosDaEntrada> &enderecos = atual_->enderecos;
        // The room these go to was read last by the building thread, on its
        // core: the lines a few entries ahead come in ready for writing.
        if (itens.size() + 4 < itens.capacity()) {
            const char *const adiante = reinterpret_cast<const char *>(itens.data() + itens.size() + 4);
            anteverLinha(adiante, true);
            anteverLinha(adiante + sizeof(ParsedItem) - 1, true);
        }
        if (enderecos.size() + 8 < enderecos.capacity()) {
            anteverLinha(enderecos.data() + enderecos.size() + 8, true);
        }
        itens.push_back(std::move(item));
        enderecos.push_back(lidos);
    }

    const int numero_;
    LeitorPlaylistM3u leitor_;
    LugarPedaco *atual_ = nullptr;
    // The group titles this reader met, each with its own copy of the text:
    // their places are what the building thread knows them by.
    GruposLista grupos_;
};

// What the threads of one reading share; the last of them frees it.
struct LeituraEmPedacos {
    QByteArray bytes;
    std::vector<PedacoLista> pedacos;
    std::vector<LugarPedaco> lugares; // the pieces read ahead, in turn
    std::mutex trinco;
    // Each side is woken only for what it waits for: a wake-up is a call
    // into the system for the thread that makes it, and the building thread
    // would make one for every reader after every piece.
    std::condition_variable paraConstrutor; // a piece was read
    std::condition_variable paraLeitores;   // a place came free, or no piece is left
    qsizetype proximo = 0;     // the next piece no one took to read
    qsizetype construidos = 0; // the pieces the list was built from
    bool parar = false;
    std::atomic<int> leitores{0}; // numbers the readers


    qsizetype n() const { return qsizetype(pedacos.size()); }
    // Whether piece `j` may take its place: the piece that held it is built.
    bool cabe(qsizetype j) const { return j < construidos + qsizetype(lugares.size()); }

    // Reads the pieces it takes, a window ahead of the building at most, until none is left or the reading
    // stopped.
    void ajudar() {
        LeitorPedacos leitor(leitores.fetch_add(1, std::memory_order_relaxed));
        std::unique_lock trancado(trinco);
        while (true) {
            paraLeitores.wait(trancado, [&] { return parar || proximo >= n() || cabe(proximo); });
            if (parar || proximo >= n()) {
                return;
            }
            const qsizetype j = proximo++;
            tomado();
            // The building thread wakes one reader for two places: this
            // one hands the other on, off the building thread.
            if (proximo < n() && cabe(proximo)) {
                paraLeitores.notify_one();
            }
            trancado.unlock();
            leitor.ler(bytes, pedacos[std::size_t(j)], j == 0);
            trancado.lock();
            pedacos[std::size_t(j)].pronto = true;
            paraConstrutor.notify_one();
        }
    }

    // Builds the list from every piece in order, reading the pieces no one
    // took; none when the reading stopped or a piece could not be read.
    std::optional<ListaM3u> construir(qint64 limiteEntradas) {
        std::optional<LeitorPedacos> leitor(std::in_place, leitores.fetch_add(1, std::memory_order_relaxed));
        qint64 nada = 0;
        ConstrutorListaM3u construtor(limiteEntradas, nada);
        construtor.gruposComoVistas();
        bool previsto = false;
        for (qsizetype i = 0; i < n(); ++i) {
            PedacoLista &p = pedacos[std::size_t(i)];
            {
                std::unique_lock trancado(trinco);
                paraConstrutor.wait(trancado, [&] { return parar || p.pronto || (proximo == i && cabe(i)); });
                if (parar) {
                    return std::nullopt;
                }
                if (!p.pronto) {
                    ++proximo;
                    tomado();
                    trancado.unlock();
                    leitor->ler(bytes, p, i == 0);
                    trancado.lock();
                    p.pronto = true;
                }
            }
            if (p.falhou) {
                return std::nullopt;
            }
            std::vector<ParsedItem> &itens = p.lugar->itens;
            const std::vector<LidosDaEntrada> &enderecos = p.lugar->enderecos;
            constexpr std::size_t adiante = 8, adianteGrupo = 3;
            for (std::size_t k = 0; k < itens.size(); ++k) {
                if (k + adiante < itens.size()) {
                    construtor.antever(itens[k + adiante], enderecos[k + adiante]);
                }
                if (k + adianteGrupo < itens.size()) {
                    construtor.anteverGrupo(itens[k + adianteGrupo].tipo, enderecos[k + adianteGrupo]);
                }
                construtor.receber(std::move(itens[k]), &enderecos[k], p.leitor);
            }
            // Room for the rest once half a megabyte was read.
            if (!previsto && p.fim >= passoPrevisao) {
                previsto = true;
                construtor.prever(double(p.fim) / double(bytes.size()));
            }
            // The entries are let go by whoever reads the next piece into
            // their place, off this thread, which sets the pace: an episode
            // holds cleaned titles its reader shares, and letting them go here
            // would fetch their counts of users from that reader's core.
            // A wake-up is a call into the system on the thread that sets
            // the pace: one for every two places come free, the reader woken
            // waking the next. The pieces ahead keep the building fed
            // meanwhile, and a piece no one took is read here.
            const std::lock_guard trancado(trinco);
            construidos = i + 1;
            const qsizetype livres = construidos + qsizetype(lugares.size()) - proximo;
            if (proximo < n() && livres >= std::min<qsizetype>(2, qsizetype(lugares.size()) - 1)) {
                paraLeitores.notify_one();
            }
        }
        // What reading holds goes before the series are made, the list's
        // largest moment: the pieces' room, and this thread's reader with what
        // it remembers (the other readers are done once no piece is left).
        leitor.reset();
        {
            const std::lock_guard trancado(trinco);
            lugares = {};
        }
        return construtor.concluir(pedacos.front().urlGuia);
    }

    // A piece was taken; once the last one is, every reader that waits for
    // a place goes.
    void tomado() {
        if (proximo >= n()) {
            paraLeitores.notify_all();
        }
    }

    void pararTudo() {
        const std::lock_guard trancado(trinco);
        parar = true;
        paraConstrutor.notify_all();
        paraLeitores.notify_all();
    }
};

// The list, or none when it is to be read whole.
std::optional<ListaM3u> converterEmPedacos(const QByteArray &bytes, qint64 limiteEntradas,
                                           const std::vector<qsizetype> &inicios, qsizetype tamanho) {
    auto leitura = std::make_shared<LeituraEmPedacos>();
    leitura->bytes = bytes;
    // A piece takes a reader longer than building it takes, and three readers
    // that now and then wait for a core leave the building waiting for pieces
    // (twice as often as before the building took its references ahead): a
    // fourth keeps it fed. Each costs one more piece's room.
    constexpr int leitores = 4;
    leitura->lugares.resize(std::size_t(std::min<qsizetype>(leitores + 2, qsizetype(inicios.size()))));
    for (LugarPedaco &l : leitura->lugares) {
        // A piece's text is its bytes and a little more; entries take a
        // hundred bytes and more each.
        l.texto.reserve(tamanho + tamanho / 8 + 64);
        l.itens.reserve(std::size_t(tamanho / 100));
        l.enderecos.reserve(std::size_t(tamanho / 100));
    }
    leitura->pedacos.resize(inicios.size());
    for (std::size_t i = 0; i < inicios.size(); ++i) {
        leitura->pedacos[i].inicio = inicios[i];
        leitura->pedacos[i].fim = i + 1 < inicios.size() ? inicios[i + 1] : bytes.size();
        leitura->pedacos[i].lugar = &leitura->lugares[i % leitura->lugares.size()];
    }
    // Readers on the pool's idle threads only: this thread reads any piece
    // no one took, so the list is built whether or not any of them starts.
    for (int k = 0; k < leitores; ++k) {
        if (!QThreadPool::globalInstance()->tryStart([leitura] { leitura->ajudar(); })) {
            break;
        }
    }
    // Anything out of the plain (the entry limit, a bad header, no memory)
    // is left to reading the list whole, which meets it where it is.
    std::optional<ListaM3u> lista;
    try {
        lista = leitura->construir(limiteEntradas);
    } catch (...) {
    }
    if (!lista) {
        leitura->pararTudo();
        return std::nullopt;
    }
    bool erroUtf8 = false, utf8Valido = false;
    for (const PedacoLista &p : leitura->pedacos) {
        erroUtf8 = erroUtf8 || p.erroUtf8;
        utf8Valido = utf8Valido || p.utf8Valido;
    }
    if (erroUtf8 && !utf8Valido) {
        throw ListaEmLatin1{};
    }
    return lista;
}

} // namespace

ListaM3u converterListaM3u(const QByteArray &bytes, qint64 limite, qint64 limiteEntradas) {
    return converterListaM3u(bytes, limite, limiteEntradas, pedacoListaM3u);
}

ListaM3u converterListaM3u(const QByteArray &bytes, qint64 limite, qint64 limiteEntradas, qsizetype pedaco) {
    try {
        if (pedaco > 0 && bytes.size() > pedaco && !pareceGzip(bytes)) {
            const std::vector<qsizetype> inicios = iniciosPedacos(bytes, pedaco);
            if (inicios.size() > 1) {
                std::optional<ListaM3u> lista = converterEmPedacos(bytes, limiteEntradas, inicios, pedaco);
                if (lista) {
                    return std::move(*lista);
                }
            }
        }
        return converter(bytes, limite, limiteEntradas, false);
    } catch (const ListaEmLatin1 &) {
        return converter(bytes, limite, limiteEntradas, true);
    }
}

} // namespace zuna
