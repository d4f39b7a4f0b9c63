/*
 * Stores and serves an account's source lists. Adding and editing both pass through validar, which
 * checks the typed data and seals passwords and addresses, so the database receives the sealed
 * form. Reads go through lerLinha, and secrets are opened again when jsonListaParaAparelho builds
 * a device's answer. Each change to an existing list first calls exigirLista, which ties the id to
 * the account and refuses with 404 otherwise.
 */
#include "servico_conta/listas_conta.h"

#include "platform/endereco_servico.h"
#include "platform/protecao_dados.h"
#include "servico_conta/base_dados_conta.h"

#include <QUrl>

namespace zuna::conta {

namespace {

// The columns `lerLinha` reads, in its order: written once, so no query can
// fall out of step with the reader.
#define ZUNA_SELECIONAR_LISTAS                                                                                    \
    "SELECT id, nome, tipo, servidor, utilizador, senha_selada, m3u_selado, guia_selado, ligada, do_provider, "    \
    "validade, estado_validade, validade_em FROM listas "
constexpr const char *sqlDaConta = ZUNA_SELECIONAR_LISTAS "WHERE conta_id = ? ORDER BY posicao";
constexpr const char *sqlUma = ZUNA_SELECIONAR_LISTAS "WHERE conta_id = ? AND id = ?";
#undef ZUNA_SELECIONAR_LISTAS
constexpr const char *sqlContar = "SELECT COUNT(*), MAX(posicao) FROM listas WHERE conta_id = ?";
// Searches across accounts, since a new id must be free in the whole table and not just within one
// account.
constexpr const char *sqlIdExiste = "SELECT 1 FROM listas WHERE id = ?";
constexpr const char *sqlInserir =
    "INSERT INTO listas (id, conta_id, posicao, nome, tipo, servidor, utilizador, senha_selada, m3u_selado, "
    "guia_selado, ligada, do_provider, indice_seq, criada_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, ?)";
// Position, switch and reported expiry are not in this statement, so an edit leaves them as they
// were.
constexpr const char *sqlAlterar =
    "UPDATE listas SET nome = ?, tipo = ?, servidor = ?, utilizador = ?, senha_selada = ?, m3u_selado = ?, "
    "guia_selado = ?, do_provider = ? WHERE conta_id = ? AND id = ?";
constexpr const char *sqlRemover = "DELETE FROM listas WHERE conta_id = ? AND id = ?";
constexpr const char *sqlRemoverIndice = "DELETE FROM linhas_indice WHERE lista_id = ?";
constexpr const char *sqlLigar = "UPDATE listas SET ligada = ? WHERE conta_id = ? AND id = ?";
constexpr const char *sqlValidade =
    "UPDATE listas SET validade = ?, estado_validade = ?, validade_em = ? WHERE conta_id = ? AND id = ?";

// The numbers are column positions in the shared SELECT: adding or moving a column there means
// renumbering here.
ListaConta lerLinha(const Instrucao &i) {
    ListaConta l;
    l.id = i.texto(0);
    l.nome = i.texto(1);
    l.tipo = i.texto(2);
    // A null server or user reads as empty text. The sealed columns stay optional, because validar
    // and abrirSelado take null to mean nothing is stored.
    l.servidor = i.textoOuNada(3).value_or(QString());
    l.utilizador = i.textoOuNada(4).value_or(QString());
    l.senhaSelada = i.textoOuNada(5);
    l.m3uSelado = i.textoOuNada(6);
    l.guiaSelado = i.textoOuNada(7);
    l.ligada = i.booleano(8);
    l.doProvider = i.booleano(9);
    l.validade = i.inteiroOuNada(10);
    l.estadoValidade = i.textoOuNada(11);
    l.validadeEm = i.inteiroOuNada(12);
    return l;
}

bool textoLimpo(const QString &t, qsizetype maximo) {
    // The size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // takes two of the allowance.
    if (t.isEmpty() || t.size() > maximo) {
        return false;
    }
    for (const QChar c : t) {
        // Tabs, line breaks and other control characters are refused; accented letters and inner
        // spaces pass.
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

// The checked form of what the owner typed, as the fields it stores (the id,
// the switch and the expiry are not the owner's to type); `atual` gives what an
// edit keeps.
ListaConta validar(ContextoConta &c, const DadosLista &d, const ListaConta *atual) {
    const auto recusar = [](const char *codigo) { return ErroFuncao(400, QString::fromLatin1(codigo)); };
    // Starts empty and gets the fields of one type. An edit from Xtream to M3U therefore stores no
    // server, user or password, and the old ones are lost.
    ListaConta v;
    v.nome = d.nome.trimmed();
    if (!textoLimpo(v.nome, 80)) {
        throw recusar("nome_invalido");
    }
    v.tipo = d.tipo;
    v.doProvider = d.doProvider;
    // False when adding, where `atual` is null; the later reads through `atual` depend on this
    // test. A stored secret is kept only while the type stays the same.
    const bool mesmoTipo = atual && atual->tipo == d.tipo;
    if (d.tipo == tipoXtream) {
        v.servidor = semBarrasFinais(d.servidor.trimmed());
        if (!enderecoWebValido(v.servidor)) {
            throw recusar("servidor_invalido");
        }
        v.utilizador = d.utilizador.trimmed();
        if (!textoLimpo(v.utilizador, 200)) {
            throw recusar("utilizador_invalido");
        }
        // An empty password counts as left out. Unlike the other fields it is not trimmed, so
        // spaces at its ends are sealed as typed.
        if (d.senha && !d.senha->isEmpty()) {
            if (!textoLimpo(*d.senha, 200)) {
                throw recusar("senha_em_falta");
            }
            v.senhaSelada = selar(c, *d.senha);
        } else if (mesmoTipo && atual->senhaSelada) {
            // The sealed text is carried over as it stands, so keeping a password needs no
            // opening.
            v.senhaSelada = atual->senhaSelada;
        } else {
            throw recusar("senha_em_falta");
        }
    } else if (d.tipo == tipoM3u) {
        if (d.m3u && !d.m3u->trimmed().isEmpty()) {
            if (!enderecoWebValido(d.m3u->trimmed())) {
                throw recusar("endereco_invalido");
            }
            v.m3uSelado = selar(c, d.m3u->trimmed());
        } else if (mesmoTipo && atual->m3uSelado) {
            v.m3uSelado = atual->m3uSelado;
        } else {
            throw recusar("endereco_invalido");
        }
        // A guide can be left out of an M3U list, which gives three cases: a text replaces it, an
        // absent field keeps the stored one on an edit of the same type, and a present but blank
        // field clears it.
        if (d.guia && !d.guia->trimmed().isEmpty()) {
            if (!enderecoWebValido(d.guia->trimmed())) {
                throw recusar("guia_invalido");
            }
            v.guiaSelado = selar(c, d.guia->trimmed());
        } else if (mesmoTipo && !d.guia) {
            v.guiaSelado = atual->guiaSelado;
        }
    } else {
        throw recusar("tipo_invalido");
    }
    return v;
}

} // namespace

bool enderecoWebValido(const QString &endereco) {
    if (endereco.isEmpty() || endereco.size() > 2000) {
        return false;
    }
    // Strict mode makes QUrl reject malformed text instead of repairing it. The host is tested
    // apart, because an address can be valid without one.
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString enderecoSemSegredos(const QString &endereco) {
    const QUrl url(endereco);
    // Text that does not parse or has no host gives an empty string rather than the input, which
    // might itself hold the secret.
    if (!url.isValid() || url.host().isEmpty()) {
        return QString();
    }
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

QString selar(ContextoConta &c, const QString &claro) {
    // The clear text is sealed as UTF-8 and the result kept as Latin-1 text. abrirSelado undoes
    // both in reverse, so the two must change together.
    return QString::fromLatin1(c.selagem.selar(claro.toUtf8()));
}

std::optional<QString> abrirSelado(ContextoConta &c, const std::optional<QString> &selado) {
    if (!selado) {
        return std::nullopt;
    }
    const auto aberto = c.selagem.abrir(selado->toLatin1());
    if (!aberto) {
        return std::nullopt;
    }
    return QString::fromUtf8(*aberto);
}

QList<ListaConta> listasDaConta(ContextoConta &c, const QString &conta) {
    return c.bd.instrucao(sqlDaConta).executar({conta}).todas(lerLinha);
}

std::optional<ListaConta> procurarLista(ContextoConta &c, const QString &conta, const QString &id) {
    // With the account in the condition, another account's list looks the same as one that does
    // not exist.
    return c.bd.instrucao(sqlUma).executar({conta, id}).primeira(lerLinha);
}

ListaConta exigirLista(ContextoConta &c, const QString &conta, const QString &id) {
    auto l = procurarLista(c, conta, id);
    if (!l) {
        throw ErroFuncao(404, QStringLiteral("lista_nao_encontrada"));
    }
    return *l;
}

ListaConta adicionarLista(ContextoConta &c, const QString &conta, const DadosLista &dados) {
    // Checked before any query, so bad data is refused with 400 even when the account is also at
    // its limit.
    const ListaConta v = validar(c, dados, nullptr);
    Instrucao &contar = c.bd.instrucao(sqlContar).executar({conta});
    // An aggregate without GROUP BY always yields one row; for an account without lists it holds 0
    // and a null maximum.
    contar.proxima();
    const qint64 n = contar.inteiro(0);
    // Follows the highest position, not the count, since removals leave gaps: with positions 1, 2
    // and 5 the new list gets 6, where count plus one would give 4 and put it before the last. The
    // first list gets 1.
    const qint64 posicao = contar.inteiroOuNada(1).value_or(0) + 1;
    contar.terminar();
    if (n >= c.limites.maximoListas) {
        throw ErroFuncao(409, QStringLiteral("limite_listas"));
    }
    QString id;
    // Tries random ids until one is free, at most 32 times, then gives up with 503 rather than
    // looping without end.
    for (int tentativa = 0; tentativa < 32 && id.isEmpty(); ++tentativa) {
        const QString candidato = QLatin1Char('l') + textoAleatorio(10).toLower();
        Instrucao &existe = c.bd.instrucao(sqlIdExiste).executar({candidato});
        if (!existe.proxima()) {
            id = candidato;
        }
        existe.terminar();
    }
    if (id.isEmpty()) {
        throw ErroFuncao(503, QStringLiteral("sem_ids_livres"));
    }
    // The values follow the order of sqlInserir, where the switch (1) and indice_seq (0) are
    // written as literals and so are not bound here.
    c.bd.instrucao(sqlInserir)
        .executar({id, conta, inteiro64(posicao), v.nome, v.tipo, v.servidor, v.utilizador,
                   textoOuNulo(v.senhaSelada), textoOuNulo(v.m3uSelado), textoOuNulo(v.guiaSelado),
                   v.doProvider ? 1 : 0, inteiro64(c.agoraMs())});
    // Read back from the table, so the caller gets the row as stored, including the generated id
    // and the switch.
    return exigirLista(c, conta, id);
}

void alterarLista(ContextoConta &c, const QString &conta, const QString &id, const DadosLista &dados) {
    const ListaConta atual = exigirLista(c, conta, id);
    // The current row goes along so that secrets left out of the edit can be taken from it.
    const ListaConta v = validar(c, dados, &atual);
    c.bd.instrucao(sqlAlterar)
        .executar({v.nome, v.tipo, v.servidor, v.utilizador, textoOuNulo(v.senhaSelada), textoOuNulo(v.m3uSelado),
                   textoOuNulo(v.guiaSelado), v.doProvider ? 1 : 0, conta, id});
}

void removerLista(ContextoConta &c, const QString &conta, const QString &id) {
    // Must come before the deletes: the index rows are removed by list id alone, so without this
    // check an id from another account would lose its index.
    exigirLista(c, conta, id);
    c.bd.instrucao(sqlRemover).executar({conta, id});
    c.bd.instrucao(sqlRemoverIndice).executar({id});
}

void ligarLista(ContextoConta &c, const QString &conta, const QString &id, bool ligada) {
    // An UPDATE that matches no row is not an error in SQL, so this check is what turns an unknown
    // id into a 404.
    exigirLista(c, conta, id);
    c.bd.instrucao(sqlLigar).executar({ligada ? 1 : 0, conta, id});
}

void reportarValidade(ContextoConta &c, const QString &conta, const QString &id, std::optional<qint64> validade,
                      const QString &estado) {
    exigirLista(c, conta, id);
    // Each report replaces the previous one whole, so a report without an expiry clears the stored
    // one. The time of the report comes from the service's clock, in milliseconds.
    c.bd.instrucao(sqlValidade)
        .executar({inteiroOuNulo(validade), estado, inteiro64(c.agoraMs()), conta, id});
}

Json jsonListaParaAparelho(ContextoConta &c, const ListaConta &l) {
    Json j = Json::object();
    j["id"] = l.id.toStdString();
    j["nome"] = l.nome.toStdString();
    j["tipo"] = l.tipo.toStdString();
    if (l.tipo == tipoM3u) {
        j["m3u_url"] = abrirSelado(c, l.m3uSelado).value_or(QString()).toStdString();
        // A guide that is absent or does not open leaves the key out, whereas m3u_url and
        // xtream_password are always present, if need be empty.
        if (const auto guia = abrirSelado(c, l.guiaSelado)) {
            j["epg_url"] = guia->toStdString();
        }
    } else {
        j["xtream_servidor"] = l.servidor.toStdString();
        j["xtream_utilizador"] = l.utilizador.toStdString();
        j["xtream_password"] = abrirSelado(c, l.senhaSelada).value_or(QString()).toStdString();
    }
    j["ligada"] = l.ligada;
    j["do_provider"] = l.doProvider;
    return j;
}

} // namespace zuna::conta
