// The settings record: reading rules per key, saving both parts, the one-time
// copy into profiles, profile switches, setters and remote categories.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;
using Json = nlohmann::ordered_json;
using TipoCategoria = zuna::Definicoes::TipoCategoria;

namespace {
QString global(const Json &j) {
    return QString::fromStdString(j.dump());
}
Json lerJson(ArmazemPreferencias &a, const QString &chave) {
    const auto t = a.lerTexto(chave);
    return t ? Json::parse(t->toStdString()) : Json();
}
Json registoJson() {
    Json a = Json::array();
    for (const auto &s : seccoesHomeRegisto()) {
        a.push_back(s.toStdString());
    }
    return a;
}
const QString chaveGlobal = QString::fromLatin1(Definicoes::chaveGlobal);
// A record whose first key holds a value nested `niveis` deep, before `resto`.
QString comValorAninhado(int niveis, const QString &resto) {
    return QStringLiteral("{\"x\":") + teste::aninhadoTexto(niveis) + u',' + resto + u'}';
}
} // namespace

class TesteDefinicoes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void regrasDeLeitura_data() {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("esperado");
        auto linha = [](const char *nome, Json j, const char *campo, QVariant v) {
            QTest::newRow(nome) << global(j) << QString::fromLatin1(campo) << v;
        };
        linha("app sem ponto", {{"appExterno", "vlc"}, {"appExternoNome", "VLC"}}, "appExterno", QString());
        linha("nome ignorado sem app", {{"appExterno", "vlc"}, {"appExternoNome", "VLC"}}, "appExternoNome",
              QString());
        linha("app com ponto", {{"appExterno", "org.vlc"}, {"appExternoNome", "VLC"}}, "appExternoNome",
              QStringLiteral("VLC"));
        linha("barra 45 fica 30", {{"passoBarraSegundos", 45}}, "passoBarraSegundos", 30);
        linha("barra 120.7 fica 120", {{"passoBarraSegundos", 120.7}}, "passoBarraSegundos", 120);
        linha("guia 0 aceite", {{"epgIntervaloHoras", 0}}, "epgIntervaloHoras", 0);
        linha("guia 36 ignorado", {{"epgIntervaloHoras", 36}}, "epgIntervaloHoras", 24);
        linha("seek 7 aceite", {{"passoSeekSegundos", 7}}, "passoSeekSegundos", 7);
        // A stored fraction is cut toward zero; a stored number that no int
        // holds is refused and the default stays.
        linha("seek 7.9 fica 7", {{"passoSeekSegundos", 7.9}}, "passoSeekSegundos", 7);
        linha("seek 1e300 ignorado", {{"passoSeekSegundos", 1e300}}, "passoSeekSegundos", 10);
        linha("seek 2^31 ignorado", {{"passoSeekSegundos", 2147483648LL}}, "passoSeekSegundos", 10);
        linha("modo desconhecido", {{"modoPlayer", "outro"}}, "modoPlayer",
              QVariant::fromValue(ModoPlayer::interno));
        linha("modo externo", {{"modoPlayer", "externo"}}, "modoPlayer",
              QVariant::fromValue(ModoPlayer::externo));
        linha("watch next ausente", Json::object(), "watchNextAtivo", true);
        linha("demo ausente", Json::object(), "dadosDemo", true);
        linha("demo falso", {{"dadosDemo", false}}, "dadosDemo", false);
        linha("tamanho inteiro", {{"tamanhoLegenda", 2}}, "tamanhoLegenda", 2.0);
        linha("posicao sem limite ao ler", {{"posicaoLegenda", 0.9}}, "posicaoLegenda", 0.9);
        linha("cor desconhecida", {{"corLegenda", "roxa"}}, "corLegenda",
              QVariant::fromValue(CorLegenda::branca));
        // Nested past the cap the whole record reads as damaged: the key after it
        // keeps its default.
        QTest::newRow("aninhado 200 000 níveis")
            << comValorAninhado(200'000, QStringLiteral("\"passoSeekSegundos\":7"))
            << QStringLiteral("passoSeekSegundos") << QVariant(10);
        QTest::newRow("aninhado 60 níveis") << comValorAninhado(60, QStringLiteral("\"passoSeekSegundos\":7"))
                                            << QStringLiteral("passoSeekSegundos") << QVariant(7);
    }
    void regrasDeLeitura() {
        QFETCH(QString, guardado);
        QFETCH(QString, campo);
        QFETCH(QVariant, esperado);
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(chaveGlobal, guardado);
        Definicoes d(&ambiente.armazem());
        aguardar(d.lerGlobal());
        QCOMPARE(d.property(campo.toLatin1().constData()), esperado);
    }

    void watchNextAusenteVoltaATrue() {
        AmbienteTeste ambiente;
        Definicoes d(&ambiente.armazem());
        d.definirWatchNextAtivo(false);
        aguardar(d.aguardarGravacoes());
        ambiente.armazem().gravarTexto(chaveGlobal, QStringLiteral("{\"dadosDemo\":false}"));
        QSignalSpy mudou(&d, &Definicoes::mudou);
        aguardar(d.lerGlobal());
        QVERIFY(d.watchNextAtivo());
        QVERIFY(!d.dadosDemo());
        QCOMPARE(mudou.size(), 1);
    }

    // A bad value no longer stops the read: it keeps its own default and every
    // other key, before or after it, keeps its stored value, also after a save.
    void valorDeTipoErradoSoAfetaOSeuCampo() {
        AmbienteTeste ambiente;
        const Json guardado = {
            {"passoSeekSegundos", 15},
            {"perfilBuffer", "turbo"},
            {"qualidadePreferida", "ate720"},
            {"tamanhoLegenda", "grande"},
            {"posicaoLegenda", 0.2},
            {"corLegenda", "amarela"},
            {"fontesEscondidas", {"f9"}},
            {"categoriasFilmeEscondidas", {"f1|c1", 7, "f1|c2"}},
            {"intervaloPorFonte", {{"f1", "dias7"}, {"f2", "semanal"}}},
            {"atualizarAoIniciarPorFonte", {{"f1", false}, {"f2", "sim"}}},
            {"ultimaAtualizacaoPorFonte", {{"f1", "2026-03-04T05:06:07.000Z"}, {"f2", "ontem"}}},
            {"fontePorSerie", {{"s1", "f1"}, {"s2", 3}}},
        };
        ambiente.armazem().gravarTexto(chaveGlobal, global(guardado));
        Definicoes d(&ambiente.armazem());
        aguardar(d.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        QCOMPARE(d.perfilBuffer(), PerfilBuffer::automatico);
        QCOMPARE(d.tamanhoLegenda(), 1.0);
        QCOMPARE(d.passoSeekSegundos(), 15);
        QCOMPARE(d.qualidadePreferida(), QualidadePreferida::ate720);
        QCOMPARE(d.posicaoLegenda(), 0.2);
        QCOMPARE(d.corLegenda(), CorLegenda::amarela);
        QVERIFY(!d.fonteVisivel(QStringLiteral("f9")));
        QCOMPARE(d.categoriasEscondidas(TipoCategoria::filme), (QStringList{"f1|c1", "f1|c2"}));
        QCOMPARE(d.intervaloDaFonte(QStringLiteral("f1")), IntervaloAtualizacao::dias7);
        QCOMPARE(d.intervaloDaFonte(QStringLiteral("f2")), IntervaloAtualizacao::dias3);
        QVERIFY(!d.atualizarFonteAoIniciar(QStringLiteral("f1")));
        QVERIFY(d.atualizarFonteAoIniciar(QStringLiteral("f2")));
        QCOMPARE(d.ultimaAtualizacaoDaFonte(QStringLiteral("f1")),
                 QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        QCOMPARE(d.ultimaAtualizacaoDaFonte(QStringLiteral("f2")), std::nullopt);
        QCOMPARE(d.fonteDaSerie(QStringLiteral("s1")), QStringLiteral("f1"));
        QCOMPARE(d.fonteDaSerie(QStringLiteral("s2")), std::nullopt);

        d.definirPassoBarra(60);
        aguardar(d.aguardarGravacoes());
        const Json escrito = lerJson(ambiente.armazem(), chaveGlobal);
        QVERIFY((escrito["qualidadePreferida"]) == ("ate720"));
        QVERIFY((escrito["corLegenda"]) == ("amarela"));
        QVERIFY((escrito["intervaloPorFonte"]) == ((Json{{"f1", "dias7"}})));
        QVERIFY((escrito["ultimaAtualizacaoPorFonte"]["f1"]) == ("2026-03-04T05:06:07.000Z"));
    }

    void textoQueNaoEJsonFicaNosPredefinidos() {
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(chaveGlobal, QStringLiteral("{quebrado"));
        Definicoes d(&ambiente.armazem());
        QSignalSpy mudou(&d, &Definicoes::mudou);
        aguardar(d.lerGlobal());
        QCOMPARE(mudou.size(), 0);
        QCOMPARE(d.passoBarraSegundos(), 30);
    }

    void guardaAsDuasPartesEVoltaALer() {
        AmbienteTeste ambiente;
        {
            Definicoes d(&ambiente.armazem());
            aguardar(d.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
            d.definirPosicaoLegenda(0.3);
            d.definirTamanhoLegenda(1.5);
            d.definirFundoLegenda(FundoLegenda::semitransparente);
            d.definirCorLegenda(CorLegenda::amarela);
            d.definirQualidadePreferida(QualidadePreferida::ate1080);
            d.definirPerfilBuffer(PerfilBuffer::estavel);
            d.definirPassoBarra(120);
            d.definirPassoSeek(5);
            d.definirEcraInteiroAoReproduzir(false);
            d.definirBoasVindasVistas(true);
            d.definirIntervaloGuia(48);
            d.definirFontePorSerie(QStringLiteral("serie::2020"), QStringLiteral("f2"));
            d.definirFonteVisivel(QStringLiteral("f3"), false);
            d.definirIntervaloFonte(QStringLiteral("f1"), IntervaloAtualizacao::dias14);
            d.alternarAtualizarAoIniciar(QStringLiteral("f1"));
            d.esconderCategorias(TipoCategoria::canal, QStringLiteral("f1"), {QStringLiteral("10")});
            d.definirIdiomaLegenda(QStringLiteral("pt"));
            d.moverSeccaoHome(QStringLiteral("classicos"), -100);
            d.marcarAtualizacaoFonte(QStringLiteral("f1"),
                                     QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
            aguardar(d.aguardarGravacoes());
        }
        auto reaberto = ambiente.reabrirArmazem();
        const Json j = lerJson(*reaberto, chaveGlobal);
        std::vector<std::string> chaves;
        for (auto it = j.begin(); it != j.end(); ++it) {
            chaves.push_back(it.key());
        }
        const std::vector<std::string> ordem{"modoPlayer",
                                             "appExterno",
                                             "appExternoNome",
                                             "dadosDemo",
                                             "boasVindasVistas",
                                             "watchNextAtivo",
                                             "ecraInteiroAoReproduzir",
                                             "passoSeekSegundos",
                                             "passoBarraSegundos",
                                             "epgIntervaloHoras",
                                             "perfilBuffer",
                                             "qualidadePreferida",
                                             "tamanhoLegenda",
                                             "posicaoLegenda",
                                             "corLegenda",
                                             "fundoLegenda",
                                             "categoriasCanalEscondidas",
                                             "categoriasFilmeEscondidas",
                                             "categoriasSerieEscondidas",
                                             "categoriasAtualizadoEm",
                                             "fontesEscondidas",
                                             "intervaloPorFonte",
                                             "atualizarAoIniciarPorFonte",
                                             "ultimaAtualizacaoPorFonte",
                                             "fontePorSerie"};
        QVERIFY(chaves == ordem);
        QVERIFY(j["tamanhoLegenda"].is_number_float());
        QVERIFY(j["passoSeekSegundos"].is_number_integer());
        const Json perfil = lerJson(*reaberto, Definicoes::chavePreferencias(QStringLiteral("p1")));
        QVERIFY((perfil["idiomaLegendaPredefinido"]) == ("pt"));
        QVERIFY(perfil["idiomaAudioPredefinido"].is_null());
        QVERIFY((perfil["seccoesHomeAtivas"][0]) == ("classicos"));
        QVERIFY((perfil["seccoesHomeConhecidas"].size()) == (13u));

        Definicoes d(reaberto.get());
        aguardar(d.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        QCOMPARE(d.posicaoLegenda(), 0.3);
        QCOMPARE(d.tamanhoLegenda(), 1.5);
        QCOMPARE(d.fundoLegenda(), FundoLegenda::semitransparente);
        QCOMPARE(d.corLegenda(), CorLegenda::amarela);
        QCOMPARE(d.qualidadePreferida(), QualidadePreferida::ate1080);
        QCOMPARE(d.perfilBuffer(), PerfilBuffer::estavel);
        QCOMPARE(d.passoBarraSegundos(), 120);
        QCOMPARE(d.passoSeekSegundos(), 5);
        QVERIFY(!d.ecraInteiroAoReproduzir());
        QVERIFY(d.boasVindasVistas());
        QCOMPARE(d.epgIntervaloHoras(), 48);
        QCOMPARE(d.fonteDaSerie(QStringLiteral("serie::2020")), QStringLiteral("f2"));
        QVERIFY(!d.fonteVisivel(QStringLiteral("f3")));
        QCOMPARE(d.intervaloDaFonte(QStringLiteral("f1")), IntervaloAtualizacao::dias14);
        QVERIFY(!d.atualizarFonteAoIniciar(QStringLiteral("f1")));
        QVERIFY(!d.categoriaVisivel(TipoCategoria::canal, QStringLiteral("f1"), QStringLiteral("10")));
        QVERIFY(d.categoriasAtualizadoEm() > QDateTime::currentDateTime().addSecs(-60));
        QCOMPARE(d.idiomaLegendaPredefinido(), QStringLiteral("pt"));
        QCOMPARE(d.seccoesHomeAtivas().first(), QStringLiteral("classicos"));
        QCOMPARE(d.ultimaAtualizacaoDaFonte(QStringLiteral("f1")),
                 QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
    }

    void copiaParaOsPerfisUmaSoVez() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        // An older version kept the languages and sections in the device record.
        a.gravarTexto(chaveGlobal, global({{"idiomaAudioPredefinido", "en"},
                                           {"seccoesHomeAtivas", {"favoritos", "continuar"}},
                                           {"seccoesHomeConhecidas", registoJson()}}));
        a.gravarTexto(Definicoes::chavePreferencias(QStringLiteral("p3")),
                      QStringLiteral("{\"idiomaAudioPredefinido\":\"fr\"}"));
        {
            Definicoes d(&a);
            QSignalSpy mudou(&d, &Definicoes::mudou);
            aguardar(d.carregar(QStringLiteral("p2"), {QStringLiteral("p1"), QStringLiteral("p3")}));
            QCOMPARE(d.perfilAtual(), QStringLiteral("p2"));
            QCOMPARE(d.idiomaAudioPredefinido(), QStringLiteral("en"));
            QCOMPARE(d.seccoesHomeAtivas(), (QStringList{"favoritos", "continuar"}));
            QVERIFY(mudou.size() >= 1);
            // A second call does nothing.
            a.gravarTexto(chaveGlobal, QStringLiteral("{\"passoSeekSegundos\":60}"));
            aguardar(d.carregar(QStringLiteral("p2"), {}));
            QCOMPARE(d.passoSeekSegundos(), 10);
        }
        for (const char *p : {"p1", "p2"}) {
            const Json j = lerJson(a, Definicoes::chavePreferencias(QString::fromLatin1(p)));
            QVERIFY((j["idiomaAudioPredefinido"]) == ("en"));
            QVERIFY((j["seccoesHomeAtivas"]) == ((Json{"favoritos", "continuar"})));
        }
        QVERIFY((lerJson(a, Definicoes::chavePreferencias(QStringLiteral("p3")))["idiomaAudioPredefinido"]) ==
                ("fr"));
        QCOMPARE(preferenciasPorPerfilFeitas(a), true);

        // The next start copies nothing, not even for a profile without its key.
        a.gravarTexto(chaveGlobal, global({{"idiomaAudioPredefinido", "de"}}));
        Definicoes d(&a);
        aguardar(d.carregar(QStringLiteral("p4"), {QStringLiteral("p1"), QStringLiteral("p4")}));
        QVERIFY(!a.contem(Definicoes::chavePreferencias(QStringLiteral("p4"))));
        QCOMPARE(d.idiomaAudioPredefinido(), std::nullopt);
        QCOMPARE(d.seccoesHomeAtivas(), seccoesHomePredefinidas());
    }

    void mudarPerfilSoAplicaOMaisRecente() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        a.gravarTexto(Definicoes::chavePreferencias(QStringLiteral("p2")),
                      QStringLiteral("{\"idiomaLegendaPredefinido\":\"es\"}"));
        a.gravarTexto(Definicoes::chavePreferencias(QStringLiteral("p3")),
                      QStringLiteral("{\"idiomaLegendaPredefinido\":\"it\"}"));
        Definicoes d(&a);
        aguardar(d.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        d.definirIdiomaAudio(QStringLiteral("pt"));
        // Save queued under p1, then two overlapping switches.
        auto para2 = d.mudarPerfil(QStringLiteral("p2"));
        auto para3 = d.mudarPerfil(QStringLiteral("p3"));
        aguardar(std::move(para2));
        aguardar(std::move(para3));
        QCOMPARE(d.perfilAtual(), QStringLiteral("p3"));
        QCOMPARE(d.idiomaLegendaPredefinido(), QStringLiteral("it"));
        QCOMPARE(d.idiomaAudioPredefinido(), std::nullopt);
        QVERIFY((lerJson(a, Definicoes::chavePreferencias(QStringLiteral("p1")))["idiomaAudioPredefinido"]) ==
                ("pt"));
        QVERIFY((lerJson(a, Definicoes::chavePreferencias(
                                QStringLiteral("p2")))["idiomaLegendaPredefinido"]) == ("es"));
        QSignalSpy mudou(&d, &Definicoes::mudou);
        aguardar(d.mudarPerfil(QStringLiteral("p3")));
        QCOMPARE(mudou.size(), 0);
    }

    void registoDoPerfilComValorErrado() {
        Definicoes d;
        d.aplicarPreferenciasPerfil(
            QStringLiteral("{\"idiomaLegendaPredefinido\":5,\"idiomaAudioPredefinido\":\"en\","
                           "\"seccoesHomeAtivas\":[\"sagas\"],"
                           "\"seccoesHomeConhecidas\":\"todas\"}"));
        QCOMPARE(d.idiomaLegendaPredefinido(), std::nullopt);
        QCOMPARE(d.idiomaAudioPredefinido(), QStringLiteral("en"));
        // Without a usable known list every registry section missing is added back.
        QCOMPARE(d.seccoesHomeAtivas(), integrarSeccoesHomeNovas({QStringLiteral("sagas")}, std::nullopt));
        d.aplicarPreferenciasPerfil(QStringLiteral("[]"));
        QCOMPARE(d.idiomaAudioPredefinido(), std::nullopt);
        QCOMPARE(d.seccoesHomeAtivas(), seccoesHomePredefinidas());
        d.aplicarPreferenciasPerfil(comValorAninhado(
            200'000, QStringLiteral("\"idiomaAudioPredefinido\":\"fr\",\"seccoesHomeAtivas\":[\"sagas\"]")));
        QCOMPARE(d.idiomaAudioPredefinido(), std::nullopt);
        QCOMPARE(d.seccoesHomeAtivas(), seccoesHomePredefinidas());
    }

    void settersNotificamEGuardam() {
        AmbienteTeste ambiente;
        Definicoes d(&ambiente.armazem());
        QSignalSpy mudou(&d, &Definicoes::mudou);
        QSignalSpy gravou(&ambiente.armazem(), &ArmazemPreferencias::chaveMudou);

        d.definirWatchNextAtivo(true); // already true: nothing at all
        aguardar(d.aguardarGravacoes());
        QCOMPARE(mudou.size(), 0);
        QCOMPARE(gravou.size(), 0);

        d.definirPassoSeek(10); // same value: notifies and saves
        aguardar(d.aguardarGravacoes());
        QCOMPARE(mudou.size(), 1);
        QVERIFY(gravou.size() >= 2);

        d.definirPosicaoLegenda(0.9);
        QCOMPARE(d.posicaoLegenda(), 0.4);
        d.definirPosicaoLegenda(-1);
        QCOMPARE(d.posicaoLegenda(), 0.0);

        QCOMPARE(d.revisao(), 0);
        d.definirFonteVisivel(QStringLiteral("f1"), true); // already visible
        QCOMPARE(d.revisao(), 0);
        d.definirFonteVisivel(QStringLiteral("f1"), false);
        QCOMPARE(d.revisao(), 1);
        QVERIFY(d.temFontesEscondidas());

        mudou.clear();
        gravou.clear();
        d.marcarAtualizacaoFonte(QStringLiteral("f1"), QDateTime::currentDateTimeUtc());
        aguardar(d.aguardarGravacoes());
        QCOMPARE(mudou.size(), 0);
        QVERIFY(gravou.size() >= 1);

        d.esquecerFontes();
        QVERIFY(!d.temFontesEscondidas());
        QCOMPARE(d.ultimaAtualizacaoDaFonte(QStringLiteral("f1")), std::nullopt);
        QCOMPARE(d.categoriasAtualizadoEm(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(d.revisao(), 1);
        QCOMPARE(d.intervaloDaFonte(QStringLiteral("nova")), IntervaloAtualizacao::dias3);
        aguardar(d.aguardarGravacoes());
    }

    void categoriasRemotas() {
        AmbienteTeste ambiente;
        Definicoes d(&ambiente.armazem());
        d.esconderCategorias(TipoCategoria::filme, QStringLiteral("f1"), {QStringLiteral("1")});
        d.esconderCategorias(TipoCategoria::serie, QStringLiteral("f1"), {QStringLiteral("2")});
        aguardar(d.aguardarGravacoes());
        const int revisao = d.revisao();
        QSignalSpy gravou(&ambiente.armazem(), &ArmazemPreferencias::chaveMudou);

        for (const QString &recusado : {QStringLiteral("não é json"),
                                        comValorAninhado(200'000, QStringLiteral("\"canal\":[\"f2|1\"]"))}) {
            aguardar(d.aplicarCategoriasRemotas(recusado, QDateTime::currentDateTime()));
            QCOMPARE(d.revisao(), revisao);
            QCOMPARE(gravou.size(), 0);
            QCOMPARE(d.categoriasEscondidas(TipoCategoria::filme), QStringList{QStringLiteral("f1|1")});
        }

        const QDateTime quando(QDate(2026, 5, 6), QTime(7, 8), Qt::UTC);
        aguardar(d.aplicarCategoriasRemotas(QStringLiteral("{\"canal\":[\"f2|9\"]}"), quando));
        QCOMPARE(d.categoriasEscondidas(TipoCategoria::canal), QStringList{QStringLiteral("f2|9")});
        QVERIFY(!d.temCategoriasEscondidas(TipoCategoria::filme));
        QVERIFY(!d.temCategoriasEscondidas(TipoCategoria::serie));
        QCOMPARE(d.categoriasAtualizadoEm(), quando);
        QCOMPARE(d.revisao(), revisao + 1);
        QVERIFY(gravou.size() >= 1);

        d.esconderCategorias(TipoCategoria::serie, QStringLiteral("f1"), {QStringLiteral("3")});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 aguardar(d.aplicarCategoriasRemotas(
                                     QStringLiteral("{\"canal\":[\"a\"],\"filme\":[1]}"), quando)));
        // A copy refused halfway changes nothing: no kind is left replaced or emptied.
        QCOMPARE(d.categoriasEscondidas(TipoCategoria::canal), QStringList{QStringLiteral("f2|9")});
        QVERIFY(!d.temCategoriasEscondidas(TipoCategoria::filme));
        QCOMPARE(d.categoriasEscondidas(TipoCategoria::serie), QStringList{QStringLiteral("f1|3")});

        d.mostrarCategoriasDaFonte(TipoCategoria::serie, QStringLiteral("f1"));
        QVERIFY(!d.temCategoriasEscondidas(TipoCategoria::serie));
        aguardar(d.aguardarGravacoes());
    }

    void seccoesNovasEntramAposAAnterior_data() {
        QTest::addColumn<QStringList>("guardadas");
        QTest::addColumn<QStringList>("conhecidas");
        QTest::addColumn<bool>("semConhecidas");
        QTest::addColumn<QStringList>("esperado");
        QStringList semSagas = seccoesHomeRegisto();
        semSagas.removeAll(QStringLiteral("sagas"));
        QStringList ativas = seccoesHomePredefinidas();
        ativas.removeAll(QStringLiteral("sagas"));
        QTest::newRow("nova apos lancamentos") << ativas << semSagas << false << seccoesHomePredefinidas();
        QTest::newRow("retirada pelo utilizador fica fora")
            << ativas << seccoesHomeRegisto() << false << ativas;
        // The merge never adds "filmes" nor "series".
        QTest::newRow("sem lista conhecida")
            << QStringList{"favoritos", "antiga"} << QStringList{} << true
            << QStringList{"favoritos", "recomendado", "em-alta",    "recentes",      "lancamentos",
                           "sagas",     "pop-filmes",  "pop-series", "ver-outra-vez", "classicos",
                           "antiga",    "continuar"};
        const QStringList encadeadas{"favoritos",  "recomendado",   "em-alta",   "recentes",
                                     "lancamentos", "sagas",        "pop-filmes", "pop-series",
                                     "ver-outra-vez", "classicos", "continuar"};
        QTest::newRow("favoritos e continuar") << QStringList{"favoritos", "continuar"} << QStringList{} << true
                                               << encadeadas;
        QTest::newRow("so favoritos") << QStringList{"favoritos"} << QStringList{} << true << encadeadas;
        QTest::newRow("todas conhecidas") << QStringList{"recentes"} << seccoesHomeRegisto() << false
                                          << QStringList{"recentes"};
        QTest::newRow("antecessora em falta")
            << QStringList{"series", "filmes"} << QStringList{"continuar", "favoritos", "recomendado"} << false
            << QStringList{"series",     "filmes",     "em-alta",       "recentes", "lancamentos",
                           "sagas",      "pop-filmes", "pop-series", "ver-outra-vez", "classicos"};
    }
    void seccoesNovasEntramAposAAnterior() {
        QFETCH(QStringList, guardadas);
        QFETCH(QStringList, conhecidas);
        QFETCH(bool, semConhecidas);
        QFETCH(QStringList, esperado);
        const auto r = integrarSeccoesHomeNovas(
            guardadas, semConhecidas ? std::nullopt : std::optional<QStringList>(conhecidas));
        QCOMPARE(r, esperado);
    }
};

QTEST_GUILESS_MAIN(TesteDefinicoes)
#include "teste_definicoes.moc"
