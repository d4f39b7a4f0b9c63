// Compact JSON text written straight into a buffer, for the replies that carry
// many stored texts (a cloud-sync pass answers with every section of the
// account): building a document first and serialising it after costs more
// than the work the reply reports. The text is what nlohmann's dump() makes
// of the same values, so clients read no difference.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zuna::conta {

class EscritorJson {
public:
    explicit EscritorJson(qsizetype reserva = 0) { saida_.reserve(reserva); }

    void abrirObjeto() { abrir('{'); }
    void fecharObjeto() { fechar('}'); }
    void abrirLista() { abrir('['); }
    void fecharLista() { fechar(']'); }
    // A key of the open object; keys are this program's own ASCII names.
    void chave(std::string_view nome);

    void texto(const QString &valor);
    void texto(const std::optional<QString> &valor);
    void inteiro(qint64 valor);
    void booleano(bool valor);
    void nulo();

    // The text so far; the writer is empty after.
    QByteArray tirar();

private:
    void abrir(char c);
    void fechar(char c);
    // A comma before every value of a list or key of an object but the first.
    void antesDeValor();
    void escapar(const char *dados, qsizetype n);

    QByteArray saida_;
    // One bit per open level: set once it holds a member.
    std::uint64_t cheios_ = 0;
    int nivel_ = 0;
    bool depoisDeChave_ = false;
};

} // namespace zuna::conta
