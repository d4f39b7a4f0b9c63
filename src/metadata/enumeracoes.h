// The catalogue's small enumerations (the film and series sort order `OrdemVod`
// lives with the profile's stored choice of it), with their stored names ("filme") and text
// forms ("TipoTitulo.filme").
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace zuna {

enum class TipoTitulo { filme, serie };
enum class TipoCategoria { canal, filme, serie };
enum class FimDaAfinacao { afinado, interrompida };
enum class OrdemFicha { antes, depois, nunca };
enum class TipoIndice { filme, serie };
enum class OrigemIndice { negacao, pesquisa, ficha };

template <typename E> struct NomesEnum;

#define ZUNA_NOMES_ENUM(E, ...)                                                                              \
    template <> struct NomesEnum<E> {                                                                        \
        static constexpr std::string_view tipo = #E;                                                         \
        static constexpr auto valores = std::to_array<std::string_view>({__VA_ARGS__});                      \
    };

ZUNA_NOMES_ENUM(TipoTitulo, "filme", "serie")
ZUNA_NOMES_ENUM(TipoCategoria, "canal", "filme", "serie")
ZUNA_NOMES_ENUM(FimDaAfinacao, "afinado", "interrompida")
ZUNA_NOMES_ENUM(OrdemFicha, "antes", "depois", "nunca")
ZUNA_NOMES_ENUM(TipoIndice, "filme", "serie")
ZUNA_NOMES_ENUM(OrigemIndice, "negacao", "pesquisa", "ficha")

#undef ZUNA_NOMES_ENUM

// The stored form: the value's bare name.
template <typename E> QString nomeValor(E valor) {
    const std::string_view n = NomesEnum<E>::valores.at(static_cast<std::size_t>(valor));
    return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

// The text form: enumeration name, a point, value name.
template <typename E> QString textoValor(E valor) {
    const std::string_view t = NomesEnum<E>::tipo;
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())) + QLatin1Char('.') +
           nomeValor(valor);
}

template <typename E> std::optional<E> valorDeNome(const QString &nome) {
    const auto &v = NomesEnum<E>::valores;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (nome == QLatin1String(v[i].data(), static_cast<qsizetype>(v[i].size()))) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

} // namespace zuna
