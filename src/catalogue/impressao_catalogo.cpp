/*
 * Reduces listings to short texts built from entry counts, id sums and keyed digests of the source
 * identities. ImpressaoPorPartes gathers listings one at a time, or their stored sums, into one
 * total and one sum per source; par then turns those into texts for the clients given. Gathering
 * must be finished before a text is asked for, since a text covers just what has been added so
 * far. A client whose identity cannot be digested yields an empty text, which stands for
 * unverifiable.
 */
#include "catalogue/impressao_catalogo.h"

#include "platform/diagnostico.h"
#include "platform/protecao_dados.h"
#include "sources/xtream/cliente_fonte.h"

#include <algorithm>

namespace zuna {

// Count and sum do not depend on the order of entries: streams 3 and 5 give 2 and 8 either way.
void SomaFingerprint::juntar(const CanalListagem &c) {
    ++canais_;
    somaCanais_ += static_cast<quint64>(c.streamId);
}

void SomaFingerprint::juntar(const FilmeListagem &f) {
    ++filmes_;
    somaFilmes_ += static_cast<quint64>(f.streamId);
}

void SomaFingerprint::juntar(const SerieListagem &s) {
    ++series_;
    somaSeries_ += static_cast<quint64>(s.seriesId);
}

// Absent identities are left out without a placeholder. Live ids 3 and 5 and film 7 give
// "2:1:0:8:7:0", and a digest "ab" makes it "2:1:0:8:7:0:ab".
QString SomaFingerprint::texto(const QList<std::optional<QString>> &identidades) const {
    QString t = QStringList{QString::number(canais_),
                            QString::number(filmes_),
                            QString::number(series_),
                            QString::number(static_cast<qint64>(somaCanais_)),
                            QString::number(static_cast<qint64>(somaFilmes_)),
                            QString::number(static_cast<qint64>(somaSeries_))}
                    .join(QLatin1Char(':'));
    QStringList presentes;
    for (const std::optional<QString> &i : identidades) {
        if (i) {
            presentes.push_back(*i);
        }
    }
    if (!presentes.isEmpty()) {
        t += QLatin1Char(':') + presentes.join(QLatin1Char(','));
    }
    return t;
}

void SomaFingerprint::juntar(const SomaFingerprint &outra) {
    canais_ += outra.canais_;
    filmes_ += outra.filmes_;
    series_ += outra.series_;
    somaCanais_ += outra.somaCanais_;
    somaFilmes_ += outra.somaFilmes_;
    somaSeries_ += outra.somaSeries_;
}

std::optional<SomaFingerprint> SomaFingerprint::doTexto(const QString &texto) {
    const QStringList partes = texto.split(u':');
    // A text with an identity has a seventh field and is refused, so only bare sums come back.
    if (partes.size() != 6) {
        return std::nullopt;
    }
    qint64 numeros[6] = {};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        bool ok = false;
        numeros[i] = partes[i].toLongLong(&ok);
        // Counts are never negative; the sums print as signed and may be.
        if (!ok || (i < 3 && numeros[i] < 0)) {
            return std::nullopt;
        }
    }
    SomaFingerprint s;
    s.canais_ = numeros[0];
    s.filmes_ = numeros[1];
    s.series_ = numeros[2];
    // The cast undoes the signed printing: "-1" becomes 2^64 - 1 again, and later additions wrap
    // as before.
    s.somaCanais_ = static_cast<quint64>(numeros[3]);
    s.somaFilmes_ = static_cast<quint64>(numeros[4]);
    s.somaSeries_ = static_cast<quint64>(numeros[5]);
    return s;
}

QString textoFingerprint(const QList<CanalListagem> &canais, const QList<FilmeListagem> &filmes,
                         const QList<SerieListagem> &series,
                         const QList<std::optional<QString>> &identidades) {
    SomaFingerprint soma;
    for (const CanalListagem &c : canais) {
        soma.juntar(c);
    }
    for (const FilmeListagem &f : filmes) {
        soma.juntar(f);
    }
    for (const SerieListagem &s : series) {
        soma.juntar(s);
    }
    return soma.texto(identidades);
}

std::optional<QString> digestIdentidade(const ClienteFonte &cliente) {
    if (const std::optional<QByteArray> resumo = ProtecaoDados::global().resumir(cliente.identidade().toUtf8())) {
        return QString::fromLatin1(resumo->toHex());
    }
    return std::nullopt;
}

namespace {

// Every entry of the listing, handed to `juntar` by its own source id.
template <typename Juntar> void percorrerEntradas(const ListagemFonte &l, Juntar &&juntar) {
    for (const CanalListagem &c : l.canais()) {
        juntar(c.idFonte, c);
    }
    for (const GrupoFilmes &g : l.gruposFilmes().grupos()) {
        for (const FilmeListagem &f : g.entradas) {
            juntar(f.idFonte, f);
        }
    }
    for (const GrupoSeries &g : l.gruposSeries().grupos()) {
        for (const SerieListagem &s : g.entradas) {
            juntar(s.idFonte, s);
        }
    }
}

// The identity's digest of the source's client: none without a client; an
// empty text when the client has an identity but no digest can be made.
std::optional<QString> digestDe(const ClientesPorFonte &clientes, const QString &id) {
    const auto it = clientes.constFind(id);
    if (it == clientes.constEnd() || !*it) {
        return std::nullopt;
    }
    // An empty but present digest marks the failure; semDigest looks for exactly that, so a source
    // without a client does not count as one.
    return digestIdentidade(**it).value_or(QString());
}

bool semDigest(const std::optional<QString> &digest) {
    return digest && digest->isEmpty();
}

void avisarSemChave() {
    qCInfo(zunaDiagnostico, "DiduZivo: sem a chave de selagem não há resumo da identidade das fontes — o "
                            "catálogo guardado não se pode verificar e é refeito das fontes.");
}

} // namespace

void ImpressaoPorPartes::juntar(const ListagemFonte &listagem) {
    // Noted even when the listing has no entries, so par still gives it a fingerprint, with zeros
    // for counts and sums.
    listagens_.insert(listagem.idFonte());
    // Consecutive entries nearly always share a source: one lookup per run.
    QString idAtual;
    SomaFingerprint *soma = nullptr;
    percorrerEntradas(listagem, [&](const QString &idFonte, const auto &entrada) {
        global_.juntar(entrada);
        if (!soma || idFonte != idAtual) {
            idAtual = idFonte;
            // operator[] may insert and rehash, which invalidates earlier pointers into the hash.
            // The pointer is therefore taken again at each change of id, and nothing else is
            // inserted in between.
            soma = &porFonte_[idFonte];
        }
        soma->juntar(entrada);
    });
}

void ImpressaoPorPartes::juntar(const ImpressaoPorPartes &outra) {
    global_.juntar(outra.global_);
    for (auto it = outra.porFonte_.cbegin(); it != outra.porFonte_.cend(); ++it) {
        porFonte_[it.key()].juntar(it.value());
    }
    listagens_.unite(outra.listagens_);
}

ParFingerprint ImpressaoPorPartes::par(const QStringList &ordem, const ClientesPorFonte &clientes) const {
    QStringList ids = clientes.keys();
    // QHash gives its keys in no fixed order; sorting makes equal sets of clients give equal
    // texts.
    std::sort(ids.begin(), ids.end());
    QList<std::optional<QString>> identidades;
    identidades.reserve(ids.size());
    for (const QString &id : std::as_const(ids)) {
        identidades.push_back(digestDe(clientes, id));
    }

    // One missing digest empties the whole fingerprint, while sources whose digest exists keep
    // theirs.
    const bool algumSemDigest = std::any_of(identidades.cbegin(), identidades.cend(), semDigest);
    ParFingerprint par;
    if (!algumSemDigest) {
        par.fingerprint = global_.texto(identidades);
    }
    QSet<QString> vistos;
    for (const QString &id : ordem) {
        // An id listed twice gets one fingerprint, and an id that was never gathered gets none.
        if (!listagens_.contains(id) || vistos.contains(id)) {
            continue;
        }
        vistos.insert(id);
        const std::optional<QString> digest = digestDe(clientes, id);
        par.fingerprintsPorFonte.push_back({id, semDigest(digest) ? QString() : porFonte_.value(id).texto({digest})});
    }
    // Logged after the loop, so one call prints one line however many sources lack a digest.
    if (algumSemDigest) {
        avisarSemChave();
    }
    return par;
}

// A null client is not a failure and gives the sums alone. value() leaves the hash untouched for
// an unknown id, which gives zeros.
QString ImpressaoPorPartes::daFonte(const QString &id, const ClienteFonte *cliente) const {
    std::optional<QString> digest;
    if (cliente) {
        digest = digestIdentidade(*cliente);
        if (!digest) {
            return QString();
        }
    }
    return porFonte_.value(id).texto({digest});
}

QString ImpressaoPorPartes::somasDaFonte(const QString &id) const {
    return porFonte_.value(id).texto({});
}

bool ImpressaoPorPartes::juntarSomas(const QString &id, const QString &somas) {
    // Parsed before anything is changed, so a refused text leaves the totals intact. Accepting the
    // same listing twice would count it twice.
    const std::optional<SomaFingerprint> soma = SomaFingerprint::doTexto(somas);
    if (!soma) {
        return false;
    }
    listagens_.insert(id);
    global_.juntar(*soma);
    porFonte_[id].juntar(*soma);
    return true;
}

ParFingerprint fingerprintCatalogo(const QList<ListagemFontePtr> &listagens,
                                   const ClientesPorFonte &clientes) {
    ImpressaoPorPartes partes;
    QStringList ordem;
    for (const ListagemFontePtr &l : listagens) {
        if (l) {
            partes.juntar(*l);
            ordem.push_back(l->idFonte());
        }
    }
    return partes.par(ordem, clientes);
}

QString fingerprintListagem(const ListagemFonte &listagem, const ClienteFonte *cliente) {
    std::optional<QString> digest;
    if (cliente) {
        digest = digestIdentidade(*cliente);
        if (!digest) {
            avisarSemChave();
            return QString();
        }
    }
    // Every entry is summed here whatever source id it carries, whereas daFonte takes only the
    // entries under one id.
    SomaFingerprint soma;
    percorrerEntradas(listagem, [&soma](const QString &, const auto &entrada) { soma.juntar(entrada); });
    return soma.texto({digest});
}

} // namespace zuna
