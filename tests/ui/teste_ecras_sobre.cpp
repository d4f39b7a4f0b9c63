// The about section's screens without a window: the privacy text by the
// interface's language, and the technical information screen from a database
// the test fills and from stored player measurements.
#include "escopo_teste.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/indice_no_catalogo.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/tmdb_guardado.h"
#include "cliente_fonte_teste.h"
#include "core/aparelho.h"
#include "core/base_dados.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "player/services/armazem_metricas_player.h"
#include "ui/kit/avisos_app.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/settings/seccoes_definicoes.h"
#include "ui/sobre/estado_ecra_info_tecnica.h"
#include "ui/sobre/estado_ecra_privacidade.h"
#include "ui/sobre/textos_privacidade.h"

#include <QDir>
#include <QPointer>
#include <QFile>
#include <QTimer>

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

std::unique_ptr<Localizacoes> localizacoesEm(const char *idioma, const char *pais = "") {
    return teste::localizacoesCom(carregarLocalizacoes({QString::fromLatin1(idioma), QString::fromLatin1(pais)}));
}

// The catalogue's shared TMDB index files kept in `pasta`, with an empty one of
// the list L1 there: its path (empty when it could not be written).
QString indiceVazioNaPasta(ControladorCatalogo &catalogo, const QString &pasta) {
    OpcoesIndiceTmdb o;
    o.pasta = pasta;
    AcessoPartesCatalogo::indiceTmdb(catalogo).definirOpcoes(o);
    const QString ficheiro = QDir(o.pasta).filePath(QStringLiteral("indice_tmdb_envio_L1.json"));
    QFile f(ficheiro);
    return f.open(QIODevice::WriteOnly) ? ficheiro : QString();
}

// The list L1 connected, with one stored match.
void ligarListaComCorrespondencia(ControladorCatalogo &catalogo) {
    AcessoPartesCatalogo::fontes(catalogo).juntarCliente(
        QStringLiteral("L1"), std::make_shared<ClienteEnderecos>(QStringLiteral("http://p")));
    aguardar(gravarResolucoesEDetalhes(QStringLiteral("L1"),
                                       {{QStringLiteral("xmL1:1"), ResolucaoTmdb{"s", 1, {}, 0, {}}}},
                                       QStringLiteral("en")));
}

QVariantMap celula(const QVariantList &valores, int i) { return valores.value(i).toMap(); }

} // namespace

class TesteEcrasSobre : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false")); }

    // --- privacy ------------------------------------------------------------------------

    void codigoDoIdioma_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::newRow("português do Brasil") << "pt_BR" << "pt";
        QTest::newRow("espanhol da América Latina") << "es_419" << "es";
        QTest::newRow("etiqueta com hífen") << "de-AT" << "de";
        QTest::newRow("sem texto próprio") << "ja_JP" << "en";
        QTest::newRow("código obsoleto") << "iw_IL" << "en";
        QTest::newRow("vazio") << "" << "en";
    }
    void codigoDoIdioma() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QCOMPARE(textoPrivacidade(codigoIdiomaPrivacidade(locale)).codigo, texto);
    }

    void codigosObsoletos() {
        QCOMPARE(codigoIdiomaPrivacidade(QStringLiteral("iw")), QStringLiteral("he"));
        QCOMPARE(codigoIdiomaPrivacidade(QStringLiteral("in_ID")), QStringLiteral("id"));
        QCOMPARE(codigoIdiomaPrivacidade(QStringLiteral("mo")), QStringLiteral("ro"));
    }

    // Ten languages, each with the same eight sections and the same revision date.
    void dezTextosIguaisNaForma() {
        const QStringList codigos = codigosTextoPrivacidade();
        QCOMPARE(codigos, (QStringList{"en", "pt", "es", "fr", "de", "it", "nl", "pl", "ru", "tr"}));
        for (const QString &c : codigos) {
            const TextoPrivacidade &t = textoPrivacidade(c);
            QCOMPARE(t.seccoes.size(), 8);
            QVERIFY2(t.subtitulo.startsWith(QStringLiteral("Zuna · ")) && t.subtitulo.endsWith(QStringLiteral("2026-10-04")),
                     qPrintable(t.subtitulo));
            QVERIFY(t.rodape.contains(QStringLiteral("{site}/privacy")));
            QVERIFY(t.seccoes[5].paragrafos.join(' ').contains(QStringLiteral("{site}/delete-account")));
            QVERIFY(t.seccoes[7].paragrafos.join(' ').contains(QStringLiteral("{email}")));
        }
        QCOMPARE(textoPrivacidade(QStringLiteral("en")).titulo, QStringLiteral("Privacy Policy"));
        QCOMPARE(textoPrivacidade(QStringLiteral("ru")).titulo, QStringLiteral("Политика конфиденциальности"));
    }

    // The page in Brazilian Portuguese reads the Portuguese text; the site and
    // the support address are the build's settings and fill in as they stand.
    void paginaDePrivacidade() {
        auto m = localizacoesEm("pt", "BR");
        EstadoEcraPrivacidade estado;
        teste::darEscopo(estado, {.localizacoes = m.get()});
        estado.definirSite(QStringLiteral("zuna.example"));
        estado.definirEmail(QStringLiteral("ajuda@outro.example"));
        QCOMPARE(estado.codigo(), QStringLiteral("pt"));
        QCOMPARE(estado.titulo(), QStringLiteral("Política de privacidade"));
        QCOMPARE(estado.subtitulo(), QStringLiteral("Zuna · atualizada em 2026-10-04"));
        const QStringList blocos = estado.blocos();
        QCOMPARE(blocos.size(), 8);
        QVERIFY2(blocos[0].startsWith(QStringLiteral("<b>")) && blocos[0].contains(QStringLiteral("O que a Zuna é</font></b>&nbsp;&nbsp;A Zuna é um reprodutor.")),
                 qPrintable(blocos[0]));
        QVERIFY(blocos[5].contains(QStringLiteral("zuna.example/delete-account")));
        QVERIFY(blocos[7].contains(QStringLiteral("ajuda@outro.example")));
        QCOMPARE(estado.rodape(), QStringLiteral("Política completa: zuna.example/privacy"));

        // Neither configured: still the eight sections and a footer, each
        // pointing to the site by name; no bare path, no made-up address.
        for (const auto &[site, email] : {std::pair{QString(), QString()}, std::pair{QString(), QStringLiteral("a@b.example")},
                                          std::pair{QStringLiteral("zuna.example"), QString()}}) {
            estado.definirSite(site);
            estado.definirEmail(email);
            const QStringList semEndereco = estado.blocos();
            QCOMPARE(semEndereco.size(), 8);
            for (const QString &b : semEndereco) {
                QVERIFY2(!b.contains(QLatin1Char('{')) && !b.contains(QStringLiteral("privacy@")) &&
                             (!site.isEmpty() || !b.contains(QStringLiteral("/delete-account"))),
                         qPrintable(b));
            }
            QCOMPARE(semEndereco[5].contains(QStringLiteral("site da Zuna")), site.isEmpty());
            QCOMPARE(semEndereco[7].contains(QStringLiteral("site da Zuna")), email.isEmpty());
            QCOMPARE(estado.rodape(), site.isEmpty() ? QStringLiteral("Política completa: no site da Zuna")
                                                     : QStringLiteral("Política completa: zuna.example/privacy"));
        }
        // Every language has its own sentences for it.
        for (const QString &c : codigosTextoPrivacidade()) {
            const TextoPrivacidade &t = textoPrivacidade(c);
            QVERIFY(!t.dadosSemSite.isEmpty() && !t.contactoSemEmail.isEmpty() && !t.rodapeSemSite.isEmpty());
            QVERIFY(c == QLatin1String("en") || t.rodapeSemSite != textoPrivacidade(QStringLiteral("en")).rodapeSemSite);
        }
        estado.definirSite(QStringLiteral("zuna.example"));

        // The language changes: the page reads the English text.
        m->substituir(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        QCOMPARE(estado.titulo(), QStringLiteral("Privacy Policy"));
        // Texts are escaped: the arrow and the apostrophe stay, nothing is markup.
        QVERIFY(estado.blocos()[3].contains(QStringLiteral("What we don&#39;t do")) ||
                estado.blocos()[3].contains(QStringLiteral("What we don't do")));
    }

    // The web site and the support address are settings of their own, empty
    // by default; neither is made up from another service's address.
    void siteEEmailSaoDefinicoesProprias() {
        AmbienteTeste ambiente;
        ambiente.definirVariavel("ZUNA_PORTAL_URL", "https://portal.zuna.test");
        ambiente.definirVariavel("ZUNA_CONTA_URL", "https://conta.zuna.test");
        ambiente.definirVariavel("ZUNA_SITE_URL", "");
        ambiente.definirVariavel("ZUNA_SUPORTE_EMAIL", "");
        QCOMPARE(SeccoesDefinicoes::site(), QString());
        QCOMPARE(SeccoesDefinicoes::emailSuporte(), QString());
        ambiente.definirVariavel("ZUNA_SITE_URL", " https://www.zuna.test/ ");
        ambiente.definirVariavel("ZUNA_SUPORTE_EMAIL", " privacidade@zuna.test ");
        QCOMPARE(SeccoesDefinicoes::site(), QStringLiteral("www.zuna.test"));
        QCOMPARE(SeccoesDefinicoes::emailSuporte(), QStringLiteral("privacidade@zuna.test"));
    }

    // --- technical information --------------------------------------------------------------

    // Four live playbacks of 900, 1,100, 1,300 and 5,000 ms and a newest one that
    // failed: the median is 1.20 s; the newest grid has four durations and the error.
    void medicoesDoPlayer() {
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(ArmazemMetricasPlayer::chave, QStringLiteral(R"([
            {"cliqueEpochMs": 1000, "abrirEpochMs": 1040, "inicioCarregamentoMs": 1050, "primeirosDadosMs": 1300,
             "inicioBufferMs": 1300, "fimBufferMs": 1900, "erro": "HTTP 403", "rebuffers": 2, "aoVivo": true,
             "decoderVideo": "h264", "decoderPorHardware": false},
            {"cliqueEpochMs": 0, "primeiroFrameMs": 900, "aoVivo": true},
            {"cliqueEpochMs": 0, "primeiroFrameMs": 1100, "aoVivo": true, "ehTrocaDeCanal": true},
            {"cliqueEpochMs": 0, "primeiroFrameMs": 1300, "aoVivo": true},
            {"abrirEpochMs": 0, "primeiroFrameMs": 5000, "aoVivo": true}
        ])"));
        ArmazemMetricasPlayer metricas(ambiente.armazem());
        aguardar(metricas.carregar());
        QCOMPARE(metricas.contagem(), 5);
        auto en = localizacoesEm("en");
        const AppLocalizations &l = en->mensagens()->localizacoes();
        EstadoEcraInfoTecnica estado;
        EscopoApp escopo({.metricas = &metricas, .localizacoes = en.get()});
        estado.definirEscopo(&escopo);

        QVERIFY(estado.temReproducao());
        const QVariantList reproducao = estado.valoresReproducao();
        QCOMPARE(reproducao.size(), 5);
        QCOMPARE(celula(reproducao, 0).value("valor").toString(), QStringLiteral("1.20 s"));
        QCOMPARE(celula(reproducao, 1).value("valor").toString(), QStringLiteral("—"));
        QCOMPARE(celula(reproducao, 2).value("valor").toString(), QStringLiteral("1.10 s"));
        QCOMPARE(celula(reproducao, 3).value("valor").toString(), QStringLiteral("5 + 0"));
        QCOMPARE(celula(reproducao, 4).value("valor").toString(), QStringLiteral("1"));

        QCOMPARE(estado.tituloUltimaReproducao(), l.ultimaReproducao(l.tvEmDireto()));
        const QVariantList ultima = estado.valoresUltimaReproducao();
        QStringList rotulos;
        for (const QVariant &v : ultima) {
            rotulos.append(v.toMap().value("rotulo").toString());
        }
        QCOMPARE(rotulos, (QStringList{l.antesDoMotor(), l.primeirosDados(), l.bufferInicial(), l.ateArrancar(), l.erro()}));
        QCOMPARE(celula(ultima, 0).value("valor").toString(), QStringLiteral("40 ms"));
        QCOMPARE(celula(ultima, 3).value("valor").toString(), QStringLiteral("900 ms"));
        QCOMPARE(celula(ultima, 4).value("valor").toString(), QStringLiteral("HTTP 403"));
        QCOMPARE(estado.notaDecoder(), l.decoderDeVideo(QStringLiteral("h264"), l.software()));

        // In German the decimal separator follows the language.
        auto de = localizacoesEm("de");
        teste::acrescentarAoEscopo(estado, [&de](ServicosApp &s) { s.localizacoes = de.get(); });
        QCOMPARE(celula(estado.valoresReproducao(), 0).value("valor").toString(), QStringLiteral("1,20 s"));

        // Clearing takes the section away at once.
        QSignalSpy mudou(&estado, &EstadoEcraInfoTecnica::mudou);
        estado.limparMetricas();
        QVERIFY(mudou.count() > 0);
        QVERIFY(!estado.temReproducao());
        QVERIFY(estado.valoresReproducao().isEmpty());
        QVERIFY(estado.notaDecoder().isEmpty());
    }

    // The last catalogue load's figures: plain decimal counts, the listing and
    // panel-record ids as one sum, and the time until the catalogue showed in
    // seconds with one decimal in the language's format. The device cell names
    // the device's class once it is known.
    void ultimaCargaEAparelho() {
        ControladorCatalogo catalogo;
        MetricasSincronizacao m;
        m.titulosAposDedupe = 12345;
        m.idsDaCache = 56;
        m.idsDaListagem = 7;
        m.idsDeFichasDoPainel = 8;
        m.pesquisasPorNome = 9;
        m.recusadosFalhados = 3;
        m.listagem = std::chrono::milliseconds(1200);
        m.dedupe = std::chrono::milliseconds(300);
        m.catalogoBase = std::chrono::milliseconds(640);
        // Not part of the time until visible.
        m.enriquecimento = std::chrono::seconds(30);
        auto en = localizacoesEm("en");
        const AppLocalizations &l = en->mensagens()->localizacoes();
        EstadoEcraInfoTecnica estado;
        EscopoApp escopo({.catalogo = &catalogo, .localizacoes = en.get()});
        estado.definirEscopo(&escopo);
        QVERIFY(!estado.temUltimaCarga());
        QVERIFY(estado.valoresUltimaCarga().isEmpty());

        QSignalSpy mudou(&estado, &EstadoEcraInfoTecnica::mudou);
        catalogo.definirRelatorioCarga(std::make_shared<const MetricasSincronizacao>(m));
        catalogo.notificar();
        QVERIFY(mudou.count() > 0);
        QVERIFY(estado.temUltimaCarga());
        const QVariantList carga = estado.valoresUltimaCarga();
        QStringList linhas;
        for (const QVariant &v : carga) {
            const QVariantMap c = v.toMap();
            linhas << c.value("rotulo").toString() + u'=' + c.value("valor").toString() + u'|' +
                          c.value("unidade").toString();
        }
        QCOMPARE(linhas, (QStringList{l.titulos() + "=12345|", l.idsDaCache() + "=56|", l.idsDoPainel() + "=15|",
                                      l.pesquisasTmdb() + "=9|", l.fichasRecusadas() + "=3|",
                                      l.ateOCatalogoAparecer() + "=2.1|s"}));
        // The decimal separator follows the language; the counts stay plain.
        auto de = localizacoesEm("de");
        teste::acrescentarAoEscopo(estado, [&de](ServicosApp &s) { s.localizacoes = de.get(); });
        QCOMPARE(celula(estado.valoresUltimaCarga(), 5).value("valor").toString(), QStringLiteral("2,1"));
        QCOMPARE(celula(estado.valoresUltimaCarga(), 0).value("valor").toString(), QStringLiteral("12345"));
        teste::acrescentarAoEscopo(estado, [&en](ServicosApp &s) { s.localizacoes = en.get(); });

        // The device: unknown until start-up identifies it, then its class.
        QCOMPARE(factosAparelho().classe, ClasseAparelho::desconhecido);
        const auto aparelho = [&] {
            const QVariantMap c = celula(estado.valoresMotor(), 3);
            return c.value("rotulo").toString() + u'=' + c.value("valor").toString();
        };
        QCOMPARE(aparelho(), l.aparelho() + u'=' + l.aparelho());
        aguardar(identificarAparelho([] { return std::optional<QString>(); }, [] { return QStringLiteral("sala"); }));
        QCOMPARE(aparelho(), l.aparelho() + u'=' + l.computador());
    }

    // Without a connected catalogue: the not-connected text, "—" for metadata,
    // no last load and no clearing of the catalogue data.
    void semCatalogo() {
        auto en = localizacoesEm("en");
        const AppLocalizations &l = en->mensagens()->localizacoes();
        EstadoEcraInfoTecnica estado;
        teste::darEscopo(estado, {.localizacoes = en.get()});
        const QVariantList motor = estado.valoresMotor();
        QCOMPARE(motor.size(), 4);
        QCOMPARE(celula(motor, 0).value("valor").toString(), QStringLiteral("libmpv"));
        QCOMPARE(celula(motor, 1).value("valor").toString(), l.naoLigado());
        QCOMPARE(celula(motor, 2).value("valor").toString(), QStringLiteral("—"));
        QCOMPARE(estado.notasMotor().size(), 2);
        QVERIFY(!estado.temUltimaCarga());
        QVERIFY(!estado.podeLimparCatalogo());
        QVERIFY(!estado.temReproducao());
        QVERIFY(!estado.temArmazenamento());
        QVERIFY(estado.notaPasta().isEmpty());
    }

    // The database's figures: 0.9 MB of JSON shows its rows, 2.5 MB shows "2" MB;
    // the folder note names the real path with "/".
    void armazenamento_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("emMb");
        QTest::newRow("0,9 MB") << int(0.9 * 1'048'576) << "3" << false;
        QTest::newRow("2,5 MB") << int(2.5 * 1'048'576) << "2" << true;
    }
    void armazenamento() {
        QFETCH(int, bytes);
        QFETCH(QString, valor);
        QFETCH(bool, emMb);
        AmbienteTeste ambiente;
        auto bd = aguardar(abrirBaseDados());
        aguardar(bd->executar([bytes](Ligacao &l) {
            // Three rows sharing the size.
            for (int i = 0; i < 3; ++i) {
                l.executar(QStringLiteral("INSERT INTO detalhes VALUES (?, ?, 4, 1)"),
                           {QStringLiteral("k%1").arg(i), QString(bytes / 3, u'x')});
            }
        }));
        auto en = localizacoesEm("en");
        const AppLocalizations &l = en->mensagens()->localizacoes();
        {
            EstadoEcraInfoTecnica estado;
            teste::darEscopo(estado, {.localizacoes = en.get()});
            estado.iniciar();
            QTRY_VERIFY(estado.temArmazenamento());
            QTRY_VERIFY(!estado.notaPasta().isEmpty());
            const QVariantList valores = estado.valoresArmazenamento();
            QCOMPARE(valores.size(), 5);
            QCOMPARE(celula(valores, 0).value("rotulo").toString(), l.fichasEImagens());
            QCOMPARE(celula(valores, 0).value("valor").toString(), valor);
            QCOMPARE(celula(valores, 0).value("unidade").toString(), emMb ? QStringLiteral("MB") : l.linhas());
            QCOMPARE(celula(valores, 2).value("rotulo").toString(), l.associacoes());
            QCOMPARE(celula(valores, 4).value("rotulo").toString(), l.ficheiro(QStringLiteral("delete")));
            QVERIFY2(estado.notaPasta().contains(QStringLiteral("/diduzivo_sync.db")) &&
                         !estado.notaPasta().contains(QLatin1Char('\\')),
                     qPrintable(estado.notaPasta()));
        }
        aguardar(fecharBaseDados());
    }

    // Clearing the catalogue data asks first; confirmed, it forgets the stored
    // matches and the shared index files of the connected lists and says so; a
    // cancelled dialog leaves everything; with no list connected it says there
    // was nothing to clear.
    void limparDadosDoCatalogo() {
        AmbienteTeste ambiente;
        auto en = localizacoesEm("en");
        const AppLocalizations &l = en->mensagens()->localizacoes();
        ControladorCatalogo catalogo;
        const QString ficheiro = indiceVazioNaPasta(catalogo, ambiente.raiz());
        QVERIFY(!ficheiro.isEmpty());
        EstadoEcraInfoTecnica estado;
        EscopoApp escopo({.catalogo = &catalogo, .localizacoes = en.get()});
        estado.definirEscopo(&escopo);
        QSignalSpy avisos(&estado, &EstadoEcraInfoTecnica::avisar);
        bool resposta = false;
        int pedidos = 0;
        QString titulo;
        const auto ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [&](PedidoModal *p) {
            ++pedidos;
            titulo = p->property("titulo").toString();
            const bool sim = resposta;
            QTimer::singleShot(0, p, [p, sim] { sim ? p->confirmar() : p->dispensar(); });
        });

        // No connected list: nothing to clear.
        resposta = true;
        estado.limparCatalogo();
        QTRY_COMPARE(avisos.count(), 1);
        QCOMPARE(avisos.takeFirst().at(0).toString(), l.semListaLigadaParaLimpar());
        QCOMPARE(titulo, l.limparDadosDoCatalogoPergunta());
        QVERIFY(QFile::exists(ficheiro));

        ligarListaComCorrespondencia(catalogo);
        // Cancelled: nothing happens.
        resposta = false;
        const int antes = tarefasEmCurso();
        estado.limparCatalogo();
        QTRY_COMPARE(pedidos, 2);
        // Nothing happens once the refused question's task has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(avisos.count(), 0);
        QVERIFY(QFile::exists(ficheiro));
        QCOMPARE(aguardar(carregarResolucoes(QStringLiteral("L1"))).size(), 1);

        resposta = true;
        estado.limparCatalogo();
        QTRY_COMPARE(avisos.count(), 1);
        QCOMPARE(avisos.takeFirst().at(0).toString(), l.dadosDoCatalogoLimpos());
        QVERIFY(!QFile::exists(ficheiro));
        QVERIFY(aguardar(carregarResolucoes(QStringLiteral("L1"))).isEmpty());
        QObject::disconnect(ligacao);
        aguardar(fecharBaseDados());
    }

    // The screen is closed while the confirmation is on show: once confirmed,
    // the catalogue data is still cleared, and the application's notice says so.
    void limparDepoisDeOEcraFechar() {
        AmbienteTeste ambiente;
        auto en = localizacoesEm("en");
        ControladorCatalogo catalogo;
        const QString ficheiro = indiceVazioNaPasta(catalogo, ambiente.raiz());
        QVERIFY(!ficheiro.isEmpty());
        ligarListaComCorrespondencia(catalogo);
        AvisosApp::processo().esconder();
        AvisosApp::processo().registarCamada();
        auto estado = std::make_unique<EstadoEcraInfoTecnica>();
        estado->definirEscopo(new EscopoApp({.catalogo = &catalogo, .localizacoes = en.get()}, estado.get()));
        QPointer<PedidoModal> pedido;
        const auto ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [&](PedidoModal *p) { pedido = p; });
        estado->limparCatalogo();
        QTRY_VERIFY(pedido);
        estado.reset();
        QVERIFY(QFile::exists(ficheiro));
        pedido->confirmar();
        QTRY_VERIFY(!QFile::exists(ficheiro));
        QTRY_VERIFY(aguardar(carregarResolucoes(QStringLiteral("L1"))).isEmpty());
        QTRY_COMPARE(AvisosApp::processo().texto(), en->mensagens()->localizacoes().dadosDoCatalogoLimpos());
        QVERIFY(AvisosApp::processo().visivel());
        AvisosApp::processo().removerCamada();
        AvisosApp::processo().esconder();
        QObject::disconnect(ligacao);
        aguardar(fecharBaseDados());
    }

    // The folder message of every language puts the real path before the file with "/".
    void pastaEmTodasAsLinguas() {
        for (const char *nome : {"en", "pt", "pt_BR", "es", "es_ES", "fr", "de", "it", "nl", "pl", "ru", "tr"}) {
            const QStringList partes = QString::fromLatin1(nome).split(u'_');
            auto l = carregarLocalizacoes({partes[0], partes.value(1)});
            const QString texto = l->pastaBaseDeDadosDiduzivoSyncDbA(QStringLiteral("/home/ana/.local/share/zuna"));
            QVERIFY2(texto.contains(QStringLiteral("/home/ana/.local/share/zuna/diduzivo_sync.db")) &&
                         !texto.contains(QLatin1Char('\\')),
                     qPrintable(QString::fromLatin1(nome) + ": " + texto));
        }
    }
};

QTEST_MAIN(TesteEcrasSobre)
#include "teste_ecras_sobre.moc"
