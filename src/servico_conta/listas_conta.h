// The account's source lists: Xtream Codes panels (server, user, password) and
// M3U links (with an optional guide address). The password and the addresses,
// which may carry credentials, are kept sealed and opened only for the list
// function of a linked device.
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuna::conta {

inline const QString tipoXtream = QStringLiteral("xtream");
inline const QString tipoM3u = QStringLiteral("m3u");

struct ListaConta {
    QString id;
    QString nome;
    QString tipo;
    QString servidor;
    QString utilizador;
    std::optional<QString> senhaSelada;
    std::optional<QString> m3uSelado;
    std::optional<QString> guiaSelado;
    bool ligada = true;
    bool doProvider = false;
    // What the devices last reported of the list: its expiry (seconds since
    // the epoch), its status text, and when they said so.
    std::optional<qint64> validade;
    std::optional<QString> estadoValidade;
    std::optional<qint64> validadeEm;
};

// What the owner types for a list. For an edit, a password or address left out
// keeps the stored one.
struct DadosLista {
    QString nome;
    QString tipo;
    QString servidor;
    QString utilizador;
    std::optional<QString> senha;
    std::optional<QString> m3u;
    std::optional<QString> guia;
    bool doProvider = false;
};

QList<ListaConta> listasDaConta(ContextoConta &c, const QString &conta);
// The list of that account; none for another account's or an unknown one.
std::optional<ListaConta> procurarLista(ContextoConta &c, const QString &conta, const QString &id);
// 404 `lista_nao_encontrada` when the account has no such list.
ListaConta exigirLista(ContextoConta &c, const QString &conta, const QString &id);

// 400 with a code naming what is wrong (`nome_invalido`, `servidor_invalido`,
// `utilizador_invalido`, `senha_em_falta`, `endereco_invalido`, `guia_invalido`),
// 409 `limite_listas`.
ListaConta adicionarLista(ContextoConta &c, const QString &conta, const DadosLista &dados);
void alterarLista(ContextoConta &c, const QString &conta, const QString &id, const DadosLista &dados);
void removerLista(ContextoConta &c, const QString &conta, const QString &id);
void ligarLista(ContextoConta &c, const QString &conta, const QString &id, bool ligada);
void reportarValidade(ContextoConta &c, const QString &conta, const QString &id, std::optional<qint64> validade,
                      const QString &estado);

// The list as the devices read it, secrets opened (a secret that no longer
// opens goes out empty: the device then reports the list as refused).
Json jsonListaParaAparelho(ContextoConta &c, const ListaConta &lista);

// Opens a sealed value; none when absent or when it does not open under the key.
std::optional<QString> abrirSelado(ContextoConta &c, const std::optional<QString> &selado);
QString selar(ContextoConta &c, const QString &claro);

// An http(s) address with a host, of at most 2000 characters.
bool enderecoWebValido(const QString &endereco);
// The address without what may carry a secret: scheme, host and port only.
QString enderecoSemSegredos(const QString &endereco);

} // namespace zuna::conta
