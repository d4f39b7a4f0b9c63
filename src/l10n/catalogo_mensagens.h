// The generated side of the messages as data: what each message takes, and which
// locales have a message class built from a data file.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zuna {

class AppLocalizations;

enum class TipoParametro { texto, inteiro, data };

struct ParametroMensagem {
    QString nome;
    TipoParametro tipo;
    QString esqueleto; // date parameters only
};

struct DescricaoMensagem {
    QString chave;
    QString area;
    std::vector<ParametroMensagem> parametros;
};

// Every message, in catalogue order.
const std::vector<DescricaoMensagem> &catalogoMensagens();

// A new message object of the class generated for `nome` ("pt_BR"), or none when
// that locale has no data file yet.
std::unique_ptr<AppLocalizations> criarLocalizacoesGeradas(const QString &nome);

// The locales that have a data file, bases before the locales that inherit them.
QStringList locaisComMensagens();

} // namespace zuna
