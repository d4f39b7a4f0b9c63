/*
 * Tags copies of listing records with their source, prefixing category ids and the entries'
 * references to them alike, so the two still match.
 */
#include "sources/xtream/registos_listagem.h"

namespace zuna {

namespace {
// Source "a" and category "7" give "a:7"; an empty category still gives "a:".
QString comPrefixo(const QString &idFonte, const QString &idCategoria) {
    return idFonte + u':' + idCategoria;
}
} // namespace

CategoriaListagem CategoriaListagem::comFonte(const QString &idFonte) const {
    CategoriaListagem c = *this;
    // Tag once only: a second call would give "a:a:7".
    c.id = comPrefixo(idFonte, id);
    return c;
}

CanalListagem CanalListagem::comFonte(const QString &fonte) const {
    CanalListagem c = *this;
    c.idCategoria = comPrefixo(fonte, idCategoria);
    c.idFonte = fonte;
    return c;
}

FilmeListagem FilmeListagem::comFonte(const QString &fonte) const {
    FilmeListagem f = *this;
    f.idCategoria = comPrefixo(fonte, idCategoria);
    f.idFonte = fonte;
    return f;
}

SerieListagem SerieListagem::comFonte(const QString &fonte) const {
    SerieListagem s = *this;
    s.idCategoria = comPrefixo(fonte, idCategoria);
    // seriesId stays unprefixed, so equal ids from two sources differ by this field.
    s.idFonte = fonte;
    return s;
}

} // namespace zuna
