// The entries of a film or series group. A source's listing owns its groups'
// entries; a merged group only holds the listings' lists side by side, sharing
// them (Qt's implicit sharing keeps each list alive as long as any group uses it,
// and a write copies the one list written to, so a listing never changes).
#pragma once

#include <QList>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace zuna {

template <typename T> class EntradasGrupo {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T *;
        using reference = const T &;

        const_iterator() = default;
        reference operator*() const { return *p_; }
        pointer operator->() const { return p_; }
        const_iterator &operator++() {
            if (++p_ == fim_) {
                entrarEm(segmento_ + 1);
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator antes = *this;
            ++*this;
            return antes;
        }
        bool operator==(const const_iterator &o) const { return p_ == o.p_; }

    private:
        friend class EntradasGrupo;
        const_iterator(const EntradasGrupo *dono, qsizetype segmento) : dono_(dono) { entrarEm(segmento); }
        // Moves to the first entry of the first non-empty list from `segmento` on,
        // or to the end.
        void entrarEm(qsizetype segmento) {
            const qsizetype n = dono_->segmentos();
            for (segmento_ = segmento; segmento_ < n; ++segmento_) {
                const QList<T> &l = dono_->segmento(segmento_);
                if (!l.isEmpty()) {
                    p_ = l.constData();
                    fim_ = p_ + l.size();
                    return;
                }
            }
            p_ = fim_ = nullptr;
        }

        const EntradasGrupo *dono_ = nullptr;
        qsizetype segmento_ = 0;
        const T *p_ = nullptr;
        const T *fim_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = T;

    EntradasGrupo() = default;
    EntradasGrupo(QList<T> lista) : primeira_(std::move(lista)) {}
    EntradasGrupo(std::initializer_list<T> entradas) : primeira_(entradas) {}

    qsizetype size() const {
        qsizetype n = primeira_.size();
        for (qsizetype s = 0; s < outras_.size(); ++s) {
            n += outras_.em(s).size();
        }
        return n;
    }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return isEmpty(); }

    const T &at(qsizetype i) const { return lugar(*this, i); }
    const T &operator[](qsizetype i) const { return at(i); }
    // Writing copies the one list the entry is in (when it is shared).
    T &operator[](qsizetype i) { return lugar(*this, i); }
    const T &first() const { return *begin(); }
    const T &constFirst() const { return *begin(); }
    const T &front() const { return *begin(); }
    T value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : T(); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void reserve(qsizetype n) { ultima().reserve(n); }
    void push_back(const T &e) { ultima().push_back(e); }
    void push_back(T &&e) { ultima().push_back(std::move(e)); }
    void append(const T &e) { push_back(e); }
    void resize(qsizetype n) {
        achatar();
        primeira_.resize(n);
    }
    // Appends another group's entries, sharing its lists.
    void juntar(const EntradasGrupo &outras) {
        for (qsizetype s = 0; s < outras.segmentos(); ++s) {
            const QList<T> &l = outras.segmento(s);
            if (l.isEmpty()) {
                continue;
            }
            if (primeira_.isEmpty() && outras_.isEmpty()) {
                primeira_ = l;
            } else {
                outras_.push_back(l);
            }
        }
    }
    // Puts entry `i` first, the others keeping their order.
    void moverParaAFrente(qsizetype i) {
        if (i <= 0) {
            return;
        }
        if (i >= primeira_.size()) {
            achatar();
        }
        std::rotate(primeira_.begin(), primeira_.begin() + i, primeira_.begin() + i + 1);
    }
    void squeeze() {
        primeira_.squeeze();
        outras_.squeeze();
    }
    // All the entries in one list (the shared list itself when there is one).
    QList<T> lista() const {
        if (outras_.isEmpty()) {
            return primeira_;
        }
        QList<T> r;
        r.reserve(size());
        for (const T &e : *this) {
            r.push_back(e);
        }
        return r;
    }
    operator QList<T>() const { return lista(); }

    bool operator==(const EntradasGrupo &o) const {
        return size() == o.size() && std::equal(begin(), end(), o.begin());
    }

private:
    qsizetype segmentos() const { return 1 + outras_.size(); }
    const QList<T> &segmento(qsizetype s) const { return s == 0 ? primeira_ : outras_.em(s - 1); }
    QList<T> &ultima() { return outras_.isEmpty() ? primeira_ : outras_.last(); }
    void achatar() {
        if (!outras_.isEmpty()) {
            primeira_ = lista();
            outras_.clear();
        }
    }
    template <typename Eu> static auto &lugar(Eu &eu, qsizetype i) {
        if (i < eu.primeira_.size()) {
            return eu.primeira_[i];
        }
        i -= eu.primeira_.size();
        for (qsizetype s = 0; s < eu.outras_.size(); ++s) {
            auto &l = eu.outras_.em(s);
            if (i < l.size()) {
                return l[i];
            }
            i -= l.size();
        }
        return eu.primeira_[i]; // out of range, as QList's own index would be
    }

    // The lists after the first, behind one pointer: most groups have none, and
    // a listing holds a great many groups. A copy shares the lists as a QList
    // copy would; a write copies the one written to.
    class Outras {
    public:
        Outras() = default;
        Outras(const Outras &o) : l_(o.l_ ? std::make_unique<QList<QList<T>>>(*o.l_) : nullptr) {}
        Outras(Outras &&) noexcept = default;
        Outras &operator=(const Outras &o) {
            if (this != &o) {
                l_ = o.l_ ? std::make_unique<QList<QList<T>>>(*o.l_) : nullptr;
            }
            return *this;
        }
        Outras &operator=(Outras &&) noexcept = default;
        ~Outras() = default;

        bool isEmpty() const { return !l_ || l_->isEmpty(); }
        qsizetype size() const { return l_ ? l_->size() : 0; }
        const QList<T> &em(qsizetype s) const { return (*l_)[s]; }
        QList<T> &em(qsizetype s) { return (*l_)[s]; }
        QList<T> &last() { return l_->last(); }
        void push_back(const QList<T> &l) {
            if (!l_) {
                l_ = std::make_unique<QList<QList<T>>>();
            }
            l_->push_back(l);
        }
        void clear() { l_.reset(); }
        void squeeze() {
            if (l_) {
                l_->squeeze();
            }
        }

    private:
        std::unique_ptr<QList<QList<T>>> l_;
    };

    QList<T> primeira_;
    Outras outras_;
};

} // namespace zuna
