// A stream's address as a title keeps it. A panel's film addresses differ only
// in the stream id: the source's part (server, kind, account) and the container
// are one text that every film of that source and container shares, and the
// whole address is put together only when it is read (to play, to save). Any
// other address is kept as it is.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <iterator>
#include <optional>

namespace zuna {

class EnderecoFonte {
public:
    EnderecoFonte() = default;
    EnderecoFonte(QString texto) : texto_(std::move(texto)) {}
    EnderecoFonte(const char *texto) : texto_(QString::fromUtf8(texto)) {}

    // "<molde up to its last '/'><id><rest of molde>"; `molde` ends in the
    // source's part and holds the container after it, e.g. "http://h/movie/u/p/.mp4".
    // The caller shares one `molde` between the addresses that have it.
    static EnderecoFonte comMolde(const QString &molde, qint64 id);
    // The text of `comMolde` for a source part (ending in '/') and a container;
    // none when the container would read as part of the path.
    static std::optional<QString> molde(QStringView parteFonte, QStringView extensao);

    QString texto() const;
    operator QString() const { return texto(); }
    bool isEmpty() const { return id_ < 0 && texto_.isEmpty(); }
    // Whether the address is kept in parts (for tests of the sharing).
    bool emPartes() const { return id_ >= 0; }

    bool operator==(const EnderecoFonte &o) const;
    bool operator==(const QString &o) const { return texto() == o; }

private:
    // The address itself, or the shared mould when `id_` is not negative.
    QString texto_;
    qint64 id_ = -1;
};

// Addresses read back whole (from a stored catalogue) kept in parts when they
// have a film address's shape, "<path>/<id>.<container>", sharing the moulds
// this reader has met. One reader per thread.
class MoldesEnderecos {
public:
    EnderecoFonte guardar(const QString &endereco);

private:
    // The last moulds met: a stored part holds runs of one source's films.
    QList<QString> recentes_;
};

// A title's addresses, one per source copy: a list of `EnderecoFonte` read as
// a list of texts.
class EnderecosFontes {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;

        const_iterator() = default;
        QString operator*() const { return p_->texto(); }
        const_iterator &operator++() {
            ++p_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator antes = *this;
            ++p_;
            return antes;
        }
        bool operator==(const const_iterator &o) const { return p_ == o.p_; }

    private:
        friend class EnderecosFontes;
        explicit const_iterator(const EnderecoFonte *p) : p_(p) {}
        const EnderecoFonte *p_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = QString;

    EnderecosFontes() = default;
    EnderecosFontes(const QStringList &textos);
    EnderecosFontes(std::initializer_list<QString> textos);
    EnderecosFontes(QList<EnderecoFonte> enderecos) : e_(std::move(enderecos)) {}

    qsizetype size() const { return e_.size(); }
    qsizetype count() const { return e_.size(); }
    qsizetype length() const { return e_.size(); }
    bool isEmpty() const { return e_.isEmpty(); }
    bool empty() const { return e_.isEmpty(); }

    QString at(qsizetype i) const { return e_.at(i).texto(); }
    QString operator[](qsizetype i) const { return at(i); }
    QString first() const { return e_.first().texto(); }
    QString constFirst() const { return first(); }
    QString front() const { return first(); }
    QString last() const { return e_.last().texto(); }
    QString constLast() const { return last(); }
    QString back() const { return last(); }
    QString value(qsizetype i) const { return i >= 0 && i < e_.size() ? at(i) : QString(); }
    const EnderecoFonte &endereco(qsizetype i) const { return e_.at(i); }
    const QList<EnderecoFonte> &enderecos() const { return e_; }

    const_iterator begin() const { return const_iterator(e_.constData()); }
    const_iterator end() const { return const_iterator(e_.constData() + e_.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void reserve(qsizetype n) { e_.reserve(n); }
    void clear() { e_.clear(); }
    void push_back(EnderecoFonte e) { e_.push_back(std::move(e)); }
    void append(EnderecoFonte e) { push_back(std::move(e)); }
    void prepend(EnderecoFonte e) { e_.prepend(std::move(e)); }
    void replace(qsizetype i, EnderecoFonte e) { e_.replace(i, std::move(e)); }
    EnderecosFontes mid(qsizetype pos, qsizetype n = -1) const { return EnderecosFontes(e_.mid(pos, n)); }
    EnderecosFontes &operator+=(const EnderecosFontes &o) {
        e_ += o.e_;
        return *this;
    }
    EnderecosFontes &operator<<(EnderecoFonte e) {
        push_back(std::move(e));
        return *this;
    }

    QStringList textos() const;
    operator QStringList() const { return textos(); }

    bool operator==(const EnderecosFontes &o) const { return e_ == o.e_; }
    bool operator==(const QStringList &o) const;

private:
    QList<EnderecoFonte> e_;
};

} // namespace zuna
