// The per-profile stores described once, so the tests of their shared
// behaviour run over all of them from one table.
#pragma once

#include "profiles/armazem_por_perfil.h"
#include "profiles/historico_canais.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/preferencias_ordem_vod.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"

#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace zuna::teste {

// Table that lets one set of tests drive eight kinds of store through the ArmazemPorPerfil base. A
// test takes a row from tiposArmazem(), builds the store with criar, seeds the preferences with
// valorA or valorB, and makes edits through alterar, which uses como() to reach the concrete
// class. Results come back as text and are compared with mesmoJson(). To cover another store, add
// a row whose valorA, valorB and vazio differ from one another as JSON; otherwise a load that did
// nothing could pass unnoticed.
struct TipoArmazem {
    const char *nome;
    // The caller owns the returned store. The preferences and the clock come in by reference, so
    // tests declare them before the store and they are destroyed after it.
    std::function<std::unique_ptr<ArmazemPorPerfil>(ArmazemPreferencias &, const Relogio &)> criar;
    QString valorA;      // a readable stored value, as the store writes it
    QString valorB;      // another one
    QString vazio;       // what an empty store writes
    // Syntactically valid JSON of the wrong shape, such as a number among the favourites' strings.
    // Text that is not JSON at all is supplied by the test itself.
    QString formaErrada; // JSON the store cannot read
    // The n-th change through the store's own operations (each one different).
    std::function<void(ArmazemPorPerfil &, int n)> alterar;
};

// Unchecked downcast: the store must have been built by the criar of the same row, since a
// mismatched T is undefined behaviour rather than a failed test.
template <typename T> T &como(ArmazemPorPerfil &a) {
    return static_cast<T &>(a);
}

// The vector is built on the first call and shared by later ones, so a row keeps its index and its
// address. Tests pass rows around by index and compare them by address.
inline const std::vector<TipoArmazem> &tiposArmazem() {
    static const std::vector<TipoArmazem> tipos{
        {"favoritos",
         [](ArmazemPreferencias &a, const Relogio &r) { return std::make_unique<ListaFavoritos>(a, r); },
         R"(["xm1:10","xs1:20"])", R"(["xm2:5"])", "[]", R"(["xm1:10",3])",
         [](ArmazemPorPerfil &a, int n) {
             // A different id for each n, none of them in valorA or valorB: changes 1 and 2 touch
             // xm9:1 and xm9:2 instead of toggling one entry twice.
             como<ListaFavoritos>(a).alternar(QStringLiteral("xm9:%1").arg(n));
         }},
        {"canais_favoritos",
         [](ArmazemPreferencias &a, const Relogio &r) {
             return std::unique_ptr<ArmazemPorPerfil>(ListaFavoritos::criarCanais(a, r));
         },
         R"(["c1","c2"])", R"(["c7"])", "[]", R"({"c1":true})",
         [](ArmazemPorPerfil &a, int n) {
             // The offset keeps new ids away from the seeded c1, c2 and c7: n = 1 gives c21.
             como<ListaFavoritos>(a).alternar(QStringLiteral("c%1").arg(n + 20));
         }},
        {"canais_historico",
         [](ArmazemPreferencias &a, const Relogio &r) { return std::make_unique<HistoricoCanais>(a, r); },
         R"(["c3","c1"])", R"(["c9"])", "[]", R"({"c1":1})",
         [](ArmazemPorPerfil &a, int n) {
             como<HistoricoCanais>(a).registar(QStringLiteral("c%1").arg(n + 40));
         }},
        {"listaEspera",
         [](ArmazemPreferencias &a, const Relogio &r) { return std::make_unique<ListaEspera>(a, r); },
         R"([{"tmdbId":603,"tipo":"filme","titulo":"Matrix","ano":1999,"poster":null,"adicionadoEm":"2026-01-01T10:00:00.000"}])",
         R"([{"tmdbId":1399,"tipo":"serie","titulo":"Tronos","ano":null,"poster":"/p.jpg","adicionadoEm":"2026-01-02T10:00:00.000"}])",
         "[]", R"([{"tipo":"filme","titulo":"sem id"}])",
         [](ArmazemPorPerfil &a, int n) {
             ItemListaEspera item;
             item.tmdbId = 100 + n;
             item.titulo = QStringLiteral("T");
             // A fixed instant, 2026-01-01 00:00 UTC, so items from different n differ by tmdbId
             // alone.
             item.adicionadoEm = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000);
             como<ListaEspera>(a).adicionar(item);
         }},
        {"ordemVod",
         [](ArmazemPreferencias &a, const Relogio &r) {
             return std::make_unique<PreferenciasOrdemVod>(a, r);
         },
         R"({"filme":"classificacao"})", R"({"serie":"titulo"})", "{}", R"(["filme"])",
         [](ArmazemPorPerfil &a, int n) {
             // Two values alternate, so neighbouring n differ but n and n + 2 do not: 1 gives
             // titulo, 2 lancamento, 3 titulo again.
             como<PreferenciasOrdemVod>(a).definirOrdem(QStringLiteral("serie"),
                                                        n % 2 ? OrdemVod::titulo : OrdemVod::lancamento);
         }},
        {"progresso",
         [](ArmazemPreferencias &a, const Relogio &r) {
             return std::make_unique<ProgressoVisualizacao>(a, r);
         },
         R"({"progresso":{"xm1:1":0.5},"vistos":[],"recentes":["xm1:1"],"tocadoEm":{"xm1:1":1767225600000},"abandonados":[],"fechadas":{}})",
         R"({"progresso":{"xs1:2":1.0},"vistos":["xs1:2"],"recentes":["xs1:2"],"tocadoEm":{},"abandonados":[],"fechadas":{"xs1:2":["T1E1"]}})",
         R"({"progresso":{},"vistos":[],"recentes":[],"tocadoEm":{},"abandonados":[],"fechadas":{}})",
         R"({"vistos":[],"recentes":[]})",
         [](ArmazemPorPerfil &a, int n) {
             como<ProgressoVisualizacao>(a).marcarVisto(QStringLiteral("xm7:%1").arg(n));
         }},
        {"sinais",
         [](ArmazemPreferencias &a, const Relogio &r) { return std::make_unique<SinaisGosto>(a, r); },
         R"({"pessoas":["ana-lima"],"pessoasRealizador":[],"pessoasInfo":{},"generos":{"Drama":"gosto"},"titulosGosto":[],"titulosNaoGosto":[]})",
         R"({"pessoas":[],"pessoasRealizador":[],"pessoasInfo":{},"generos":{},"titulosGosto":["xm3:3"],"titulosNaoGosto":[]})",
         R"({"pessoas":[],"pessoasRealizador":[],"pessoasInfo":{},"generos":{},"titulosGosto":[],"titulosNaoGosto":[]})",
         R"([1])",
         [](ArmazemPorPerfil &a, int n) {
             como<SinaisGosto>(a).alternarGosto(QStringLiteral("xm8:%1").arg(n));
         }},
        {"faixasPorSerie",
         [](ArmazemPreferencias &a, const Relogio &r) { return std::make_unique<MemoriaFaixasSerie>(a, r); },
         R"({"audio":{"xs1:1":"por"},"legenda":{},"atrasoLegenda":{},"legendaOnline":{}})",
         R"({"audio":{},"legenda":{"xs1:1":"eng"},"atrasoLegenda":{"xs1:1":250},"legendaOnline":{}})",
         R"({"audio":{},"legenda":{},"atrasoLegenda":{},"legendaOnline":{}})", R"([])",
         [](ArmazemPorPerfil &a, int n) {
             // The series stays the same while the value varies, so successive changes hit one
             // entry: eng1, then eng2.
             como<MemoriaFaixasSerie>(a).definirAudio(QStringLiteral("xs2:2"),
                                                      QStringLiteral("eng%1").arg(n));
         }},
    };
    return tipos;
}

// Same JSON value, whatever the key order.
inline bool mesmoJson(const QString &a, const QString &b) {
    // With exceptions turned off, bad text gives a discarded value instead of throwing, so the
    // caller sees a plain false.
    const auto ja = nlohmann::json::parse(a.toStdString(), nullptr, false);
    const auto jb = nlohmann::json::parse(b.toStdString(), nullptr, false);
    // Two unreadable texts must not count as equal, hence the check on ja. When b alone is
    // unreadable, the comparison is already false. Array order still matters, while 1 and 1.0
    // compare equal.
    return !ja.is_discarded() && ja == jb;
}

} // namespace zuna::teste
