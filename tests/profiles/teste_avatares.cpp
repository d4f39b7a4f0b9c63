// The avatar set: the 3D catalogue's categories and order, what kids profiles
// are offered, the dialog's tabs, the id kinds, and each picture's description
// in every locale.
#include "profiles/avatares.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"

#include <QSet>
#include <QTest>

using namespace zuna;

// Pins down the fixed avatar set and the rules built on it. The catalogue is checked first, then
// the views derived from it: categories filtered by profile type, dialog tabs, the proposed avatar
// and the localised descriptions. Sizes and positions are written as literals, so adding or moving
// a picture means updating several of these tests together.
class TesteAvatares : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogoPorCategoria() {
        const QList<Avatar3d> &todos = catalogoAvatares3d();
        // The total matches the categories counted below: 63 people, 15 children and 10 creatures.
        QCOMPARE(todos.size(), 88);
        // Catalogue order keeps three children among the people.
        QCOMPARE(todos[3].id, QStringLiteral("pessoa_04"));
        QCOMPARE(todos[4].id, QStringLiteral("crianca_01"));
        QCOMPARE(todos[12].id, QStringLiteral("crianca_02"));
        QCOMPARE(todos.last().id, QStringLiteral("criatura_10"));

        const auto pessoas = avatares3dDaCategoria(TipoPerfil::adulto, CategoriaAvatar3d::pessoas);
        QCOMPARE(pessoas.size(), 63);
        QCOMPARE(pessoas.first().id, QStringLiteral("pessoa_01"));
        QCOMPARE(pessoas[4].id, QStringLiteral("pessoa_05")); // ascending despite the catalogue's interleaving
        QCOMPARE(pessoas.last().id, QStringLiteral("pessoa_63"));
        // The same category gives 63 pictures to an adult and none to a kids profile, so the
        // profile type filters as well as the category.
        QVERIFY(avatares3dDaCategoria(TipoPerfil::kids, CategoriaAvatar3d::pessoas).isEmpty());
        QCOMPARE(avatares3dDaCategoria(TipoPerfil::kids, CategoriaAvatar3d::criancas).size(), 15);
        QCOMPARE(avatares3dDaCategoria(TipoPerfil::convidado, CategoriaAvatar3d::criaturas).size(), 10);

        // The result is dereferenced unchecked, so this id has to exist in the catalogue.
        QCOMPARE(caminhoAvatar3d(*procurarAvatar3d(QStringLiteral("crianca_03"))),
                 QStringLiteral("assets/avatares_3d/criancas/crianca_03.webp"));
        // One past the last person, then an empty id: both must find nothing rather than fall back
        // to some default picture.
        QVERIFY(!procurarAvatar3d(QStringLiteral("pessoa_64")));
        QVERIFY(!procurarAvatar3d(QString()));
    }

    // Accepts p followed by exactly two digits from 01 to 16. p00 and p17 sit just outside the
    // range, and p+1 would slip through a check that merely converts the rest to a number.
    void tiposDeId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("ilustracao");
        QTest::newRow("p01") << "p01" << true;
        QTest::newRow("p16") << "p16" << true;
        QTest::newRow("p17") << "p17" << false;
        QTest::newRow("p00") << "p00" << false;
        QTest::newRow("p1") << "p1" << false; // a profile id, not an illustration
        QTest::newRow("p+1") << "p+1" << false;
        QTest::newRow("emoji") << QStringLiteral("🎬") << false;
        QTest::newRow("vazio") << QString() << false;
    }
    void tiposDeId() {
        QFETCH(QString, id);
        QFETCH(bool, ilustracao);
        QCOMPARE(eIlustracaoAvatar(id), ilustracao);
    }

    void separadoresPorTipo() {
        const auto en = carregarLocalizacoes({QStringLiteral("en"), {}});
        const auto adulto = separadoresAvatar(TipoPerfil::adulto);
        QStringList chaves;
        for (const auto &s : adulto) {
            chaves << s.chave;
        }
        // The order matters as well as the content, since the checks below address tabs by
        // position.
        QCOMPARE(chaves, (QStringList{"pessoas", "criancas", "criaturas", "ilustracoes"}));
        QCOMPARE(adulto[3].ids.size(), 16);
        QCOMPARE(adulto[3].ids.first(), QStringLiteral("p01"));
        // Cell positions start at 0 while the spoken number starts at 1, so cell 4 is illustration
        // 5.
        QCOMPARE(adulto[3].rotuloCelula(*en, 4), en->ilustracao(5));
        QCOMPARE(adulto[2].rotulo(*en), en->animaisEPersonagens());
        // Tabs of 3D pictures use the picture's own description instead of a number.
        QCOMPARE(adulto[0].rotuloCelula(*en, 0), rotuloAvatar(*en, QStringLiteral("pessoa_01")));

        const auto kids = separadoresAvatar(TipoPerfil::kids);
        // One tab fewer than for adults: people are not offered, so children come first.
        QCOMPARE(kids.size(), 3);
        QCOMPARE(kids[0].chave, QStringLiteral("criancas"));
    }

    // A new profile proposes the people avatars in turn.
    void avatarPropostoPorNumeroDePerfis() {
        // The argument is the number of existing profiles, and the proposal is the person after
        // it: 1 gives pessoa_02. At 63 the list is used up and wraps round to pessoa_01.
        QCOMPARE(avatarProposto(1), QStringLiteral("pessoa_02"));
        QCOMPARE(avatarProposto(2), QStringLiteral("pessoa_03"));
        QCOMPARE(avatarProposto(63), QStringLiteral("pessoa_01"));
    }

    // Each 3D picture has its own description in every locale; nothing else has one.
    void descricoesEmCadaLocale() {
        for (const LocaleIdioma &locale : locaisSuportados()) {
            const auto m = carregarLocalizacoes(locale);
            // Started afresh for each locale, because descriptions must be unique within a
            // language, not across languages.
            QSet<QString> vistas;
            for (const Avatar3d &a : catalogoAvatares3d()) {
                const QString texto = rotuloAvatar(*m, a.id);
                // Checked one by one because a single empty text would still count as a distinct
                // entry in the set; the message names the picture concerned.
                QVERIFY2(!texto.isEmpty(), qPrintable(a.id));
                vistas.insert(texto);
            }
            // Repeated texts collapse in the set, so fewer than 88 means that two pictures share a
            // description.
            QCOMPARE(vistas.size(), 88);
            QVERIFY(rotuloAvatar(*m, QStringLiteral("p01")).isEmpty());
            QVERIFY(rotuloAvatar(*m, QStringLiteral("🎬")).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TesteAvatares)
#include "teste_avatares.moc"
