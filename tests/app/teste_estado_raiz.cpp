// The root state: what a profile switch, a profile deletion and a language
// change do to the stores it owns and publishes.
#include "account/lista_favoritos.h"
#include "account/lista_perfis.h"
#include "account/progresso_visualizacao.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/fonte.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "fontes_falsas.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "metadata/cliente_tmdb.h"
#include "platform/canais_nativos.h"
#include "player/services/armazem_metricas_player.h"
#include "servico_conta_falso.h"
#include "sources/conta/repositorio_fontes.h"
#include "ui/navegacao/gestor_ligacoes_profundas.h"
#include "ui/navegacao/roteador.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;

namespace {
using Arranque = zuna::teste::ArranqueTeste;

Perfil perfil(const QString &id) {
    Perfil p = Perfil::predefinido(QStringLiteral("Outro"));
    p.id = id;
    return p;
}
} // namespace

class TesteEstadoRaiz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void criaORoteadorEAsLigacoesProfundas_data() {
        QTest::addColumn<bool>("boasVindasVistas");
        QTest::addColumn<QString>("primeiro");
        QTest::newRow("primeira vez") << false << "/boas-vindas";
        QTest::newRow("boas-vindas vistas") << true << "/ligar";
    }
    void criaORoteadorEAsLigacoesProfundas() {
        QFETCH(bool, boasVindasVistas);
        QFETCH(QString, primeiro);
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(boasVindasVistas);
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QVERIFY(estado->roteador());
        QCOMPARE(estado->roteador()->localizacao(), primeiro);
        QCOMPARE(estado->escopo()->roteador(), estado->roteador());
        // The deep links listen on their channel until the root view ends.
        auto &canal = CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::ligacaoProfunda));
        QVERIFY(canal.temTratador());
        aguardar(canal.receber(QStringLiteral("abrir"),
                               QStringLiteral("zunavista://abrir?tipo=titulo&id=t1&perfil=p1")));
        QVERIFY(estado->ligacoesProfundas()->pendente());
        estado->libertar();
        QVERIFY(!canal.temTratador());
    }

    void mudarParaOutroPerfilRecarregaOsArmazens() {
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p2.canais_favoritos"),
                                       QStringLiteral(R"(["c9"])"));
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p2.favoritos"), QStringLiteral(R"(["t7"])"));
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QCOMPARE(estado->perfilAtual(), QStringLiteral("p1"));
        QSignalSpy carregado(estado, &EstadoAppRaiz::perfilCarregado);

        // Choosing the profile that is already current does nothing.
        arranque.e.perfis->escolher(QStringLiteral("p1"));
        zuna::teste::rodarCiclo(50);
        QCOMPARE(carregado.count(), 0);

        QVERIFY(arranque.e.perfis->adicionar(perfil(QStringLiteral("p2"))));
        arranque.e.perfis->escolher(QStringLiteral("p2"));
        QVERIFY(carregado.wait(5000));
        QCOMPARE(carregado.at(0).at(0).toString(), QStringLiteral("p2"));
        QCOMPARE(estado->perfilAtual(), QStringLiteral("p2"));
        QVERIFY(estado->canaisFavoritos()->contem(QStringLiteral("c9")));
        QVERIFY(arranque.e.favoritos->contem(QStringLiteral("t7")));
        QCOMPARE(EscopoApp::atual(), estado->escopo());
        QCOMPARE(estado->escopo()->canaisFavoritos(), estado->canaisFavoritos());
    }

    void apagarPerfilRemoveAsSuasChaves() {
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        QVERIFY(arranque.e.perfis->adicionar(perfil(QStringLiteral("p3"))));
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p3.favoritos"), QStringLiteral("[]"));
        ambiente.armazem().gravarInteiro(QStringLiteral("diduzivo.p3.favoritos.atualizado_em"), 5);
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.p30.favoritos"), QStringLiteral("[]"));

        // The current profile stays p1; p3's keys go, p30's stay.
        QVERIFY(arranque.e.perfis->remover(QStringLiteral("p3")));
        QVERIFY(!ambiente.armazem().contem(QStringLiteral("diduzivo.p3.favoritos")));
        QVERIFY(!ambiente.armazem().contem(QStringLiteral("diduzivo.p3.favoritos.atualizado_em")));
        QVERIFY(ambiente.armazem().contem(QStringLiteral("diduzivo.p30.favoritos")));
        QCOMPARE(estado->perfilAtual(), QStringLiteral("p1"));
    }

    void mudarIdiomaMudaAEtiquetaTmdb() {
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QCOMPARE(estado->etiquetaTmdbAtual(), QStringLiteral("pt-BR"));
        aguardar(arranque.e.idioma->definirIdioma(Idioma::ptPT));
        QCOMPARE(estado->etiquetaTmdbAtual(), QStringLiteral("pt-PT"));
        aguardar(arranque.e.idioma->definirIdioma(Idioma::es419));
        QCOMPARE(estado->etiquetaTmdbAtual(), QStringLiteral("es-MX"));
    }

    // The running program's catalogue gets a TMDB client in the interface's
    // language with its first load, and a language change switches it and
    // loads the catalogue again.
    void clienteTmdbSegueOIdioma() {
        AmbienteTeste ambiente;
        zuna::teste::PainelFalso painel(QStringLiteral("A"));
        RepositorioFontes guardadas(ambiente.armazem());
        aguardar(guardadas.gravar({Fonte{QStringLiteral("a"), QStringLiteral("Painel"), painel.base(),
                                         QStringLiteral("u"), QStringLiteral("p"), std::nullopt, false}}));
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        ControladorCatalogo *catalogo = estado->catalogo();
        QVERIFY(zuna::teste::esperarQue([&] { return catalogo->ligado() && !catalogo->aCarregar(); }, 15000));
        QVERIFY(catalogo->clienteTmdb());
        QCOMPARE(catalogo->clienteTmdb()->idioma(), QStringLiteral("pt-BR"));

        const int geracao = catalogo->geracao();
        aguardar(arranque.e.idioma->definirIdioma(Idioma::ptPT));
        QCOMPARE(catalogo->clienteTmdb()->idioma(), QStringLiteral("pt-PT"));
        QVERIFY(catalogo->geracao() > geracao);
        QVERIFY(zuna::teste::esperarQue([&] { return catalogo->ligado() && !catalogo->aCarregar(); }, 15000));
    }

    void catalogoCriadoAoIniciarEPublicado() {
        using namespace std::chrono_literals;
        AmbienteTeste ambiente;
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        QVERIFY(!estado->catalogo());
        estado->iniciar();
        QVERIFY(estado->catalogo());
        QCOMPARE(estado->escopo()->catalogo(), estado->catalogo());
        QCOMPARE(estado->catalogo()->modeloTitulos()->rowCount(), 10);
        // Played titles first, then favourites: the catalogue treats them first.
        arranque.e.progresso->registarPosicao(QStringLiteral("t3-s1e1"), 600s, 0.5);
        arranque.e.favoritos->alternar(QStringLiteral("t7"));
        QCOMPARE(estado->idsPrioritarios(), (QStringList{QStringLiteral("t3-s1e1"), QStringLiteral("t7")}));
        zuna::teste::rodarCiclo(50);
    }

    void servicoDoAparelhoPublicadoSemPedidosAoArrancar() {
        AmbienteTeste ambiente(true);
        zuna::teste::ServicoContaFalso falso;
        falso.apontar(ambiente);
        Arranque arranque(ambiente.armazem());
        arranque.e.contaSessao = QStringLiteral("conta-7");
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        QVERIFY(estado->aparelho());
        QCOMPARE(estado->escopo()->aparelho(), estado->aparelho());
        QCOMPARE(estado->aparelho()->contaSessao(), std::optional<QString>(QStringLiteral("conta-7")));
        zuna::teste::rodarCiclo(200);
        QVERIFY(falso.pedidos().isEmpty());

        // The catalogue's expiry reports for provider lists go out through the account client.
        FonteDaConta doFornecedor;
        doFornecedor.id = QStringLiteral("l9");
        doFornecedor.doProvider = true;
        definirListasDoFornecedor(*estado->catalogo(), QStringLiteral("zna-windows-r"), {doFornecedor});
        InfoContaPainel info;
        info.estado = QStringLiteral("Active");
        const int enviados = aguardar(EstadoLigacao::de(*estado->catalogo())
                                          .listasDoFornecedor()
                                          .reportarValidades({{QStringLiteral("l9"), info}}));
        QCOMPARE(enviados, 1);
        const auto relatos = falso.pedidos(QStringLiteral("account-xtream-expiry"));
        QCOMPARE(relatos.size(), qsizetype(1));
        QCOMPARE(relatos[0].texto("device_id"), QStringLiteral("zna-windows-r"));
        QCOMPARE(relatos[0].texto("lista_id"), QStringLiteral("l9"));
    }

    // The account's lists are re-read every period once the device knows its
    // id: only while a real catalogue is installed; the provider's lists are
    // recorded, an account without lists is marked, a failure changes nothing.
    void revisaoDasListasDoFornecedor() {
        using Json = nlohmann::ordered_json;
        AmbienteTeste ambiente(true);
        zuna::teste::ServicoContaFalso falso;
        falso.apontar(ambiente);
        Arranque arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        ControladorCatalogo &c = *estado->catalogo();
        QVERIFY(!c.revisaoListasArmada());
        aguardar(estado->aparelho()->preparar());
        QVERIFY(c.revisaoListasArmada());
        const QString id = *estado->aparelho()->idAparelho();
        const QString funcao = QStringLiteral("account-xtream-credentials");

        aguardar(c.reverListasDoFornecedor(id));
        QCOMPARE(falso.contagem(funcao), 0);

        c.aplicarCatalogo({}, {}, {});
        falso.responderJson(funcao, Json{{"listas", Json::array({Json{{"id", "p1"}, {"do_provider", true}},
                                                                 Json{{"id", "m1"}}})}});
        aguardar(c.reverListasDoFornecedor(id));
        QCOMPARE(falso.pedidos(funcao).first().valorConsulta(QStringLiteral("device_id")), id);
        QCOMPARE(EstadoLigacao::de(c).listasDoFornecedor().ids(), QSet<QString>{QStringLiteral("p1")});
        QVERIFY(!c.semListasUtilizaveis());

        falso.responderErro(funcao, QStringLiteral("erro_interno"), 500);
        aguardar(c.reverListasDoFornecedor(id));
        QCOMPARE(EstadoLigacao::de(c).listasDoFornecedor().ids(), QSet<QString>{QStringLiteral("p1")});
        QVERIFY(!c.semListasUtilizaveis());

        falso.responderJson(funcao, Json{{"listas", Json::array()}});
        aguardar(c.reverListasDoFornecedor(id));
        QVERIFY(c.semListasUtilizaveis());
        QVERIFY(EstadoLigacao::de(c).listasDoFornecedor().ids().isEmpty());
        estado->libertar();
    }
};

QTEST_GUILESS_MAIN(TesteEstadoRaiz)
#include "teste_estado_raiz.moc"
