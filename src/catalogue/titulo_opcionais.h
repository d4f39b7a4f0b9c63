// Optional fields of a title that read like `std::optional` but take no flag word:
// a catalogue holds a great many titles, and each flag would pad to a word of its own.
#pragma once

#include <QString>
#include <QStringView>

#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace zuna {

// An optional text kept as one `QString`: absent is the null string, and a present
// empty text is kept as a non-null empty one, so "absent" and "empty" stay apart.
class TextoOpcional {
public:
    TextoOpcional() = default;
    TextoOpcional(std::nullopt_t) {}
    // Anything a `QString` is made from, as `std::optional<QString>` takes it.
    template <typename U>
        requires std::is_constructible_v<QString, U &&>
    TextoOpcional(U &&valor) : v_(presente(QString(std::forward<U>(valor)))) {}
    TextoOpcional(const std::optional<QString> &valor) {
        if (valor) {
            v_ = presente(*valor);
        }
    }
    TextoOpcional(std::optional<QString> &&valor) {
        if (valor) {
            v_ = presente(std::move(*valor));
        }
    }
    TextoOpcional &operator=(std::nullopt_t) {
        v_ = QString();
        return *this;
    }

    bool has_value() const { return !v_.isNull(); }
    explicit operator bool() const { return has_value(); }
    const QString &operator*() const { return v_; }
    const QString *operator->() const { return &v_; }
    const QString &value() const {
        if (!has_value()) {
            throw std::bad_optional_access();
        }
        return v_;
    }
    QString value_or(QString outro) const { return has_value() ? v_ : std::move(outro); }
    void reset() { v_ = QString(); }
    operator std::optional<QString>() const { return has_value() ? std::optional<QString>(v_) : std::nullopt; }

    friend bool operator==(const TextoOpcional &a, const TextoOpcional &b) {
        return a.has_value() == b.has_value() && a.v_ == b.v_;
    }
    friend bool operator==(const TextoOpcional &a, const std::optional<QString> &b) {
        return a.has_value() == b.has_value() && (!b || a.v_ == *b);
    }
    friend bool operator==(const TextoOpcional &a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const TextoOpcional &a, const QString &b) { return a.has_value() && a.v_ == b; }

private:
    // An empty text may arrive null (a default `QString`): it still has to read as present.
    static QString presente(QString valor) {
        if (valor.isNull()) {
            static const char16_t vazio[] = u"";
            return QString::fromRawData(reinterpret_cast<const QChar *>(vazio), 0);
        }
        return valor;
    }
    QString v_;
};

// An optional TMDB id kept in one word: the least `qint64`, which no id takes, stands
// for absent.
class IdOpcional {
public:
    IdOpcional() = default;
    IdOpcional(std::nullopt_t) {}
    IdOpcional(qint64 valor) : v_(valor) {}
    IdOpcional(const std::optional<qint64> &valor) : v_(valor.value_or(kAusente)) {}
    IdOpcional &operator=(std::nullopt_t) {
        v_ = kAusente;
        return *this;
    }

    bool has_value() const { return v_ != kAusente; }
    explicit operator bool() const { return has_value(); }
    const qint64 &operator*() const { return v_; }
    qint64 value() const {
        if (!has_value()) {
            throw std::bad_optional_access();
        }
        return v_;
    }
    qint64 value_or(qint64 outro) const { return has_value() ? v_ : outro; }
    void reset() { v_ = kAusente; }
    operator std::optional<qint64>() const { return has_value() ? std::optional<qint64>(v_) : std::nullopt; }

    friend bool operator==(const IdOpcional &a, const IdOpcional &b) = default;
    friend bool operator==(const IdOpcional &a, const std::optional<qint64> &b) {
        return a.has_value() == b.has_value() && (!b || a.v_ == *b);
    }
    friend bool operator==(const IdOpcional &a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const IdOpcional &a, qint64 b) { return a.has_value() && a.v_ == b; }

private:
    static constexpr qint64 kAusente = std::numeric_limits<qint64>::min();
    qint64 v_ = kAusente;
};

} // namespace zuna
