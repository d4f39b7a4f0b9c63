// The account status card: which texts, in which order and severity, for the
// account records a panel reports.
#include "catalogue/cartao_estado_painel.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"

#include <QTest>

using namespace zuna;

// Makes the severity known to Qt's meta-type system, which addColumn and QFETCH need. The macro
// has to stand outside any namespace, hence the fully qualified name.
Q_DECLARE_METATYPE(zuna::GravidadeEstado)

namespace {
// A fixed clock is passed to the card, so no result depends on the day the test runs. At 15:00
// there are nine hours left, enough for an expiry later the same day.
const QDateTime agora(QDate(2026, 3, 10), QTime(15, 0));

// Builds an authorised account with only status and expiry set. Trial flag and connection numbers
// keep their defaults, so a test sees those lines only if it fills them in.
InfoContaPainel conta(const QString &estado, std::optional<QDateTime> expira) {
    InfoContaPainel c;
    c.autorizada = true;
    c.estado = estado;
    c.expiraEm = expira;
    return c;
}
} // namespace

// The expected texts are built with the same localisation object the card receives. The tests
// therefore check which text is chosen, with which arguments, and in which order, while the
// English wording can change freely.
class TesteCartaoEstado : public QObject {
    Q_OBJECT

    std::unique_ptr<AppLocalizations> en = carregarLocalizacoes({QStringLiteral("en"), {}});

private Q_SLOTS:
    void semCatalogoOuSemContaNaoOcupaEspaco() {
        EntradaCartaoEstado e;
        // Here there is an account but no published catalogue; below it is the reverse. Either one
        // missing must give an empty list.
        e.conta = conta(QStringLiteral("Active"), std::nullopt);
        QVERIFY(itensCartaoEstadoPainel(e, agora, *en).isEmpty());
        e.catalogoPublicado = true;
        e.conta.reset();
        QVERIFY(itensCartaoEstadoPainel(e, agora, *en).isEmpty());
    }

    void estadoEValidade_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<std::optional<QDateTime>>("expira");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<GravidadeEstado>("gravidade");
        // The dates keep the time of day of the fixed clock, so they lie whole days away from it.
        // The returned optional always has a value, which makes the dereferences in the rows
        // valid.
        const auto em = [](int dias) { return std::optional<QDateTime>(agora.addDays(dias)); };
        QTest::newRow("activa, 3 dias") << QStringLiteral("Active") << em(3) << en->subscricaoExpiraEmDias(3, *em(3))
                                        << GravidadeEstado::aviso;
        // Seven days is the last count that still warns; the next row, with eight, already gives
        // the neutral text with the date.
        QTest::newRow("activa, 7 dias") << QStringLiteral("Active") << em(7) << en->subscricaoExpiraEmDias(7, *em(7))
                                        << GravidadeEstado::aviso;
        QTest::newRow("activa, 8 dias") << QStringLiteral("Active") << em(8) << en->subscricaoActivaAte(*em(8))
                                        << GravidadeEstado::neutro;
        // Three hours on it is 18:00 of the same day: less than a day left is worded as today and
        // not as zero days.
        QTest::newRow("hoje, mais tarde") << QStringLiteral("Active")
                                          << std::optional<QDateTime>(agora.addSecs(3 * 3600))
                                          << en->subscricaoExpiraHoje() << GravidadeEstado::aviso;
        // The panel still says Active, but the date is past, and the date wins.
        QTest::newRow("ontem") << QStringLiteral("Active") << em(-1) << en->subscricaoExpiradaA(*em(-1))
                               << GravidadeEstado::erro;
        // An empty status without a date is treated as a subscription with no end, not as an
        // unknown status.
        QTest::newRow("sem validade") << QString() << std::optional<QDateTime>()
                                      << en->subscricaoSemDataDeExpiracao() << GravidadeEstado::neutro;
        // A blocking status stands alone. The date 30 days ahead adds no line, which the item
        // count in the test confirms.
        QTest::newRow("banida, sem texto de validade") << QStringLiteral("Banned") << em(30)
                                                       << en->subscricaoBloqueada() << GravidadeEstado::erro;
        QTest::newRow("desativada") << QStringLiteral("Disabled") << em(30) << en->subscricaoDesactivada()
                                    << GravidadeEstado::erro;
        QTest::newRow("expirada") << QStringLiteral("Expired") << em(-3) << en->subscricaoExpirada()
                                  << GravidadeEstado::erro;
        // A status that is not recognised is quoted to the user and treated as an error, even with
        // a date still ahead.
        QTest::newRow("desconhecido, citado") << QStringLiteral("desconhecido") << em(30)
                                              << en->subscricao(QStringLiteral("desconhecido"))
                                              << GravidadeEstado::erro;
    }

    void estadoEValidade() {
        QFETCH(QString, estado);
        QFETCH(std::optional<QDateTime>, expira);
        QFETCH(QString, texto);
        QFETCH(GravidadeEstado, gravidade);
        EntradaCartaoEstado e;
        e.catalogoPublicado = true;
        e.conta = conta(estado, expira);
        const auto itens = itensCartaoEstadoPainel(e, agora, *en);
        // One item also means that the optional lines for connections, trial and last check stay
        // away when their data is absent.
        QCOMPARE(itens.size(), 1);
        QCOMPARE(itens.at(0).texto, texto);
        QCOMPARE(itens.at(0).gravidade, gravidade);
    }

    void ordemCompletaELigacoes() {
        EntradaCartaoEstado e;
        e.catalogoPublicado = true;
        // Forty days are beyond the warning range, so the validity line is neutral.
        InfoContaPainel c = conta(QStringLiteral("Active"), agora.addDays(40));
        c.teste = true;
        c.maxLigacoes = 2;
        c.ligacoesAtivas = 2;
        e.conta = c;
        // One expired source has a date and the other does not, which selects between the two
        // texts checked below.
        e.fontesExpiradas = {{QStringLiteral("Casa"), agora.addDays(-2)}, {QStringLiteral("Lista"), std::nullopt}};
        e.ligadoEm = agora.addSecs(-600);
        const auto itens = itensCartaoEstadoPainel(e, agora, *en);
        // Six lines: two expired sources, validity, trial account, connections and time of the
        // check.
        QCOMPARE(itens.size(), 6);
        QCOMPARE(itens.at(0), (ItemEstadoPainel{en->subscricaoExpirouA(QStringLiteral("Casa"), agora.addDays(-2)),
                                                GravidadeEstado::erro}));
        QCOMPARE(itens.at(1), (ItemEstadoPainel{en->subscricaoExpirou(QStringLiteral("Lista")), GravidadeEstado::erro}));
        QCOMPARE(itens.at(2).gravidade, GravidadeEstado::neutro);
        QCOMPARE(itens.at(3), (ItemEstadoPainel{en->contaDeTeste(), GravidadeEstado::neutro}));
        // Two of two connections in use is already a warning; the limit need not be exceeded.
        QCOMPARE(itens.at(4), (ItemEstadoPainel{en->ligacoes(2, 2), GravidadeEstado::aviso}));
        QCOMPARE(itens.at(5), (ItemEstadoPainel{en->verificadoAs(agora.addSecs(-600)), GravidadeEstado::neutro}));

        // A maximum of 0 keeps the connections neutral; unknown active connections count as 0.
        c.maxLigacoes = 0;
        c.ligacoesAtivas.reset();
        // The entry holds its own copy of the account, so the changed record has to be assigned
        // again to take effect.
        e.conta = c;
        e.fontesExpiradas.clear();
        e.ligadoEm.reset();
        const auto outros = itensCartaoEstadoPainel(e, agora, *en);
        // With the check time cleared, the connections line moves to the end, where last() finds
        // it.
        QCOMPARE(outros.last(), (ItemEstadoPainel{en->ligacoes(0, 0), GravidadeEstado::neutro}));
        QCOMPARE(corGravidade(GravidadeEstado::erro), QStringLiteral("#FF3B5C"));
    }
};

QTEST_GUILESS_MAIN(TesteCartaoEstado)
#include "teste_cartao_estado.moc"
