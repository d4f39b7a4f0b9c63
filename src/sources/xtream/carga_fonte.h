// The load of one source at the start of a catalogue load: its account, then
// its six lists. It never fails; every outcome is a result the catalogue
// summarises across sources.
#pragma once

#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"
#include "sources/xtream/info_conta_painel.h"
#include "net/motivo_falha.h"
#include "sources/xtream/registos_listagem.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

struct ResultadoCargaFonte {
    std::optional<InfoContaPainel> infoConta;
    // The account record carried by the failure of a refused source.
    std::optional<InfoContaPainel> infoContaErro;
    QString idFonte;
    // The six tagged lists; the catalogue builds its grouped listing from them.
    std::optional<ListasFonte> listas;
    bool carregada = false;
    bool ignorada = false;
    bool credenciaisRecusadas = false;
    // Why a failed load failed: the error's reason (`outro` for an error that
    // carries none) and its text, free of the source's credentials.
    std::optional<MotivoFalha> motivoFalha;
    QString textoFalha;
};

// The source's user name and password (of a panel, or in an M3U address's
// query) of at least three characters, for keeping them out of texts.
QStringList segredosDaFonte(const ClienteFonte &cliente);

using FiltroFontes = std::function<bool(const QString &idFonte)>;

// The account, read once more after 8 s when the panel refused the credentials
// (panels sometimes refuse a login they accept a moment later).
QCoro::Task<InfoContaPainel> lerContaComRepeticao(std::shared_ptr<ClienteFonte> cliente,
                                                  EsperaAssincrona esperar = esperarTempoReal);

// `somasGuardadas`: the sums of the replies an earlier listing of a panel
// source was read from; when the panel gives the same replies, the lists come
// back empty, marked `iguaisAsGuardadas`.
QCoro::Task<ResultadoCargaFonte> carregarListagemFonte(std::shared_ptr<ClienteFonte> cliente, QString idFonte,
                                                       FiltroFontes filtro = {},
                                                       EsperaAssincrona esperar = esperarTempoReal,
                                                       QString somasGuardadas = {});

bool cargaFonteFalhou(const ResultadoCargaFonte &resultado);
bool cargaFonteNaoIgnorada(const ResultadoCargaFonte &resultado);

} // namespace zuna
