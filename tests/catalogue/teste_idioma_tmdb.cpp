// The catalogue's TMDB client: installed by a load, carried over by the full
// reload, replaced by a language switch that loads the catalogue again.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"
#include "opcoes_rapidas.h"

#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "metadata/cliente_tmdb.h"

#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

OpcoesCargaCatalogo opcoesCom(AmbienteTeste &ambiente, std::shared_ptr<ClienteTmdb> cliente) {
    OpcoesCargaCatalogo o;
    o.armazem = &ambiente.armazem();
    o.ligacao.esperar = semEspera;
    o.clienteTmdb = std::move(cliente);
    return o;
}

} // namespace

class TesteIdiomaTmdb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cargaInstalaOCliente() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A"));
        ControladorCatalogo catalogo;
        QVERIFY(!catalogo.clienteTmdb());
        const auto fontes = fontesComClientes({fontePainel("a", a)}, opcoesRapidas());
        auto cliente = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"));
        aguardar(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCom(ambiente, cliente)), 15000);
        QCOMPARE(catalogo.clienteTmdb(), cliente);
        // A load given no client keeps the one installed.
        aguardar(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCom(ambiente, nullptr)), 15000);
        QCOMPARE(catalogo.clienteTmdb(), cliente);
    }

    void mudarIdioma() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A"));
        ControladorCatalogo catalogo;
        // No client yet (the demo catalogue): nothing to switch.
        QVERIFY(!aguardar(mudarIdiomaTmdb(&catalogo, QStringLiteral("en-US"), nullptr)));
        QVERIFY(!catalogo.clienteTmdb());

        const auto fontes = fontesComClientes({fontePainel("a", a)}, opcoesRapidas());
        OpcoesClienteTmdb opcoesTmdb;
        opcoesTmdb.configuracao =
            ConfiguracaoTmdb{QStringLiteral("k"), QStringLiteral("https://tmdb.exemplo.invalid/3")};
        auto cliente = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), opcoesTmdb);
        aguardar(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCom(ambiente, cliente)), 15000);
        const qsizetype pedidos = a.servidor().pedidos().size();
        const int geracao = catalogo.geracao();

        QVERIFY(!aguardar(
            mudarIdiomaTmdb(&catalogo, QStringLiteral("pt-PT"), nullptr, opcoesCom(ambiente, nullptr))));
        QCOMPARE(catalogo.clienteTmdb(), cliente);
        QCOMPARE(catalogo.geracao(), geracao);

        QVERIFY(aguardar(
            mudarIdiomaTmdb(&catalogo, QStringLiteral("en-US"), nullptr, opcoesCom(ambiente, nullptr)),
            15000));
        QCOMPARE(catalogo.clienteTmdb()->idioma(), QStringLiteral("en-US"));
        QVERIFY(catalogo.clienteTmdb()->configurado()); // a copy: same key and address
        QVERIFY(catalogo.geracao() > geracao);
        // Loaded again from the panel: the stored catalogue of the other language
        // is shown first and the panel is asked behind it.
        QTRY_VERIFY_WITH_TIMEOUT(a.servidor().pedidos().size() > pedidos, 15000);
        QVERIFY(catalogo.ligado());

        // Without sources the client is still replaced, and nothing loads.
        ControladorCatalogo semFontes;
        semFontes.definirClienteTmdb(cliente);
        QVERIFY(!aguardar(mudarIdiomaTmdb(&semFontes, QStringLiteral("es-MX"), nullptr)));
        QCOMPARE(semFontes.clienteTmdb()->idioma(), QStringLiteral("es-MX"));
        QCOMPARE(cliente->idioma(), QStringLiteral("pt-PT"));
    }

    void recarregarTudo() {
        AmbienteTeste ambiente;
        PainelFalso a(QStringLiteral("A")), escondida(QStringLiteral("E"));
        Definicoes definicoes(&ambiente.armazem());
        definicoes.definirFonteVisivel(QStringLiteral("e"), false);
        ControladorCatalogo catalogo;
        QVERIFY(!aguardar(zuna::recarregarTudo(&catalogo, &definicoes)));

        const auto fontes =
            fontesComClientes({fontePainel("a", a), fontePainel("e", escondida)}, opcoesRapidas());
        // Sources but no TMDB client: no reload.
        aguardar(carregarCatalogo(&catalogo, fontes, &definicoes, opcoesCom(ambiente, nullptr)), 15000);
        QVERIFY(!aguardar(zuna::recarregarTudo(&catalogo, &definicoes)));
        QVERIFY(escondida.servidor().pedidos().isEmpty());

        auto cliente = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"));
        catalogo.definirClienteTmdb(cliente);
        const qsizetype pedidos = a.servidor().pedidos().size();
        QVERIFY(aguardar(zuna::recarregarTudo(&catalogo, &definicoes, QStringLiteral("e")), 15000));
        QVERIFY(a.servidor().pedidos().size() > pedidos);
        // The forced source took part although hidden.
        QVERIFY(!escondida.servidor().pedidos().isEmpty());
        QCOMPARE(catalogo.clienteTmdb(), cliente);
    }
};

QTEST_GUILESS_MAIN(TesteIdiomaTmdb)
#include "teste_idioma_tmdb.moc"
