/*
 * Keeps stream addresses as a shared mould plus a numeric id, and joins the two only when the text
 * is read. An id of -1 means the stored text is already the whole address. The recogniser takes a
 * whole address, cuts the id out when it can be restored exactly, and reuses one of its few recent
 * moulds, so that many addresses share one string buffer. The list type turns its entries back
 * into texts for callers.
 */
#include "sources/xtream/endereco_fonte.h"

namespace zuna {

EnderecoFonte EnderecoFonte::comMolde(const QString &molde, qint64 id) {
    EnderecoFonte e;
    if (id < 0) {
        // A negative id would read back as the mould itself: keep the address whole.
        e.texto_ = QString(molde).insert(molde.lastIndexOf(u'/') + 1, QString::number(id));
        return e;
    }
    e.texto_ = molde;
    e.id_ = id;
    return e;
}

std::optional<QString> EnderecoFonte::molde(QStringView parteFonte, QStringView extensao) {
    // The id goes in after the last '/', so a slash in the container would move that place.
    if (!parteFonte.endsWith(u'/') || extensao.contains(u'/')) {
        return std::nullopt;
    }
    QString r;
    r.reserve(parteFonte.size() + 1 + extensao.size());
    r += parteFonte;
    r += u'.';
    r += extensao;
    return r;
}

QString EnderecoFonte::texto() const {
    if (id_ < 0) {
        return texto_;
    }
    const qsizetype lugar = texto_.lastIndexOf(u'/') + 1;
    const QString numero = QString::number(id_);
    QString r;
    r.reserve(texto_.size() + numero.size());
    r += QStringView(texto_).first(lugar);
    r += numero;
    r += QStringView(texto_).sliced(lugar);
    return r;
}

bool EnderecoFonte::operator==(const EnderecoFonte &o) const {
    // Comparing parts is enough for moulds from `molde` or `guardar`: a '.' follows their last
    // '/', so the id's digits end at one place only.
    if (id_ >= 0 && o.id_ >= 0) {
        return id_ == o.id_ && texto_ == o.texto_;
    }
    if (id_ < 0 && o.id_ < 0) {
        return texto_ == o.texto_;
    }
    return texto() == o.texto();
}

EnderecoFonte MoldesEnderecos::guardar(const QString &endereco) {
    const qsizetype barra = endereco.lastIndexOf(u'/');
    const qsizetype ponto = barra < 0 ? -1 : endereco.indexOf(u'.', barra + 1);
    const qsizetype digitos = ponto - barra - 1;
    // Only an id that reads back as the very same digits (no sign, no leading
    // zero, within range) may be taken out of the text.
    if (ponto < 0 || digitos < 1 || digitos > 18 || (digitos > 1 && endereco[barra + 1] == u'0')) {
        return EnderecoFonte(endereco);
    }
    qint64 id = 0;
    for (qsizetype i = barra + 1; i < ponto; ++i) {
        const char16_t c = endereco[i].unicode();
        if (c < u'0' || c > u'9') {
            return EnderecoFonte(endereco);
        }
        // Cannot overflow: at most 18 digits stay below 10^18, which fits a qint64.
        id = id * 10 + (c - u'0');
    }
    const QStringView antes = QStringView(endereco).first(barra + 1);
    const QStringView depois = QStringView(endereco).sliced(ponto);
    for (qsizetype i = 0; i < recentes_.size(); ++i) {
        const QString &m = recentes_[i];
        // With the sizes equal, matching both ends proves the whole mould equal without building
        // it first.
        if (m.size() == antes.size() + depois.size() && m.startsWith(antes) && m.endsWith(depois)) {
            return EnderecoFonte::comMolde(m, id);
        }
    }
    QString molde;
    molde.reserve(antes.size() + depois.size());
    molde += antes;
    molde += depois;
    constexpr qsizetype kRecentes = 8;
    if (recentes_.size() == kRecentes) {
        recentes_.removeLast();
    }
    // A hit does not reorder the list, so the mould dropped is the one added earliest.
    recentes_.prepend(molde);
    return EnderecoFonte::comMolde(molde, id);
}

EnderecosFontes::EnderecosFontes(const QStringList &textos) {
    e_.reserve(textos.size());
    for (const QString &t : textos) {
        // Kept whole: only `guardar` and `comMolde` split an address.
        e_.push_back(EnderecoFonte(t));
    }
}

EnderecosFontes::EnderecosFontes(std::initializer_list<QString> textos) {
    e_.reserve(static_cast<qsizetype>(textos.size()));
    for (const QString &t : textos) {
        e_.push_back(EnderecoFonte(t));
    }
}

bool EnderecosFontes::operator==(const QStringList &o) const {
    if (e_.size() != o.size()) {
        return false;
    }
    for (qsizetype i = 0; i < e_.size(); ++i) {
        // Compares full texts, so an entry kept in parts equals its written-out address.
        if (!(e_[i] == o[i])) {
            return false;
        }
    }
    return true;
}

QStringList EnderecosFontes::textos() const {
    QStringList r;
    r.reserve(e_.size());
    for (const EnderecoFonte &e : e_) {
        r.push_back(e.texto());
    }
    return r;
}

} // namespace zuna
