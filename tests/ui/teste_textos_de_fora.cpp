// Outside text is shown as it stands, never read as markup: the running
// program, with a panel whose source and category names, and an account
// service whose provider message, reseller card and device name are all
// `<b>x</b><img src="http://127.0.0.1:PORT/">`. On every screen that shows one
// of them the text is drawn literally (plain, or escaped inside markup the
// program writes itself), and no request ever reaches that port.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/ligacao_fontes.h"
#include "catalogue/titulo.h"
#include "fontes_falsas.h"
#include "l10n/localizacoes_qml.h"
#include "palco_qml.h"
#include "raiz_teste.h"
#include "account/mensagens_fornecedor.h"
#include "account/servico_aparelho.h"
#include "servico_conta_falso.h"
#include "servidor_teste.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/roteador.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using teste::PalcoQml;
using Json = nlohmann::ordered_json;

namespace {

// Qt Quick's Text.TextFormat.
constexpr int textoSimples = 0;

struct Leitura {
    // Visible items that show the outside text as it stands.
    int literais = 0;
    // Items that would read it as markup: their name and text.
    QStringList marcados;
};

void ler(QQuickItem *item, const QString &hostil, Leitura &l) {
    if (item->inherits("QQuickText")) {
        const QString texto = item->property("text").toString();
        const int formato = item->property("textFormat").toInt();
        if (formato == textoSimples) {
            l.literais += texto.contains(hostil) && item->isVisible() ? 1 : 0;
        } else if (texto.contains(QStringLiteral("<b>x</b>")) || texto.contains(QStringLiteral("<img src="))) {
            // Named by the nearest ancestor with a name, so a failure says where.
            QString onde;
            for (const QQuickItem *i = item; i && onde.isEmpty(); i = i->parentItem()) {
                onde = i->objectName();
            }
            l.marcados.append(onde + QStringLiteral(" (") + QString::fromLatin1(item->metaObject()->className()) +
                              QStringLiteral("): ") + texto.left(200));
        } else {
            // Markup the program writes: the outside text in it is escaped.
            l.literais += texto.contains(hostil.toHtmlEscaped()) && item->isVisible() ? 1 : 0;
        }
    }
    for (QQuickItem *filho : item->childItems()) {
        ler(filho, hostil, l);
    }
}

// The first object of class `classe` held by a shown item of the visual tree
// under `item`, that says it is visible (a view model is its item's QObject
// child; pages left below keep theirs).
QObject *objetoDaClasse(QQuickItem *item, const QString &classe) {
    if (!item->isVisible()) {
        return nullptr;
    }
    for (QObject *o : item->children()) {
        const QVariant visivel = o->property("visivel");
        if (QLatin1String(o->metaObject()->className()) == classe && (!visivel.isValid() || visivel.toBool())) {
            return o;
        }
    }
    for (QQuickItem *filho : item->childItems()) {
        if (QObject *o = objetoDaClasse(filho, classe)) {
            return o;
        }
    }
    return nullptr;
}

} // namespace

class TesteTextosDeFora : public QObject {
    Q_OBJECT
    // One account service for the whole run: the notices controller is the
    // process's and keeps the address it was first made with.
    teste::ServicoContaFalso conta_;

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    // Every screen's text item is the kit's Texto, plain unless it says
    // otherwise: a bare Qt Quick Text would guess, and read outside markup.
    void ecrasSoUsamOTextoDoKit() {
        const QRegularExpression textoDeQt(QStringLiteral("^\\s*(?:[A-Za-z_][\\w.]*\\s*:\\s*)?Text\\s*\\{"),
                                           QRegularExpression::MultilineOption);
        QStringList aDescoberto;
        QDirIterator ficheiros(QStringLiteral(ZUNA_PASTA_SRC), {QStringLiteral("*.qml")}, QDir::Files,
                               QDirIterator::Subdirectories);
        int lidos = 0;
        while (ficheiros.hasNext()) {
            const QString caminho = ficheiros.next();
            if (caminho.endsWith(QLatin1String("/ui/kit/Texto.qml"))) {
                continue;
            }
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++lidos;
            if (textoDeQt.match(QString::fromUtf8(f.readAll())).hasMatch()) {
                aDescoberto.append(caminho);
            }
        }
        QVERIFY(lidos > 100);
        QVERIFY2(aDescoberto.isEmpty(), qPrintable(aDescoberto.join(u'\n')));
    }

    void textosDeForaSaoTextoSimples() {
        teste::ServidorTeste armadilha;
        const QString hostil = QStringLiteral("<b>x</b><img src=\"http://127.0.0.1:%1/\">").arg(armadilha.porta());
        const std::string h = hostil.toStdString();

        teste::AmbienteTeste ambiente(true);
        conta_.apontar(ambiente);
        conta_.responderJson(QStringLiteral("account-messages"),
                             Json{{"mensagens", Json::array({Json{{"id", "m1"},
                                                                  {"texto", h},
                                                                  {"criada_em", "2026-12-01T10:00:00Z"},
                                                                  {"ate", "2030-01-01T00:00:00Z"}}})}});
        conta_.responderJson(QStringLiteral("account-reseller-card"),
                             Json{{"nome", h}, {"mensagem", h}, {"telegram", "@novatv"}});
        conta_.responderJson(QStringLiteral("account-devices"),
                             Json{{"account_id", "conta-1"},
                                  {"plano", "base"},
                                  {"device_limit", 4},
                                  {"devices", Json::array({Json{{"device_key", "chave-1"},
                                                                {"nome", "Este"},
                                                                {"classe", "desktop"},
                                                                {"este", true},
                                                                {"last_seen", "2026-01-01T00:00:00Z"}},
                                                           Json{{"device_key", "ZX-SALA"},
                                                                {"nome", h},
                                                                {"classe", "tv"},
                                                                {"last_seen", "2026-01-01T00:00:00Z"}}})}});

        teste::PainelFalso painel(QStringLiteral("A"));
        const QByteArray categorias = QByteArray::fromStdString(
            Json::array({Json{{"category_id", "1"}, {"category_name", h}},
                         Json{{"category_id", "2"}, {"category_name", "Dois"}},
                         Json{{"category_id", "3"}, {"category_name", "Três"}}})
                .dump());
        // The first channel and the first film are named so too.
        Json canais = Json::parse(painel.canais().toStdString());
        canais[0]["name"] = h;
        Json filmes = Json::parse(painel.filmes().toStdString());
        filmes[0]["name"] = h;
        painel.servirListas({{QStringLiteral("get_live_categories"), categorias},
                             {QStringLiteral("get_vod_categories"), categorias},
                             {QStringLiteral("get_series_categories"), categorias},
                             {QStringLiteral("get_live_streams"), QByteArray::fromStdString(canais.dump())},
                             {QStringLiteral("get_vod_streams"), QByteArray::fromStdString(filmes.dump())},
                             {QStringLiteral("get_series"), painel.series()}});

        teste::ArranqueTeste arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(true);
        arranque.e.contaSessao = QStringLiteral("conta-1");
        auto *estado = teste::iniciarRaizNoEcra(arranque);
        teste::aguardar(estado->aparelho()->preparar());
        OpcoesCargaCatalogo opcoes;
        opcoes.armazem = &ambiente.armazem();
        opcoes.clienteTmdb = estado->catalogo()->clienteTmdb();
        teste::aguardar(carregarCatalogo(estado->catalogo(),
                                         fontesComClientes({Fonte{QStringLiteral("a"), hostil, painel.base(),
                                                                  QStringLiteral("u"), QStringLiteral("p"),
                                                                  std::nullopt, false}}),
                                         arranque.e.definicoes, std::move(opcoes)),
                        20000);
        QVERIFY(estado->catalogo()->ligado());
        // The catalogue tidies a film's name (its dots become spaces): the
        // film's screens show that name, markup and all.
        QString idFilme;
        QString nomeFilme;
        for (const TituloPtr &t : *estado->catalogo()->titulosFundidos()) {
            if (t->title.startsWith(QStringLiteral("<b>x</b><img"))) {
                idFilme = t->id;
                nomeFilme = t->title;
            }
        }
        QVERIFY(!idFilme.isEmpty());

        Roteador *roteador = estado->roteador();
        roteador->ir(QStringLiteral("/perfis"));
        PalcoQml palco(QSize(1280, 720));
        QVERIFY(palco.carregarMain());

        // Each screen, and the item on it that shows one of the outside texts.
        struct Ecra {
            QString rota;
            QString onde;
            // "item|class|operation[|whole number]": where the text shows only
            // once opened, the view model of that class on that item's screen
            // is asked first.
            QString abrir = {};
            // The outside text as this screen has it; empty: as the service sent it.
            QString alvo = {};
        };
        const QList<Ecra> ecras{
            {QStringLiteral("/perfis"), QStringLiteral("linhaCartaoEstado")},            // the reseller's name
            {QStringLiteral("/home"), QStringLiteral("cartaoAviso"), QStringLiteral("avisosFornecedorInicio|zuna::EstadoAvisosFornecedor|ativar")},
            {QStringLiteral("/canais"), QStringLiteral("listaGruposCanais")},            // a channel group
            {QStringLiteral("/canais"), QStringLiteral("listaCanais")},                  // a channel's name
            {QStringLiteral("/filmes"), QStringLiteral("filtrosVod"),                    // a film category
             // (its first chip cycles the filter kind: genres, then categories)
             QStringLiteral("grelhaVod|zuna::EstadoEcraFilmesSeries|escolherChip|0")},
            {QStringLiteral("/titulo/") + idFilme, QStringLiteral("nomeDetalhe"), {}, nomeFilme}, // its page
            {QStringLiteral("/definicoes/fontes"), QStringLiteral("linhaFonte0")},       // the source's name
            {QStringLiteral("/definicoes/fontes/a"), QStringLiteral("tituloMoldura")},   // the source's page
            {QStringLiteral("/definicoes/fontes/a/categorias/filme"), QStringLiteral("linhaCategoria0")},
            {QStringLiteral("/definicoes/fornecedor"), QStringLiteral("notaFonte")},     // the provider test's source
            {QStringLiteral("/definicoes/conta"), QStringLiteral("notaMensagemFornecedor")}, // the provider's message
            {QStringLiteral("/definicoes/conta"), QStringLiteral("linhaNomeFornecedor")},    // the reseller's name
            {QStringLiteral("/definicoes/aparelhos"), QStringLiteral("linhaDispositivo1")},  // a device's name
        };
        for (const Ecra &e : ecras) {
            const QString &rota = e.rota;
            const QString &onde = e.onde;
            if (roteador->localizacao() != rota) {
                roteador->ir(rota);
            }
            if (!e.abrir.isEmpty()) {
                // Opened as a press of the remote's OK opens it.
                QObject *estadoAbrir = nullptr;
                const QStringList partes = e.abrir.split(u'|');
                QTRY_VERIFY([&] {
                    QQuickItem *dentro = PalcoQml::itemVisual(palco.janela().contentItem(), partes.first(),
                                                              [](const QQuickItem *i) { return i->isVisible(); });
                    // The view model is its screen's: searched from the item's screen down.
                    while (dentro && dentro->parentItem() && !objetoDaClasse(dentro, partes[1])) {
                        dentro = dentro->parentItem();
                    }
                    return dentro && (estadoAbrir = objetoDaClasse(dentro, partes[1]));
                }());
                const QByteArray operacao = partes[2].toLatin1();
                QVERIFY(partes.size() > 3
                            ? QMetaObject::invokeMethod(estadoAbrir, operacao.constData(), Q_ARG(int, partes[3].toInt()))
                            : QMetaObject::invokeMethod(estadoAbrir, operacao.constData()));
            }
            // Shown as it stands where the screen shows it...
            const bool mostrado = QTest::qWaitFor(
                [&] {
                    QQuickItem *item = PalcoQml::itemVisual(palco.janela().contentItem(), onde,
                                                            [](const QQuickItem *i) { return i->isVisible(); });
                    Leitura l;
                    if (item) {
                        ler(item, e.alvo.isEmpty() ? hostil : e.alvo, l);
                    }
                    return l.literais > 0;
                },
                20000);
            QVERIFY2(mostrado, qPrintable(rota + QStringLiteral(": o texto de fora não aparece em ") + onde));
            // ...and read as markup nowhere in the window.
            Leitura l;
            ler(palco.janela().contentItem(), hostil, l);
            QVERIFY2(l.marcados.isEmpty(), qPrintable(rota + QStringLiteral(": lido como marcação: ") +
                                                      l.marcados.join(QStringLiteral(" | "))));
            QVERIFY(palco.esperarQuieto());
            palco.esperarFrame();
            QVERIFY(palco.janela().grabWindow().save(teste::pastaArtefactos() + QStringLiteral("/textos_de_fora") +
                                                     QString(rota).replace(u'/', u'_') + u'_' + onde +
                                                     QStringLiteral(".png")));
        }
        // A picture named in markup is asked for by the QML engine, which no task
        // or request count sees. Markup of the test's own names one on the same
        // port, last: once that request is in, the engine has had its turn at
        // whatever the screens showed, and none of theirs may be there.
        {
            QQmlComponent componente(&palco.motor());
            componente.setData(QStringLiteral("import QtQuick\nText { textFormat: Text.StyledText; text: '<img src=\"%1\">' }")
                                   .arg(armadilha.url(QStringLiteral("/controlo.png")).toString())
                                   .toUtf8(),
                               QUrl());
            std::unique_ptr<QQuickItem> controlo(qobject_cast<QQuickItem *>(componente.create()));
            QVERIFY2(controlo, qPrintable(componente.errorString()));
            controlo->setParentItem(palco.janela().contentItem());
            QTRY_COMPARE_WITH_TIMEOUT(armadilha.pedidosPara(QStringLiteral("/controlo.png")).size(), 1, 10000);
        }
        QCOMPARE(armadilha.pedidos().size(), 1);
        estado->libertar();
    }
};

QTEST_MAIN(TesteTextosDeFora)
#include "teste_textos_de_fora.moc"
