// The interface language: resolution of the system list, the stored choice and
// its first-run rule, notices, and the picker's options.
#include "aguardar.h"
#include "ambiente_teste.h"

#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;

// QTest's data tables store each cell by its metatype, which addColumn<Idioma>() and QFETCH rely
// on.
Q_DECLARE_METATYPE(zuna::Idioma)

namespace {
// Keeps the order of the tags, which is the system's order of preference.
QList<LocaleIdioma> locais(const QStringList &etiquetas) {
    QList<LocaleIdioma> l;
    for (const QString &e : etiquetas)
        l.append(canonizarLocale(e));
    return l;
}
} // namespace

// The class holds no state: tests that need the store build their own AmbienteTeste, so none
// depends on what another wrote. Their usual course is a controller with a made-up system list,
// carregarPreferencia() awaited, then a spy on `mudou` to count notices. The flag given to
// carregarPreferencia() says whether the installation already held other data.
class TesteIdioma : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolucaoDoSistema_data();
    void resolucaoDoSistema();
    void canonizacao();
    void codigosGuardados();
    void classeDeCadaIdioma();
    void instalacaoNovaSegueOSistema();
    void instalacaoAntigaFixaPortugues_data();
    void instalacaoAntigaFixaPortugues();
    void valorGuardadoDesconhecidoSegueOSistema();
    void mudancasDoSistemaSoAvisamQuandoMudaOEfetivo();
    void escolhaDoUtilizador();
    void avisosDeMudancaDoSistema();
    void gravacaoFalhadaMantemAEscolha();
    void opcoesDoSeletor();
};

void TesteIdioma::resolucaoDoSistema_data() {
    QTest::addColumn<QStringList>("etiquetas");
    QTest::addColumn<Idioma>("esperado");
    // The first tag with a supported language wins, even if only the language matches: fr-CA gives
    // French although en-US follows.
    QTest::newRow("fr-CA, en-US") << QStringList{"fr-CA", "en-US"} << Idioma::fr;
    QTest::newRow("es-MX") << QStringList{"es-MX"} << Idioma::es419;
    QTest::newRow("es-ES") << QStringList{"es-ES"} << Idioma::esES;
    // Spanish without a region goes to Latin America, while Portuguese without one goes to
    // Portugal; es-ES and pt-BR have to be asked for by region.
    QTest::newRow("es") << QStringList{"es"} << Idioma::es419;
    QTest::newRow("es-419") << QStringList{"es-419"} << Idioma::es419;
    QTest::newRow("pt") << QStringList{"pt"} << Idioma::ptPT;
    QTest::newRow("pt-AO") << QStringList{"pt-AO"} << Idioma::ptPT;
    QTest::newRow("pt-BR") << QStringList{"pt-BR"} << Idioma::ptBR;
    // The form found in POSIX environment variables, with underscore and encoding, must read like
    // "pt-BR".
    QTest::newRow("pt_BR.UTF-8") << QStringList{"pt_BR.UTF-8"} << Idioma::ptBR;
    // English is the fallback both when nothing in the list is supported and when the list is
    // empty.
    QTest::newRow("zh-CN, ja-JP") << QStringList{"zh-CN", "ja-JP"} << Idioma::en;
    QTest::newRow("vazia") << QStringList{} << Idioma::en;
    // Unsupported entries are skipped one by one: zh-CN is passed over and ru-RU chosen before
    // en-GB is looked at.
    QTest::newRow("zh-CN, ru-RU, en-GB") << QStringList{"zh-CN", "ru-RU", "en-GB"} << Idioma::ru;
    QTest::newRow("en-US, pt-BR") << QStringList{"en-US", "pt-BR"} << Idioma::en;
    QTest::newRow("de-AT") << QStringList{"de-AT"} << Idioma::de;
    // An unsupported first entry, he-IL, must not force English while tr-TR is still to come.
    QTest::newRow("tr, nl, pl, it") << QStringList{"he-IL", "tr-TR"} << Idioma::tr;
}

void TesteIdioma::resolucaoDoSistema() {
    QFETCH(QStringList, etiquetas);
    QFETCH(Idioma, esperado);
    QCOMPARE(resolverIdiomaDoSistema(locais(etiquetas)), esperado);
}

void TesteIdioma::canonizacao() {
    // "iw" is the old code for Hebrew and must come out as "he". The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    QCOMPARE(canonizarLocale(QStringLiteral("iw-IL")), (LocaleIdioma{"he", "IL"}));
    QCOMPARE(canonizarLocale(QStringLiteral("pt_BR")), (LocaleIdioma{"pt", "BR"}));
    // The script part is dropped, leaving language and region.
    QCOMPARE(canonizarLocale(QStringLiteral("zh-Hant-TW")), (LocaleIdioma{"zh", "TW"}));
    QCOMPARE(canonizarLocale(QStringLiteral("es-419")), (LocaleIdioma{"es", "419"}));
    QCOMPARE(canonizarLocale(QStringLiteral("EN-gb")), (LocaleIdioma{"en", "GB"}));
    // The platform's own list reads without failing.
    for (const LocaleIdioma &l : locaisDoSistema())
        QVERIFY(!l.lingua.isEmpty());
}

// These codes are what the store keeps, so each must be unique, lead back to its own language and
// differ from the word that stands for following the system.
void TesteIdioma::codigosGuardados() {
    QSet<QString> codigos;
    for (Idioma i : todosIdiomas()) {
        const QString c = codigoIdioma(i);
        QVERIFY(c != codigoSistema);
        QVERIFY(!codigos.contains(c));
        codigos.insert(c);
        QCOMPARE(procurarIdiomaPorCodigo(c), std::optional<Idioma>(i));
    }
    // Adding a language means changing this count and the 13 in opcoesDoSeletor().
    QCOMPARE(todosIdiomas().size(), 12);
    QCOMPARE(procurarIdiomaPorCodigo(QStringLiteral("sistema")), std::nullopt);
    QCOMPARE(procurarIdiomaPorCodigo(QStringLiteral("klingon")), std::nullopt);
    // The stored code has no separator, unlike the locale name "pt_BR" of the same language.
    QCOMPARE(codigoIdioma(Idioma::ptBR), QStringLiteral("ptBR"));
    QCOMPARE(rotuloNativo(Idioma::es419), QStringLiteral("Español (Latinoamérica)"));
    // The filter tells whether a key shows earlier use: settings do, but the language key itself
    // does not.
    QVERIFY(filtrarChaveIdioma(QStringLiteral("diduzivo.definicoes")));
    QVERIFY(!filtrarChaveIdioma(QStringLiteral("diduzivo.idioma")));
}

void TesteIdioma::classeDeCadaIdioma() {
    // The toolkit's matching: es419 and ptPT end at the plain locales.
    QCOMPARE(correspondenciaSuportada(localeDoIdioma(Idioma::es419)), (LocaleIdioma{"es", {}}));
    QCOMPARE(correspondenciaSuportada(localeDoIdioma(Idioma::ptPT)), (LocaleIdioma{"pt", {}}));
    QCOMPARE(correspondenciaSuportada(localeDoIdioma(Idioma::ptBR)), (LocaleIdioma{"pt", "BR"}));
    QCOMPARE(correspondenciaSuportada(localeDoIdioma(Idioma::esES)), (LocaleIdioma{"es", "ES"}));
    QCOMPARE(correspondenciaSuportada({"zh", "CN"}), std::nullopt);
    // European Portuguese is served by the plain "pt" texts; only the Brazilian ones carry a
    // region.
    QCOMPARE(procurarLocalizacoes(localeDoIdioma(Idioma::ptPT))->localeName(), QStringLiteral("pt"));
    QCOMPARE(procurarLocalizacoes(localeDoIdioma(Idioma::ptBR))->localeName(), QStringLiteral("pt_BR"));
    QCOMPARE(procurarLocalizacoes(localeDoIdioma(Idioma::en))->localeName(), QStringLiteral("en"));
}

void TesteIdioma::instalacaoNovaSegueOSistema() {
    AmbienteTeste amb;
    {
        ControladorIdioma c(amb.armazem(), locais({"de-DE"}));
        QSignalSpy aviso(&c, &ControladorIdioma::mudou);
        aguardar(c.carregarPreferencia(false));
        // The first run writes "sistema" at once, and that stored word is what later shields this
        // installation from being pinned to Portuguese.
        QCOMPARE(amb.armazem().lerTexto(chavePreferenciaIdioma),
                 std::optional<QString>(QStringLiteral("sistema")));
        QCOMPARE(c.idiomaEscolhido(), std::nullopt);
        QCOMPARE(c.idiomaEfetivo(), Idioma::de);
        QCOMPARE(aviso.count(), 0);
        c.definirLocaisDoSistema(locais({"pt-BR"}));
        QCOMPARE(c.idiomaEfetivo(), Idioma::ptBR);
        QCOMPARE(c.nomeLocaleEfetivo(), QStringLiteral("pt_BR"));
        QCOMPARE(aviso.count(), 1);
    }
    // A second start leaves the stored value as it is.
    auto armazem = amb.reabrirArmazem();
    // Makes the second start look like a used installation. Without the stored "sistema", it-IT
    // would now lead to ptPT, as the next test shows; with it, Italian is followed.
    armazem->gravarTexto(QStringLiteral("diduzivo.definicoes"), QStringLiteral("{}"));
    ControladorIdioma c(*armazem, locais({"it-IT"}));
    aguardar(c.carregarPreferencia(true));
    QCOMPARE(armazem->lerTexto(chavePreferenciaIdioma), std::optional<QString>(QStringLiteral("sistema")));
    QCOMPARE(c.idiomaEfetivo(), Idioma::it);
}

// An installation with data but no stored language stays in Portuguese whatever the system says.
// Brazilian is chosen only when pt-BR comes first: after en-US it does not count, and the result
// is ptPT.
void TesteIdioma::instalacaoAntigaFixaPortugues_data() {
    QTest::addColumn<QStringList>("sistema");
    QTest::addColumn<Idioma>("esperado");
    QTest::newRow("en-US, pt-BR") << QStringList{"en-US", "pt-BR"} << Idioma::ptPT;
    QTest::newRow("pt-BR, en-US") << QStringList{"pt-BR", "en-US"} << Idioma::ptBR;
    QTest::newRow("pt-PT") << QStringList{"pt-PT"} << Idioma::ptPT;
    QTest::newRow("ja") << QStringList{"ja-JP"} << Idioma::ptPT;
}

void TesteIdioma::instalacaoAntigaFixaPortugues() {
    QFETCH(QStringList, sistema);
    QFETCH(Idioma, esperado);
    AmbienteTeste amb;
    amb.armazem().gravarTexto(QStringLiteral("diduzivo.definicoes"), QStringLiteral("{}"));
    // Works out the flag from the keys in the store through filtrarChaveIdioma(), instead of
    // assuming it, so the filter is tested too.
    bool existente = false;
    for (const QString &k : amb.armazem().chaves())
        existente = existente || filtrarChaveIdioma(k);
    QVERIFY(existente);
    ControladorIdioma c(amb.armazem(), locais(sistema));
    QSignalSpy aviso(&c, &ControladorIdioma::mudou);
    aguardar(c.carregarPreferencia(existente));
    QCOMPARE(c.idiomaEscolhido(), std::optional<Idioma>(esperado));
    QCOMPARE(amb.reabrirArmazem()->lerTexto(chavePreferenciaIdioma),
             std::optional<QString>(codigoIdioma(esperado)));
    // Pinning during the load gives no notice, not even for ja-JP, where the system list alone
    // would resolve to English.
    QCOMPARE(aviso.count(), 0);
}

// A value that cannot be understood counts as no choice, and it is not taken for an old
// installation either: with the flag true the result is Dutch, not Portuguese.
void TesteIdioma::valorGuardadoDesconhecidoSegueOSistema() {
    AmbienteTeste amb;
    amb.armazem().gravarTexto(chavePreferenciaIdioma, QStringLiteral("xx-antigo"));
    ControladorIdioma c(amb.armazem(), locais({"nl-NL"}));
    aguardar(c.carregarPreferencia(true));
    QCOMPARE(c.idiomaEscolhido(), std::nullopt);
    QCOMPARE(c.idiomaEfetivo(), Idioma::nl);
    // Left as it was until the user picks again.
    QCOMPARE(amb.armazem().lerTexto(chavePreferenciaIdioma),
             std::optional<QString>(QStringLiteral("xx-antigo")));

    AmbienteTeste amb2;
    // A number where text is expected must neither fail the load nor pin a language.
    amb2.armazem().gravarInteiro(chavePreferenciaIdioma, 3);
    ControladorIdioma c2(amb2.armazem(), locais({"pl-PL"}));
    aguardar(c2.carregarPreferencia(true));
    QCOMPARE(c2.idiomaEfetivo(), Idioma::pl);
}

void TesteIdioma::mudancasDoSistemaSoAvisamQuandoMudaOEfetivo() {
    AmbienteTeste amb;
    ControladorIdioma c(amb.armazem(), locais({"de-DE"}));
    aguardar(c.carregarPreferencia(false));
    QSignalSpy aviso(&c, &ControladorIdioma::mudou);
    // de-DE and de-AT both resolve to German, so the list changes but the effective language does
    // not, and no notice is due.
    c.definirLocaisDoSistema(locais({"de-AT"}));
    QCOMPARE(aviso.count(), 0);
    c.definirLocaisDoSistema(locais({"it-IT"}));
    QCOMPARE(aviso.count(), 1);
    QCOMPARE(c.idiomaEfetivo(), Idioma::it);

    aguardar(c.definirIdioma(Idioma::de));
    QCOMPARE(aviso.count(), 2);
    // With a language chosen, a new system list is kept, as the last check shows, but changes
    // nothing on screen and gives no notice.
    c.definirLocaisDoSistema(locais({"fr-FR"}));
    QCOMPARE(aviso.count(), 2);
    QCOMPARE(c.idiomaEfetivo(), Idioma::de);
    QCOMPARE(c.locaisSistema(), locais({"fr-FR"}));
}

void TesteIdioma::escolhaDoUtilizador() {
    AmbienteTeste amb;
    ControladorIdioma c(amb.armazem(), locais({"en-US"}));
    aguardar(c.carregarPreferencia(false));
    QSignalSpy aviso(&c, &ControladorIdioma::mudou);
    // Created after the load, so the "sistema" written on the first run is not counted.
    QSignalSpy escritas(&amb.armazem(), &ArmazemPreferencias::chaveMudou);

    // Following the system and choosing "sistema": nothing happens.
    aguardar(c.aplicarEscolha(QStringLiteral("sistema")));
    QCOMPARE(aviso.count(), 0);
    QCOMPARE(escritas.count(), 0);

    // The notice comes before the write, so screens switch first.
    bool gravadoAoAvisar = true;
    // The slot runs inside the emission itself, so it sees the store exactly as it is at the
    // moment of the notice.
    connect(&c, &ControladorIdioma::mudou, this, [&] {
        gravadoAoAvisar = amb.armazem().lerTexto(chavePreferenciaIdioma) == QStringLiteral("ptBR");
    });
    aguardar(c.aplicarEscolha(QStringLiteral("ptBR")));
    QVERIFY(!gravadoAoAvisar);
    QCOMPARE(aviso.count(), 1);
    QCOMPARE(c.codigoEscolhido(), QStringLiteral("ptBR"));
    QCOMPARE(c.nomeLocaleEfetivo(), QStringLiteral("pt_BR"));
    QCOMPARE(amb.reabrirArmazem()->lerTexto(chavePreferenciaIdioma),
             std::optional<QString>(QStringLiteral("ptBR")));

    // The same choice again: no notice, no write.
    const int escritasAntes = escritas.count();
    aguardar(c.definirIdioma(Idioma::ptBR));
    QCOMPARE(aviso.count(), 1);
    QCOMPARE(escritas.count(), escritasAntes);

    // A dismissed picker changes nothing.
    aguardar(c.aplicarEscolha(std::nullopt));
    QCOMPARE(aviso.count(), 1);

    // Going back to the system changes the effective language from Brazilian Portuguese to
    // English, hence the second notice.
    aguardar(c.aplicarEscolha(QStringLiteral("sistema")));
    QCOMPARE(aviso.count(), 2);
    QCOMPARE(c.idiomaEfetivo(), Idioma::en);
    QCOMPARE(amb.reabrirArmazem()->lerTexto(chavePreferenciaIdioma),
             std::optional<QString>(QStringLiteral("sistema")));
}

void TesteIdioma::avisosDeMudancaDoSistema() {
    AmbienteTeste amb;
    ControladorIdioma c(amb.armazem(), locais({"de-DE"}));
    aguardar(c.carregarPreferencia(false));
    QObject aplicacao;
    QList<LocaleIdioma> sistema = locais({"tr-TR"});
    // The reader captures `sistema` by reference, so assigning to the variable later changes what
    // the controller would read next.
    c.observarLocaisDoSistema(&aplicacao, [&] { return sistema; });
    QSignalSpy aviso(&c, &ControladorIdioma::mudou);
    // Only LocaleChange may trigger a new reading; were LanguageChange to do so as well, tr-TR
    // would be read here and a notice counted.
    QEvent outro(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&aplicacao, &outro);
    QCOMPARE(aviso.count(), 0);
    QEvent mudanca(QEvent::LocaleChange);
    // sendEvent() delivers before it returns, so the results can be checked without waiting.
    QCoreApplication::sendEvent(&aplicacao, &mudanca);
    QCOMPARE(aviso.count(), 1);
    QCOMPARE(c.idiomaEfetivo(), Idioma::tr);
    c.pararDeObservar();
    sistema = locais({"ru-RU"});
    // The same event would now bring Russian if the controller were still listening; staying on
    // Turkish proves it stopped.
    QCoreApplication::sendEvent(&aplicacao, &mudanca);
    QCOMPARE(c.idiomaEfetivo(), Idioma::tr);
}

// A failed write must not undo the choice or stop the wait: the notice still comes and French
// stays in effect for the session.
void TesteIdioma::gravacaoFalhadaMantemAEscolha() {
    AmbienteTeste amb;
    ControladorIdioma c(amb.armazem(), locais({"en-US"}));
    aguardar(c.carregarPreferencia(false));
    // The store's folder turns into a plain file: every write fails, even for root.
    const QString pasta = QFileInfo(amb.ficheiroPreferencias()).absolutePath();
    QVERIFY(QDir(pasta).removeRecursively());
    // Opening for writing creates an empty file under the folder's own name, so nothing can be
    // created beneath that path.
    QFile bloqueio(pasta);
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    QSignalSpy aviso(&c, &ControladorIdioma::mudou);
    aguardar(c.definirIdioma(Idioma::fr));
    QCOMPARE(aviso.count(), 1);
    QCOMPARE(c.idiomaEfetivo(), Idioma::fr);
    // Confirms the obstacle was still there at the end, so the write really had no folder to go
    // to.
    QVERIFY(QFileInfo(pasta).isFile());
}

void TesteIdioma::opcoesDoSeletor() {
    const auto en = procurarLocalizacoes({"en", {}});
    const QList<OpcaoIdioma> opcoes = opcoesIdioma(*en);
    // The twelve languages plus the automatic entry, which comes first; the last index is
    // therefore 12.
    QCOMPARE(opcoes.size(), 13);
    QCOMPARE(opcoes[0].valor, QStringLiteral("sistema"));
    QCOMPARE(opcoes[0].rotulo, QStringLiteral("Automatic (device language)"));
    QCOMPARE(opcoes[0].icone, QStringLiteral("telemovel"));
    QCOMPARE(opcoes[1].valor, QStringLiteral("en"));
    QCOMPARE(opcoes[1].rotulo, QStringLiteral("English"));
    QCOMPARE(opcoes[12].valor, QStringLiteral("ptPT"));
    QCOMPARE(opcoes[12].rotulo, QStringLiteral("Português (Portugal)"));
    QCOMPARE(opcoes[12].icone, QStringLiteral("traducao"));
    // The automatic entry is worded in the language of the localisations passed in, while each
    // language entry carries its own native name.
    QCOMPARE(opcoesIdioma(*procurarLocalizacoes({"pt", {}}))[0].rotulo,
             QStringLiteral("Automático (idioma do aparelho)"));
}

// Runs with a QCoreApplication only, so no display is needed; sending events and waiting on
// results work without one.
QTEST_GUILESS_MAIN(TesteIdioma)
#include "teste_idioma.moc"
