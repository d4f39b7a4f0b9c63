// Compact JSON text written straight from the records, with no JSON tree built
// first: for the large texts (a catalogue's stored listings and snapshot, the
// account service's cloud-sync replies) a tree of every record would cost
// several times the text. The text is the same, byte for byte, as nlohmann's
// compact dump of the same JSON value, so a stored part compares equal to the
// one an older save wrote and a peer reads no difference.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuna {

class EscritorJson {
public:
    // Appends to `saida`.
    explicit EscritorJson(std::string &saida) : s_(saida) {}

    void abrirObjeto();
    void fecharObjeto();
    void abrirLista();
    void fecharLista();
    // The key of the next value of the open object; `chave` needs no escaping.
    void chave(std::string_view chave);

    // A text from UTF-16: unpaired surrogates become "?", as Qt's UTF-8 encoder writes them.
    void texto(QStringView s);
    // One text made of `a` followed by `b`.
    void texto(QStringView a, QStringView b);
    // Already UTF-8.
    void textoUtf8(std::string_view s);
    void inteiro(std::int64_t n);
    // Shortest text that reads back as the same number; "null" for one that is not finite.
    void real(double x);
    void booleano(bool b);
    void nulo();
    // A value already written as compact JSON text.
    void valorBruto(std::string_view json);

    // Shorthands: a key and its value.
    void campo(std::string_view k, QStringView v) {
        chave(k);
        texto(v);
    }
    void campo(std::string_view k, std::int64_t v) {
        chave(k);
        inteiro(v);
    }
    void campoReal(std::string_view k, double v) {
        chave(k);
        real(v);
    }
    void campoOuNulo(std::string_view k, const std::optional<QString> &v);
    void campoTextos(std::string_view k, const QStringList &l);
    void campoInteiros(std::string_view k, const QList<qint64> &l);

private:
    void antesDeValor();
    // An object or a list begins (`sinal` its opening mark) or ends.
    void abrir(char sinal);
    void fechar(char sinal);
    void escapar(QStringView s);

    std::string &s_;
    // Per open object or list: whether a value was written in it already.
    std::vector<bool> comValor_;
    // A key was just written: the value follows it without a comma.
    bool depoisDeChave_ = false;
};

} // namespace zuna
