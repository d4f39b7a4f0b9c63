/*
 * Holds the database schema as data: an ordered list of versions, each with a number and the SQL
 * statements that bring a database up to it. Nothing is run here; callers take the list and
 * execute it. The number of the last entry is what counts as the current version, so the order of
 * the list carries meaning. Within a version the statements are ordered too, since an index can
 * only be created once its table exists.
 */
#include "servico_conta/esquema_conta.h"

namespace zuna::conta {

// Times are milliseconds since the epoch (BIGINT), flags are 0 or 1. Secrets
// (panel passwords, list addresses that may carry them, the subtitle key) are
// stored sealed; device ids and session tokens only as SHA-256 digests.
const QList<VersaoEsquema> &versoesEsquema() {
    // No table declares a foreign key, so the database neither checks `conta_id` nor removes
    // dependent rows when an account or list goes; the code that deletes has to do that itself.
    // `login_chave` is UNIQUE but may be null, and both SQLite and PostgreSQL accept several null
    // keys side by side. Times need BIGINT because INTEGER is 32 bits in PostgreSQL: it ends at
    // 2147483647, while a present-day time in milliseconds has 13 digits. Composite primary keys
    // allow one row per combination, such as one upload count per account and day in
    // `envios_indice`.
    static const QList<VersaoEsquema> versoes = {
        {1,
         {
             QStringLiteral("CREATE TABLE contas ("
                            " id TEXT PRIMARY KEY,"
                            " login TEXT,"
                            " login_chave TEXT UNIQUE,"
                            " senha TEXT,"
                            " plano TEXT NOT NULL,"
                            " limite_aparelhos INTEGER NOT NULL,"
                            " legendas_selado TEXT,"
                            " legendas_base TEXT,"
                            " criada_em BIGINT NOT NULL)"),
             QStringLiteral("CREATE TABLE aparelhos ("
                            " id_resumo TEXT PRIMARY KEY,"
                            " chave TEXT NOT NULL UNIQUE,"
                            " conta_id TEXT,"
                            " nome TEXT,"
                            " plataforma TEXT,"
                            " classe TEXT,"
                            " modelo TEXT,"
                            " criado_em BIGINT NOT NULL,"
                            " visto_em BIGINT NOT NULL,"
                            " ligado_em BIGINT,"
                            " perfil_em_uso TEXT,"
                            " presenca_em BIGINT)"),
             QStringLiteral("CREATE INDEX aparelhos_por_conta ON aparelhos (conta_id)"),
             QStringLiteral("CREATE TABLE codigos ("
                            " codigo TEXT PRIMARY KEY,"
                            " aparelho TEXT NOT NULL,"
                            " tela_entrada INTEGER NOT NULL,"
                            " expira_em BIGINT NOT NULL,"
                            " reserva_conta TEXT,"
                            " reserva_ate BIGINT)"),
             QStringLiteral("CREATE INDEX codigos_por_aparelho ON codigos (aparelho)"),
             QStringLiteral("CREATE TABLE listas ("
                            " id TEXT PRIMARY KEY,"
                            " conta_id TEXT NOT NULL,"
                            " posicao BIGINT NOT NULL,"
                            " nome TEXT NOT NULL,"
                            " tipo TEXT NOT NULL,"
                            " servidor TEXT,"
                            " utilizador TEXT,"
                            " senha_selada TEXT,"
                            " m3u_selado TEXT,"
                            " guia_selado TEXT,"
                            " ligada INTEGER NOT NULL,"
                            " do_provider INTEGER NOT NULL,"
                            " validade BIGINT,"
                            " estado_validade TEXT,"
                            " validade_em BIGINT,"
                            " indice_seq BIGINT NOT NULL,"
                            " criada_em BIGINT NOT NULL)"),
             QStringLiteral("CREATE INDEX listas_por_conta ON listas (conta_id, posicao)"),
             QStringLiteral("CREATE TABLE itens_sincronizacao ("
                            " conta_id TEXT NOT NULL,"
                            " perfil_id TEXT NOT NULL,"
                            " sufixo TEXT NOT NULL,"
                            " conteudo TEXT NOT NULL,"
                            " atualizado_em BIGINT NOT NULL,"
                            " PRIMARY KEY (conta_id, perfil_id, sufixo))"),
             QStringLiteral("CREATE TABLE linhas_indice ("
                            " lista_id TEXT NOT NULL,"
                            " chave TEXT NOT NULL,"
                            " tmdb_id BIGINT,"
                            " origem INTEGER NOT NULL,"
                            " contagem BIGINT NOT NULL,"
                            " dia BIGINT NOT NULL,"
                            " seq BIGINT NOT NULL,"
                            " PRIMARY KEY (lista_id, chave))"),
             QStringLiteral("CREATE INDEX linhas_indice_por_seq ON linhas_indice (lista_id, seq)"),
             QStringLiteral("CREATE TABLE envios_indice ("
                            " conta_id TEXT NOT NULL,"
                            " dia BIGINT NOT NULL,"
                            " linhas BIGINT NOT NULL,"
                            " PRIMARY KEY (conta_id, dia))"),
             QStringLiteral("CREATE TABLE mensagens ("
                            " id TEXT PRIMARY KEY,"
                            " conta_id TEXT NOT NULL,"
                            " texto TEXT NOT NULL,"
                            " criada_em BIGINT NOT NULL,"
                            " ate BIGINT NOT NULL)"),
             QStringLiteral("CREATE INDEX mensagens_por_conta ON mensagens (conta_id)"),
             QStringLiteral("CREATE TABLE revendedores ("
                            " conta_id TEXT PRIMARY KEY,"
                            " nome TEXT NOT NULL,"
                            " email TEXT,"
                            " whatsapp TEXT,"
                            " telegram TEXT,"
                            " mensagem TEXT,"
                            " logo_url TEXT,"
                            " capa_url TEXT)"),
             QStringLiteral("CREATE TABLE sessoes ("
                            " resumo TEXT PRIMARY KEY,"
                            " conta_id TEXT,"
                            " csrf TEXT NOT NULL,"
                            " criada_em BIGINT NOT NULL,"
                            " expira_em BIGINT NOT NULL)"),
         }},
    };
    // The list is built on the first call and lives until the program ends, so the reference stays
    // valid for callers. To change the schema, append an entry with a higher number: databases are
    // brought up version by version, and one already at version 1 would not pick up an edit to the
    // statements of that version.
    return versoes;
}

// Reads the last entry, not the highest number, so entries must stay in ascending order.
// constLast() also needs a list that is not empty. With the single entry above the result is 1.
int versaoEsquemaAtual() {
    return versoesEsquema().constLast().versao;
}

} // namespace zuna::conta
