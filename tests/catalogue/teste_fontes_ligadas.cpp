// The connected sources: their records and clients come out in source order
// with the default name where none is known, a replaced client keeps its
// place, a client that is neither a panel nor a list is refused as a record,
// and letting the clients go keeps the names.
#include "catalogue/fontes_ligadas.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_xtream.h"

#include <QTest>
#include <stdexcept>

using namespace zuna;

namespace {

std::shared_ptr<ClienteXtream> clientePainel(const QString &base) {
    return std::make_shared<ClienteXtream>(base, QStringLiteral("eu"), QStringLiteral("segredo"));
}

} // namespace

class TesteFontesLigadas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registosPelaOrdemDasFontes() {
        FontesLigadas f;
        f.juntarCliente(QStringLiteral("p"), clientePainel(QStringLiteral("http://velho.test")));
        f.juntarCliente(QStringLiteral("m"), std::make_shared<ClienteM3u>(QStringLiteral("http://lista.test/l.m3u")));
        f.nomear(QStringLiteral("m"), QStringLiteral("Lista"));
        // Replaced in place: the order stays the first one.
        f.juntarCliente(QStringLiteral("p"), clientePainel(QStringLiteral("http://novo.test")));

        const QList<Fonte> fontes = f.comoFontes();
        QCOMPARE(fontes.size(), 2);
        QCOMPARE(fontes[0].id, QStringLiteral("p"));
        QCOMPARE(fontes[0].nome, QStringLiteral("Fonte"));
        QCOMPARE(fontes[0].host, QStringLiteral("http://novo.test"));
        QCOMPARE(fontes[0].username, QStringLiteral("eu"));
        QCOMPARE(fontes[1].nome, QStringLiteral("Lista"));
        QCOMPARE(fontes[1].m3uUrl, QStringLiteral("http://lista.test/l.m3u"));
        QVERIFY(fontes[1].host.isEmpty());

        const QList<FonteComCliente> comClientes = f.comClientes();
        QCOMPARE(comClientes.size(), 2);
        QCOMPARE(comClientes[1].nome, QStringLiteral("Lista"));
        QCOMPARE(comClientes[1].cliente, f.clientes().valor(QStringLiteral("m")));
        QCOMPARE(f.porFonte().size(), 2);
    }

    void clienteSemTipoConhecidoNaoDaRegisto() {
        FontesLigadas f;
        f.juntarCliente(QStringLiteral("x"), nullptr);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, f.comoFontes());
        // The other answers do not depend on the kind.
        QVERIFY(!f.ehM3u(QStringLiteral("x")));
        QVERIFY(!f.credenciaisXtream(QStringLiteral("x")));
        QCOMPARE(f.comClientes().size(), 1);
    }

    void largarClientesGuardaOsNomes() {
        FontesLigadas f;
        MapaClientes clientes;
        clientes.inserir(QStringLiteral("p"), clientePainel(QStringLiteral("http://p.test")));
        MapaNomesFontes nomes;
        nomes.inserir(QStringLiteral("p"), QStringLiteral("Painel"));
        f.definir(clientes, nomes);
        QVERIFY(f.marcarACarregar(QStringLiteral("p"), true));
        QVERIFY(!f.marcarACarregar(QStringLiteral("p"), true));
        f.largarClientes();
        QVERIFY(f.clientes().vazio());
        QCOMPARE(f.nomes().valor(QStringLiteral("p")), QStringLiteral("Painel"));
        QVERIFY(f.comoFontes().isEmpty());
        QVERIFY(f.aCarregar(QStringLiteral("p")));
    }
};

QTEST_GUILESS_MAIN(TesteFontesLigadas)
#include "teste_fontes_ligadas.moc"
