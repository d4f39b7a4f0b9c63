// The shared title index of a provider's list: rows uploaded by the account's
// devices, each saying which TMDB work (or none) a dedupe key is, kept one per
// kind and key, numbered by a sequence per list so a device downloads only
// what came after the batch it holds.
#include "servico_conta/aparelhos_conta.h"
#include "servico_conta/base_dados_conta.h"
#include "servico_conta/funcoes_conta.h"
#include "servico_conta/leitor_pedido.h"
#include "servico_conta/listas_conta.h"

namespace zuna::conta {

namespace {

// The comparison is strict: a device sends the sequence it already holds and gets only rows
// numbered after it.
constexpr const char *sqlLinhasDesde = "SELECT chave, tmdb_id, origem, contagem, dia FROM linhas_indice "
                                       "WHERE lista_id = ? AND seq > ? ORDER BY seq";
constexpr const char *sqlLinha =
    "SELECT tmdb_id, origem, contagem, dia FROM linhas_indice WHERE lista_id = ? AND chave = ?";
constexpr const char *sqlInserirLinha = "INSERT INTO linhas_indice (lista_id, chave, tmdb_id, origem, contagem, dia, "
                                        "seq) VALUES (?, ?, ?, ?, ?, ?, ?)";
// A changed row takes a new sequence number, which is what makes devices that already hold the old
// row download it again.
constexpr const char *sqlAlterarLinha = "UPDATE linhas_indice SET tmdb_id = ?, origem = ?, contagem = ?, dia = ?, "
                                        "seq = ? WHERE lista_id = ? AND chave = ?";
constexpr const char *sqlContarLinhas = "SELECT COUNT(*) FROM linhas_indice WHERE lista_id = ?";
constexpr const char *sqlSeq = "SELECT indice_seq FROM listas WHERE id = ?";
constexpr const char *sqlAtualizarSeq = "UPDATE listas SET indice_seq = ? WHERE id = ?";
constexpr const char *sqlEnviosDia = "SELECT linhas FROM envios_indice WHERE conta_id = ? AND dia = ?";
// The conflict branch overwrites the count instead of adding to it, so the caller has to pass the
// day's full sum.
constexpr const char *sqlGuardarEnvios =
    "INSERT INTO envios_indice (conta_id, dia, linhas) VALUES (?, ?, ?) "
    "ON CONFLICT (conta_id, dia) DO UPDATE SET linhas = excluded.linhas";

// A list holds at most this many rows; past it, rows for new keys are not taken.
constexpr qint64 maximoLinhasLista = 200'000;
// A negation stays in force for this many days.
constexpr qint64 diasNegacao = 60;
// Origins also rank answers: a higher number replaces a lower one, and a negation is the lowest.
constexpr int origemNegacao = 1;

// One answer for one key; an empty `tmdbId` is a negation, "no such work". The order of the fields
// matters, because rows read from the database are built by position.
struct LinhaIndice {
    QString chave; // kind code, "|", dedupe key
    std::optional<qint64> tmdbId;
    int origem = 0;
    // How many uploads have agreed on this answer since it was last replaced.
    qint64 contagem = 0;
    // A day number, compared with the current time in milliseconds divided by 86,400,000.
    qint64 dia = 0;
};

// The row as the devices write it: [kind, key, id or null, origin, count, day].
std::optional<LinhaIndice> lerLinha(const Json &j) {
    // The size is tested before the elements are indexed. Items after the sixth are ignored.
    if (!j.is_array() || j.size() < 6 || !j[0].is_string() || !j[1].is_string() || !j[3].is_number_integer() ||
        !j[4].is_number_integer() || !j[5].is_number_integer()) {
        return std::nullopt;
    }
    const std::string &tipo = j[0].get_ref<const std::string &>();
    const std::string &chave = j[1].get_ref<const std::string &>();
    const qint64 origem = j[3].get<qint64>();
    // The length limit counts bytes of UTF-8, not characters, so a key with accents reaches it
    // sooner.
    if ((tipo != "m" && tipo != "s") || chave.empty() || chave.size() > 300 || origem < 1 || origem > 3) {
        return std::nullopt;
    }
    LinhaIndice l;
    // Id and origin have to agree: null goes only with origin 1, and an id of 1 or more only with
    // origin 2 or 3. So ["m", "x", null, 2, 1, 20000] is refused.
    if (j[2].is_null()) {
        if (origem != origemNegacao) {
            return std::nullopt;
        }
    } else if (j[2].is_number_integer() && j[2].get<qint64>() >= 1 && origem != origemNegacao) {
        l.tmdbId = j[2].get<qint64>();
    } else {
        return std::nullopt;
    }
    l.chave = QString::fromStdString(tipo) + QLatin1Char('|') + QString::fromStdString(chave);
    l.origem = static_cast<int>(origem);
    // The count a device sends is checked for its type and then ignored: one upload is one voice.
    l.contagem = 1;
    l.dia = j[5].get<qint64>();
    return l;
}

// An answer with an id does not age. A negation of day 20000 still holds on day 20059 (59 < 60)
// and has lapsed on day 20060.
bool emVigor(const LinhaIndice &l, qint64 hoje) {
    return l.tmdbId || (l.contagem >= 1 && hoje - l.dia < diasNegacao);
}

Json paraJson(const LinhaIndice &l) {
    // Split at the first bar only. The kind is a single letter, so a key with bars of its own
    // stays whole: "m|a|b" gives "m" and "a|b".
    const qsizetype barra = l.chave.indexOf(QLatin1Char('|'));
    Json j = Json::array();
    j.push_back(l.chave.left(barra).toStdString());
    j.push_back(l.chave.mid(barra + 1).toStdString());
    j.push_back(l.tmdbId ? Json(*l.tmdbId) : Json(nullptr));
    j.push_back(l.origem);
    j.push_back(l.contagem);
    j.push_back(l.dia);
    return j;
}

// The provider list of the account that `device_id` belongs to.
ListaConta listaDoFornecedor(ContextoConta &c, const QString &idAparelho, const QString &idLista) {
    const QString conta = exigirConta(exigirAparelho(c, idAparelho));
    const ListaConta lista = exigirLista(c, conta, idLista);
    // Only lists that came from a provider have a shared index; the account's other lists are
    // refused for reading and for uploading.
    if (!lista.doProvider) {
        throw ErroFuncao(403, QStringLiteral("lista_sem_provider"));
    }
    return lista;
}

// Gives 0 when the list has no row, the same value lerIndiceTmdb uses for "from the start".
qint64 seqDaLista(ContextoConta &c, const QString &id) {
    Instrucao &i = c.bd.instrucao(sqlSeq).executar({id});
    const qint64 seq = i.proxima() ? i.inteiro(0) : 0;
    i.terminar();
    return seq;
}

} // namespace

RespostaFuncao lerIndiceTmdb(ContextoConta &c, const EntradaFuncao &e) {
    const ListaConta lista = listaDoFornecedor(c, textoConsulta(e.consulta, "device_id", maximoIdAparelho),
                                               textoConsulta(e.consulta, "lista_id", 64));
    const qint64 seq = seqDaLista(c, lista.id);
    // With the list at 52, a device that holds 40 gets the rows numbered 41 to 52, while one that
    // claims 90 is set back to 0. A device with no batch leaves `desde` out.
    qint64 desde = inteiroConsultaOpcional(e.consulta, "desde").value_or(0);
    // A batch from a later sequence than this one (the service's database was
    // replaced) gets every row again.
    if (desde > seq || desde < 0) {
        desde = 0;
    }
    Instrucao &i = c.bd.instrucao(sqlLinhasDesde).executar({lista.id, inteiro64(desde)});
    Json linhas = Json::array();
    while (i.proxima()) {
        // Filled by position, so the columns of sqlLinhasDesde must keep the order of the fields
        // of LinhaIndice.
        linhas.push_back(paraJson({i.texto(0), i.inteiroOuNada(1), static_cast<int>(i.inteiro(2)), i.inteiro(3),
                                   i.inteiro(4)}));
    }
    i.terminar();
    return {200, Json{{"v", 1}, {"seq", seq}, {"linhas", std::move(linhas)}}};
}

RespostaFuncao enviarIndiceTmdb(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const QString idAparelho = l.texto("device_id", maximoIdAparelho);
    const ListaConta lista = listaDoFornecedor(c, idAparelho, l.texto("lista_id", 64));
    const Json &linhas = l.lista("linhas");
    // An oversized batch is refused whole, before it is counted against the day.
    if (linhas.size() > static_cast<std::size_t>(c.limites.maximoLinhasEnvio)) {
        throw campoInvalido(QStringLiteral("linhas"));
    }
    const QString conta = exigirConta(exigirAparelho(c, idAparelho));
    const qint64 hoje = c.agoraMs() / 86'400'000;
    Instrucao &envios = c.bd.instrucao(sqlEnviosDia).executar({conta, inteiro64(hoje)});
    const qint64 enviadasHoje = envios.proxima() ? envios.inteiro(0) : 0;
    envios.terminar();
    // The batch is not trimmed to what is left: with a limit of 1000 and 900 already sent, 200
    // more rows are refused altogether.
    if (enviadasHoje + static_cast<qint64>(linhas.size()) > c.limites.maximoLinhasDia) {
        throw ErroFuncao(429, QStringLiteral("limite_diario"));
    }
    // Counts rows as sent, before they are parsed, so malformed or unneeded rows use up the day's
    // allowance too.
    c.bd.instrucao(sqlGuardarEnvios)
        .executar({conta, inteiro64(hoje), inteiro64(enviadasHoje + static_cast<qint64>(linhas.size()))});

    // Counted once and then kept up to date by hand, so the limit also holds within a batch
    // without a count per row.
    Instrucao &contar = c.bd.instrucao(sqlContarLinhas).executar({lista.id});
    qint64 total = contar.proxima() ? contar.inteiro(0) : 0;
    contar.terminar();
    qint64 seq = seqDaLista(c, lista.id);
    qint64 aceites = 0;
    for (const Json &valor : linhas) {
        // A malformed row is skipped and does not fail the batch; the caller sees it only as a
        // lower `aceites`.
        const auto nova = lerLinha(valor);
        if (!nova) {
            continue;
        }
        Instrucao &atual = c.bd.instrucao(sqlLinha).executar({lista.id, nova->chave});
        std::optional<LinhaIndice> existente;
        if (atual.proxima()) {
            existente = LinhaIndice{nova->chave, atual.inteiroOuNada(0), static_cast<int>(atual.inteiro(1)),
                                    atual.inteiro(2), atual.inteiro(3)};
        }
        atual.terminar();
        if (!existente) {
            if (total >= maximoLinhasLista) {
                continue;
            }
            c.bd.instrucao(sqlInserirLinha)
                .executar({lista.id, nova->chave, inteiroOuNulo(nova->tmdbId), nova->origem, inteiro64(1),
                           inteiro64(nova->dia), inteiro64(++seq)});
            ++total;
            ++aceites;
            continue;
        }
        LinhaIndice guardar;
        // Taking `nova` whole also restarts the count at 1, even when the same negation is sent
        // again after lapsing.
        if (nova->origem > existente->origem || (!existente->tmdbId && !emVigor(*existente, hoje))) {
            // A stronger answer, or one over a negation that has lapsed.
            guardar = *nova;
        } else if (nova->origem == existente->origem && nova->tmdbId == existente->tmdbId) {
            // Another device agrees: one more voice, and the later day.
            guardar = *existente;
            guardar.contagem = existente->contagem + 1;
            guardar.dia = std::max(existente->dia, nova->dia);
        } else {
            // A weaker answer, or another id of equal origin, changes nothing: with id 10 stored
            // at origin 2, id 11 at origin 2 is dropped. The sequence stays put, so no device
            // downloads the row again for it.
            continue;
        }
        c.bd.instrucao(sqlAlterarLinha)
            .executar({inteiroOuNulo(guardar.tmdbId), guardar.origem, inteiro64(guardar.contagem),
                       inteiro64(guardar.dia), inteiro64(++seq), lista.id, guardar.chave});
        ++aceites;
    }
    // Written once, after the loop. It has to be committed together with the rows, or a later
    // batch would hand out numbers that devices already hold.
    c.bd.instrucao(sqlAtualizarSeq).executar({inteiro64(seq), lista.id});
    return {200, Json{{"aceites", aceites}}};
}

} // namespace zuna::conta
