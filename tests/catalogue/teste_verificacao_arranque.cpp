// The check after a start from the stored catalogue, against fake panels: it
// keeps an unchanged catalogue, patches a few changed sources in, rebuilds
// when most changed or the language differs, and keeps the catalogue on
// screen when every source refuses.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"
#include "opcoes_rapidas.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "metadata/cliente_tmdb.h"

#include <QMutex>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// The diagnostic lines printed while it lives.
class LinhasDiagnostico {
public:
    LinhasDiagnostico() {
        atual_ = this;
        anterior_ = qInstallMessageHandler(&LinhasDiagnostico::receber);
    }
    ~LinhasDiagnostico() {
        qInstallMessageHandler(anterior_);
        atual_ = nullptr;
    }
    QStringList com(const QString &parte) const {
        QMutexLocker trinco(&mutex_);
        return linhas_.filter(parte);
    }

private:
    static void receber(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto) {
        if (atual_) {
            QMutexLocker trinco(&atual_->mutex_);
            atual_->linhas_.push_back(texto);
        }
        if (anterior_) {
            anterior_(tipo, contexto, texto);
        }
    }
    static inline LinhasDiagnostico *atual_ = nullptr;
    static inline QtMessageHandler anterior_ = nullptr;
    mutable QMutex mutex_;
    QStringList linhas_;
};

// Every stored row of the listings and the snapshots, with its time of saving:
// a part written again shows a later time even when its text is the same.
QStringList linhasGuardadas() {
    const std::shared_ptr<BaseDados> bd = aguardar(abrirBaseDados());
    return aguardar(bd->executar([](Ligacao &l) {
        QStringList r;
        for (const char *sql : {"SELECT 'listagem ' || fonte || ' ' || parte || ' ' || guardado_em || ' ' || json "
                                "FROM listagens ORDER BY fonte, parte",
                                "SELECT 'snapshot ' || conta || ' ' || parte || ' ' || saved_at || ' ' || json "
                                "FROM snapshots ORDER BY conta, parte"}) {
            Instrucao i(l.bruta(), QString::fromLatin1(sql));
            while (i.avancar()) {
                r << i.texto(0);
            }
        }
        return r;
    }));
}

ConteudoFalso conteudo(int filmes = 20) {
    ConteudoFalso c;
    c.canais = 6;
    c.filmes = filmes;
    c.series = 6;
    c.comuns = 4;
    return c;
}

} // namespace

class TesteVerificacaoArranque : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;
    std::vector<std::unique_ptr<PainelFalso>> paineis_;

    QList<FonteComCliente> fontes() const {
        QList<Fonte> lista;
        for (std::size_t i = 0; i < paineis_.size(); ++i) {
            const QString id = QString(QChar(u'a' + static_cast<char16_t>(i)));
            lista.push_back(Fonte{id, QStringLiteral("Painel"), paineis_[i]->base(), QStringLiteral("u"),
                                  QStringLiteral("p"), std::nullopt, false});
        }
        return fontesComClientes(lista, opcoesRapidas());
    }
    OpcoesCargaCatalogo opcoes(const QString &idioma = QStringLiteral("pt-PT")) const {
        OpcoesCargaCatalogo o;
        o.armazem = &ambiente_->armazem();
        o.ligacao.esperar = semEspera;
        o.clienteTmdb = std::make_shared<ClienteTmdb>(idioma);
        return o;
    }

    // The first start: built from the panels, its listings and snapshot stored.
    void primeiraCarga(int paineis) {
        ControladorCatalogo c;
        primeiraCarga(paineis, c);
    }
    void primeiraCarga(int paineis, ControladorCatalogo &c) {
        for (int i = 0; i < paineis; ++i) {
            paineis_.push_back(std::make_unique<PainelFalso>(QStringLiteral("P%1").arg(i), conteudo()));
        }
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes()), 20000);
        QVERIFY(!c.fingerprintsCatalogo().fingerprint.isEmpty());
        aguardar(c.aguardarGravacoesListagens());
        aguardar(c.gravarSnapshotAtual(*c.carga().chaveConta, c.fingerprintsCatalogo()));
    }

    // The next start from the snapshot, until its background check ends.
    void arrancarDaCache(ControladorCatalogo &c, const QString &idioma = QStringLiteral("pt-PT")) {
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes(idioma)), 20000);
        QVERIFY(c.carga().verificacaoPosArranque);
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
    }

private Q_SLOTS:
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        definirPastaBaseDados(ambiente_->raiz() + QStringLiteral("/bd"));
    }
    void cleanup() {
        paineis_.clear();
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        ambiente_.reset();
    }

    void semMudancasNadaAcontece() {
        primeiraCarga(2);
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes()), 20000);
        const ListaTitulos instalados = c.titulosCatalogo();
        const int revisao = c.revisao();
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        QCOMPARE(c.titulosCatalogo(), instalados);
        QCOMPARE(c.revisao(), revisao);
        QVERIFY(c.carga().ligadoEm);
        QVERIFY(linhas.com(QStringLiteral("verificação incremental")).isEmpty());
        // The check says what it found, and how long it took.
        const QStringList feita = linhas.com(QStringLiteral("verificação das fontes em fundo"));
        QCOMPARE(feita.size(), 1);
        QVERIFY2(feita.first().contains(QStringLiteral("nada mudou (2 de 2 fontes responderam")), qPrintable(feita.first()));
        QVERIFY2(feita.first().contains(QStringLiteral(" ms.")), qPrintable(feita.first()));
    }

    // The check sums each panel's replies as they come in. A panel that gives
    // the replies its stored listing was read from is not read again, and
    // nothing changes; a panel whose replies changed is read and patched in,
    // and its listing alone is written.
    void respostasIguaisNaoSaoLidas_data() {
        QTest::addColumn<bool>("mudaB");
        QTest::addColumn<QStringList>("naoLidas");
        QTest::newRow("nada mudou") << false << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("b mudou") << true << QStringList{QStringLiteral("a")};
    }
    void respostasIguaisNaoSaoLidas() {
        QFETCH(bool, mudaB);
        QFETCH(QStringList, naoLidas);
        primeiraCarga(2);
        const QStringList antes = linhasGuardadas();
        if (mudaB) {
            paineis_[1]->definirConteudo(conteudo(21));
        }
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes()), 20000);
        const ListaTitulos instalados = c.titulosCatalogo();
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!c.afinacaoEmCurso(), 20000);
        aguardar(c.aguardarGravacoesListagens());
        aguardar(AcessoPartesCatalogo::gravacoes(c).aguardarSnapshots());

        QStringList vistas;
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            if (!linhas.com(QStringLiteral("fonte %1 deu as respostas da listagem guardada").arg(id))
                     .isEmpty()) {
                vistas << id;
            }
        }
        QCOMPARE(vistas, naoLidas);
        const QStringList feita = linhas.com(QStringLiteral("verificação das fontes em fundo"));
        QCOMPARE(feita.size(), 1);
        QVERIFY2(
            feita.first().contains(
                QStringLiteral("; %1 com as respostas da listagem guardada, não lidas").arg(naoLidas.size())),
            qPrintable(feita.first()));
        const QStringList depois = linhasGuardadas();
        QCOMPARE(depois.filter(QStringLiteral("listagem a ")), antes.filter(QStringLiteral("listagem a ")));
        if (mudaB) {
            QVERIFY2(feita.first().contains(QStringLiteral("aplicadas por patch")),
                     qPrintable(feita.first()));
            QVERIFY(depois.filter(QStringLiteral("listagem b ")) !=
                    antes.filter(QStringLiteral("listagem b ")));
            QVERIFY(c.titulosCatalogo() != instalados);
        } else {
            QVERIFY2(feita.first().contains(QStringLiteral("nada mudou")), qPrintable(feita.first()));
            QCOMPARE(depois, antes);
            QCOMPARE(c.titulosCatalogo(), instalados);
        }
    }

    // A load whose sources list what the stored catalogue was built from
    // rewrites nothing: neither the next start from the snapshot with its
    // check, nor a full reload that asks every source again (the panels give
    // no date for the series: those keep the time they were first shown). A
    // source that changed has its own listing written, and only that.
    void semMudancasNadaEReescrito_data() {
        QTest::addColumn<bool>("ignorarCache");
        QTest::addColumn<bool>("mudaB");
        QTest::newRow("arranque da cache") << false << false;
        QTest::newRow("carga completa") << true << false;
        QTest::newRow("carga completa, b mudou") << true << true;
    }
    void semMudancasNadaEReescrito() {
        QFETCH(bool, ignorarCache);
        QFETCH(bool, mudaB);
        ControladorCatalogo primeiro;
        primeiraCarga(2, primeiro);
        const QStringList antes = linhasGuardadas();
        QVERIFY(!antes.filter(QStringLiteral("listagem a ")).isEmpty());
        QVERIFY(!antes.filter(QStringLiteral("listagem b ")).isEmpty());
        QVERIFY(!antes.filter(QStringLiteral("snapshot a+b ")).isEmpty());
        if (mudaB) {
            paineis_[1]->definirConteudo(conteudo(21));
        }
        // The reload runs on the catalogue on screen; the start, in a new one.
        ControladorCatalogo novo;
        ControladorCatalogo &c = ignorarCache ? primeiro : novo;
        OpcoesCargaCatalogo o = opcoes();
        o.ignorarCache = ignorarCache;
        aguardar(carregarCatalogo(&c, fontes(), nullptr, o), 20000);
        if (c.carga().verificacaoPosArranque) {
            aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!c.afinacaoEmCurso(), 20000);
        aguardar(c.aguardarGravacoesListagens());
        aguardar(AcessoPartesCatalogo::gravacoes(c).aguardarSnapshots());
        const QStringList depois = linhasGuardadas();
        auto de = [](const QStringList &linhas, const QString &inicio) { return linhas.filter(inicio); };
        QCOMPARE(de(depois, QStringLiteral("listagem a ")), de(antes, QStringLiteral("listagem a ")));
        if (!mudaB) {
            QCOMPARE(depois, antes);
        } else {
            QVERIFY(de(depois, QStringLiteral("listagem b ")) != de(antes, QStringLiteral("listagem b ")));
            QVERIFY(de(depois, QStringLiteral("snapshot ")) != de(antes, QStringLiteral("snapshot ")));
        }
    }

    void poucasMudancasSaoAplicadasPorPatch_data() {
        QTest::addColumn<int>("mudadas");
        QTest::addColumn<bool>("porPatch");
        QTest::newRow("2 de 4") << 2 << true;
        QTest::newRow("3 de 4") << 3 << false;
    }
    void poucasMudancasSaoAplicadasPorPatch() {
        QFETCH(int, mudadas);
        QFETCH(bool, porPatch);
        primeiraCarga(4);
        // The last `mudadas` panels list one film more.
        for (int i = 4 - mudadas; i < 4; ++i) {
            paineis_[static_cast<std::size_t>(i)]->definirConteudo(conteudo(21));
        }
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes()), 20000);
        QHash<QString, TituloPtr> antes;
        for (const TituloPtr &t : *c.titulosCatalogo()) {
            antes.insert(t->id, t);
        }
        const int revisao = c.revisao();
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        // The patch's listing saves end inside this test, not in the next one's database.
        aguardar(c.aguardarGravacoesListagens());

        QVERIFY(c.revisao() > revisao);
        QCOMPARE(static_cast<int>(c.titulosCatalogo()->size()), antes.size() + mudadas);
        int mesmos = 0;
        for (const TituloPtr &t : *c.titulosCatalogo()) {
            mesmos += antes.value(t->id) == t ? 1 : 0;
        }
        const QStringList incremental = linhas.com(QStringLiteral("verificação incremental"));
        if (porPatch) {
            // Every work but the two new films is the very object of the snapshot.
            QCOMPARE(mesmos, antes.size());
            QCOMPARE(incremental.size(), 1);
            QVERIFY2(QRegularExpression(
                         QStringLiteral("^DiduZivo: verificação incremental — 2 de 4 fontes aplicadas "
                                        "por patch \\(c, d\\) em \\d+ms depois de agrupar \\(\\d+ms\\)\\.$"))
                         .match(incremental.front())
                         .hasMatch(),
                     qPrintable(incremental.front()));
        } else {
            QCOMPARE(mesmos, 0);
            QVERIFY(incremental.isEmpty());
        }
        const QStringList feita = linhas.com(QStringLiteral("verificação das fontes em fundo"));
        QCOMPARE(feita.size(), 1);
        QVERIFY2(feita.first().contains(porPatch ? QStringLiteral("aplicadas por patch (4 de 4 fontes responderam)")
                                                 : QStringLiteral("catálogo reconstruído das fontes (4 de 4")),
                 qPrintable(feita.first()));
        // The fresh fingerprints are what the next save of the snapshot carries.
        QCOMPARE(c.fingerprintsCatalogo().fingerprintsPorFonte.size(), 4);
        QVERIFY(c.carga().relatorioCarga);
    }

    // The check lets a source's fresh listing go as soon as it sums as stored.
    // A rebuild still takes every source as it lists now: a source whose ids
    // are the stored ones but whose names changed shows the new names, and
    // the sources are asked one after another.
    void reconstrucaoTemAsListagensFrescasDeTodas() {
        primeiraCarga(4);
        for (std::size_t i = 1; i < 4; ++i) {
            paineis_[i]->definirConteudo(conteudo(21));
        }
        const QString antigo = nomeFilmeFalso(19, QStringLiteral("P0"), conteudo().comuns);
        const QString novoNome = QStringLiteral("Renomeado Sem Mudar De Id");
        paineis_[0]->servirListas(
            {{QStringLiteral("get_vod_streams"), paineis_[0]->filmes().replace(antigo.toUtf8(), novoNome.toUtf8())}});
        // Which panel each request of the check went to, in the order they came.
        QList<int> ordem;
        for (std::size_t i = 0; i < paineis_.size(); ++i) {
            QObject::connect(&paineis_[i]->servidor(), &ServidorTeste::pedidoRecebido, &paineis_[i]->servidor(),
                             [&ordem, i] { ordem.push_back(static_cast<int>(i)); });
        }
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        auto comNome = [&](const QString &nome) {
            return std::count_if(c.titulosCatalogo()->cbegin(), c.titulosCatalogo()->cend(),
                                 [&](const TituloPtr &t) { return t->title == nome; });
        };
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes()), 20000);
        QCOMPARE(comNome(antigo), 1);
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        aguardar(c.aguardarGravacoesListagens());
        QCOMPARE(comNome(novoNome), 1);
        QCOMPARE(comNome(antigo), 0);
        const QStringList feita = linhas.com(QStringLiteral("verificação das fontes em fundo"));
        QCOMPARE(feita.size(), 1);
        QVERIFY2(feita.first().contains(QStringLiteral("catálogo reconstruído das fontes (4 de 4")),
                 qPrintable(feita.first()));
        // One panel after another; then a, whose listing had been let go, once more for the rebuild.
        QList<int> vezes;
        for (int i : std::as_const(ordem)) {
            if (vezes.isEmpty() || vezes.back() != i) {
                vezes.push_back(i);
            }
        }
        QCOMPARE(vezes, QList<int>({0, 1, 2, 3, 0}));
    }

    void fonteQueVeioVaziaFicaComoEstava() {
        primeiraCarga(4);
        paineis_[2]->definirConteudo(conteudo(21));
        ConteudoFalso vazio;
        vazio.canais = vazio.filmes = vazio.series = vazio.comuns = 0;
        paineis_[3]->definirConteudo(vazio);
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes()), 20000);
        const auto antes = static_cast<int>(c.titulosCatalogo()->size());
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        // d keeps what it had; c is patched in; d still counts among the changed ids.
        QCOMPARE(linhas.com(QStringLiteral("DiduZivo: a fonte d veio vazia — fica o que havia (Q2).")).size(), 1);
        const QStringList incremental = linhas.com(QStringLiteral("verificação incremental"));
        QCOMPARE(incremental.size(), 1);
        QVERIFY2(incremental.front().contains(QStringLiteral("— 1 de 4 fontes aplicadas por patch (c, d) em ")),
                 qPrintable(incremental.front()));
        QCOMPARE(static_cast<int>(c.titulosCatalogo()->size()), antes + 1);
    }

    void outroIdiomaReconstroi() {
        primeiraCarga(2);
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes(QStringLiteral("en-US"))), 20000);
        const ListaTitulos instalados = c.titulosCatalogo();
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        QVERIFY(c.titulosCatalogo() != instalados);
        QCOMPARE(c.titulosCatalogo()->size(), instalados->size());
        QVERIFY(c.titulosCatalogo()->front() != instalados->front());
        QVERIFY(linhas.com(QStringLiteral("verificação incremental")).isEmpty());
    }

    void todasRecusadasDeixamOCatalogo() {
        primeiraCarga(2);
        for (auto &p : paineis_) {
            p->recusarCredenciais();
        }
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        arrancarDaCache(c);
        QVERIFY(c.semListasUtilizaveis());
        QVERIFY(c.acessoRecusado());
        QVERIFY(c.ligado());
        QVERIFY(!c.titulosCatalogo()->empty());
        const QStringList falhas = linhas.com(QStringLiteral("verificação com o painel falhou"));
        QCOMPARE(falhas.size(), 1);
        QVERIFY(
            falhas.front().startsWith(QStringLiteral("DiduZivo: verificação com o painel falhou (o catálogo "
                                                     "em cache continua a ser mostrado). Causa: ")));
        QVERIFY(falhas.front().contains(QStringLiteral("credenciais recusadas pelo painel")));
    }

    void cargaNovaDuranteALigacaoNaoEscreveNada() {
        // A newer load that starts while the check connects: the check writes
        // neither the connect time nor the account record, and installs nothing.
        primeiraCarga(2);
        for (auto &p : paineis_) {
            p->definirConteudo(conteudo(22));
            p->atrasar(300);
        }
        LinhasDiagnostico linhas;
        ControladorCatalogo c;
        aguardar(carregarCatalogo(&c, fontes(), nullptr, opcoes()), 20000);
        const ListaTitulos instalados = c.titulosCatalogo();
        c.novaGeracao();
        aguardar(Conclusao::aguardar(c.carga().verificacaoPosArranque), 20000);
        QVERIFY(!c.carga().ligadoEm);
        QCOMPARE(c.titulosCatalogo(), instalados);
        QVERIFY(linhas.com(QStringLiteral("verificação")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TesteVerificacaoArranque)
#include "teste_verificacao_arranque.moc"
