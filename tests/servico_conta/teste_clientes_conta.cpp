// The player's own account clients against the real account service (the
// zuna-conta program of this build on 127.0.0.1), with no fake: pairing on the
// linking screen and the account's lists arriving there, a list switched off,
// a panel's expiry reported, linking and removing devices up to the device
// limit on the devices page, and two devices of one account, each with its own
// identity, whose progress and favourites travel through cloud sync; the
// account page of a linked device (its provider's card and leaving that
// provider, a code that signs the portal in, leaving the account).
#include "escopo_teste.h"
#include "account/account_api_exception.h"
#include "account/cartao_fornecedor.h"
#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/mensagens_falha.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "fontes_falsas.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "platform/protecao_dados.h"
#include "portal_teste.h"
#include "profiles/historico_canais.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "relogio_teste.h"
#include "servico_conta_real.h"
#include "sources/conta/repositorio_fontes.h"
#include "sync/sessao_conta.h"
#include "sync/sincronizacao_nuvem.h"
#include "ui/conta/estado_ecra_aparelhos.h"
#include "ui/conta/estado_ecra_conta.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"
#include "ui/onboarding/estado_ecra_ligar.h"
#include "utilitarios_teste.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zuna;
using zuna::teste::AmbienteTeste;
using zuna::teste::PainelFalso;
using zuna::teste::PortalTeste;
using zuna::teste::ServicoContaReal;
using zuna::teste::aguardar;

namespace {

const QString dono = QStringLiteral("dono@casa.pt");
const QString senhaDono = QStringLiteral("uma senha comprida");

// One copy of the player's device side: its own identity file and sealing key,
// its own preference store, a client of the real service.
struct Aparelho {
    QTemporaryDir pasta;
    ProtecaoDados protecao{pasta.path() + QStringLiteral("/chave-selagem.bin")};
    std::unique_ptr<ServicoAparelho> servico;

    explicit Aparelho(const ServicoContaReal &conta) {
        OpcoesClienteConta o;
        o.endereco = conta.endereco();
        o.chavePublica = QString();
        servico = std::make_unique<ServicoAparelho>(
            std::nullopt, std::make_unique<ClienteConta>(o),
            std::make_unique<IdentidadeAparelho>(pasta.path() + QStringLiteral("/identidade.bin"), protecao), [] {
                FactosAparelho f;
                f.classe = ClasseAparelho::desktop;
                f.modelo = QStringLiteral("PC de teste");
                return f;
            });
    }
    QString id() const { return servico->idAparelho().value_or(QString()); }
    // A code from the entry screen, the device prepared first.
    QString codigo() {
        aguardar(servico->preparar());
        return aguardar(servico->pedirChaveEmparelhamento(90, true)).pairKey;
    }
};

OpcoesClienteConta opcoesDe(const ServicoContaReal &conta) {
    OpcoesClienteConta o;
    o.endereco = conta.endereco();
    o.chavePublica = QString();
    return o;
}

// Answers every confirmation dialog with yes, as a user at the screen would.
struct RespostaSim {
    QMetaObject::Connection ligacao;
    RespostaSim() {
        ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [](PedidoModal *p) {
            QTimer::singleShot(0, p, [p] { p->confirmar(); });
        });
    }
    ~RespostaSim() { QObject::disconnect(ligacao); }
};

// A device on profile p1 with its six synchronised stores and cloud sync, over
// a preference store of its own.
struct AparelhoComPerfis {
    Aparelho aparelho;
    zuna::teste::RelogioTeste relogio;
    ArmazemPreferencias armazem;
    QObject dono;
    ListaPerfis *perfis = nullptr;
    Definicoes *definicoes = nullptr;
    ControladorCatalogo *catalogo = nullptr;
    ListaFavoritos *favoritos = nullptr;
    ListaFavoritos *canais = nullptr;
    ProgressoVisualizacao *progresso = nullptr;
    SinaisGosto *sinais = nullptr;
    ListaEspera *espera = nullptr;
    HistoricoCanais *historico = nullptr;
    SincronizacaoNuvem *sinc = nullptr;

    AparelhoComPerfis(const ServicoContaReal &conta, qint64 agoraMs)
        : aparelho(conta), relogio(agoraMs * 1000),
          armazem(aparelho.pasta.path() + QStringLiteral("/preferencias.json")) {
        aparelho.servico->definirArmazem(&armazem);
        perfis = new ListaPerfis(armazem, QStringLiteral("Perfil"), relogio, &dono);
        aguardar(perfis->carregar());
        perfis->escolher(QStringLiteral("p1"));
        definicoes = new Definicoes(&armazem, &dono);
        aguardar(definicoes->carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        catalogo = new ControladorCatalogo({}, &dono);
        catalogo->aplicarCatalogo({}, {}, {});
        favoritos = new ListaFavoritos(armazem, relogio, ListaFavoritos::nomeTitulos, ListaFavoritos::chaveAntigaTitulos,
                                       &dono);
        canais = ListaFavoritos::criarCanais(armazem, relogio, &dono);
        progresso = new ProgressoVisualizacao(armazem, relogio, &dono);
        sinais = new SinaisGosto(armazem, relogio, &dono);
        espera = new ListaEspera(armazem, relogio, &dono);
        historico = new HistoricoCanais(armazem, relogio, &dono);
        for (ArmazemPorPerfil *a : std::vector<ArmazemPorPerfil *>{favoritos, canais, progresso, sinais, espera, historico}) {
            aguardar(a->carregarPerfil(QStringLiteral("p1")));
        }
        SincronizacaoNuvem::Dependencias d;
        d.aparelho = aparelho.servico.get();
        d.perfis = perfis;
        d.definicoes = definicoes;
        d.catalogo = catalogo;
        d.favoritos = favoritos;
        d.canaisFavoritos = canais;
        d.progresso = progresso;
        d.sinais = sinais;
        d.listaEspera = espera;
        d.historicoCanais = historico;
        d.cliente = std::make_unique<ClienteConta>(opcoesDe(conta));
        d.relogio = &relogio;
        d.ouvirAplicacao = false;
        sinc = new SincronizacaoNuvem(std::move(d), &dono);
    }
};

// A device linked in the portal that knows its account, as the linking
// screen leaves it: the session names the account the service reports.
struct AparelhoLigado {
    Aparelho aparelho;
    ArmazemPreferencias armazem;
    AparelhoLigado(const ServicoContaReal &conta, PortalTeste &portal)
        : aparelho(conta), armazem(aparelho.pasta.path() + QStringLiteral("/preferencias.json")) {
        aparelho.servico->definirArmazem(&armazem);
        portal.ligar(aparelho.codigo());
        ClienteConta cliente(opcoesDe(conta));
        const auto lista = aguardar(cliente.dispositivos(aparelho.id()));
        if (!lista || !lista->contaId) {
            throw std::runtime_error("o aparelho ligado no portal não tem conta");
        }
        aguardar(aparelho.servico->definirContaSessao(*lista->contaId));
    }
};

// The account page of a device, on the real service and a portal there.
std::unique_ptr<EstadoEcraConta> paginaDaConta(const ServicoContaReal &conta, ServicoAparelho *aparelho,
                                               Localizacoes *localizacoes) {
    auto e = std::make_unique<EstadoEcraConta>();
    e->definirEscopo(new EscopoApp({.aparelho = aparelho, .localizacoes = localizacoes}, e.get()));
    e->definirOpcoesCliente(opcoesDe(conta));
    e->definirPortal(conta.endereco());
    return e;
}

QStringList chavesDasLinhas(const QVariantList &linhas) {
    QStringList r;
    for (const QVariant &v : linhas) {
        r << v.toMap().value(QStringLiteral("chave")).toString();
    }
    return r;
}

} // namespace

class TesteClientesConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!qEnvironmentVariableIsSet("DIAG")) {
            QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
        }
    }

    // The linking screen shows a code; the owner links it in the portal and
    // adds a panel; the screen finds the lists itself and moves on to the
    // profile picker with the catalogue loaded from that panel.
    void emparelhamentoEListasQueChegam() {
        AmbienteTeste ambiente;
        ServicoContaReal conta;
        conta.apontar(ambiente);
        PainelFalso painel(QStringLiteral("A"));
        QTemporaryDir pasta;
        ProtecaoDados protecao{pasta.path() + QStringLiteral("/chave-selagem.bin")};
        ArmazemPreferencias &armazem = ambiente.armazem();
        Definicoes definicoes{&armazem};
        aguardar(definicoes.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        ListaFavoritos favoritos{armazem, Relogio::sistema()};
        std::unique_ptr<ListaFavoritos> canais(ListaFavoritos::criarCanais(armazem, Relogio::sistema(), nullptr));
        ProgressoVisualizacao progresso{armazem, Relogio::sistema()};
        ListaPerfis perfis{armazem, QStringLiteral("Perfil")};
        ControladorCatalogo catalogo;
        RepositorioFontes fontes{armazem, &protecao};
        Aparelho aparelho(conta);
        aparelho.servico->definirArmazem(&armazem);
        SincronizacaoNuvem::Dependencias ds;
        ds.aparelho = aparelho.servico.get();
        ds.perfis = &perfis;
        ds.definicoes = &definicoes;
        ds.catalogo = &catalogo;
        ds.favoritos = &favoritos;
        ds.canaisFavoritos = canais.get();
        ds.progresso = &progresso;
        ds.cliente = std::make_unique<ClienteConta>(opcoesDe(conta));
        ds.ouvirAplicacao = false;
        SincronizacaoNuvem sincronizacao(std::move(ds));
        Roteador roteador{QStringLiteral("/ligar"), ContextoRotas{QStringLiteral("/ligar")}};
        auto localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        ArranqueCatalogo::reporFalhaAposSaida();

        EstadoEcraLigar ecra;
        teste::darEscopo(ecra, {.localizacoes = localizacoes.get()});
        DependenciasLigar d;
        d.catalogo = &catalogo;
        d.aparelho = aparelho.servico.get();
        d.definicoes = &definicoes;
        d.fontes = &fontes;
        d.favoritos = &favoritos;
        d.canaisFavoritos = canais.get();
        d.progresso = &progresso;
        d.perfis = &perfis;
        d.roteador = &roteador;
        d.sincronizacao = &sincronizacao;
        d.armazem = &armazem;
        ecra.definirDependencias(d);
        OpcoesEcraLigar o;
        o.conta = opcoesDe(conta);
        // The account is asked for lists every 0.5 s instead of 5 s.
        o.escala = 0.1;
        o.limiteListas = std::chrono::milliseconds(600'000);
        ecra.definirOpcoes(std::move(o));
        ecra.arrancar();

        QTRY_VERIFY(!ecra.codigo().isEmpty());
        const QString codigo = ecra.codigo();
        QCOMPARE(ecra.enderecoQr(), conta.endereco() + QStringLiteral("/account/login?code=") + codigo);
        // The owner follows the QR code's link: a new server, so the owner
        // account comes first, then the link page with the code in it.
        PortalTeste portal = conta.portal();
        portal.get(QStringLiteral("/account/login?code=") + codigo);
        const auto criada = portal.post(QStringLiteral("/account/create"), {{QStringLiteral("code"), codigo},
                                                                           {QStringLiteral("login"), dono},
                                                                           {QStringLiteral("senha"), senhaDono},
                                                                           {QStringLiteral("senha2"), senhaDono}});
        QCOMPARE(criada.estado, 303);
        portal.ligar(codigo);
        // Linked, no list yet: the screen keeps waiting. Three of the checks its
        // periods run (each asks the account), one after the other, find nothing
        // to start. A check that ends at once found a period's own still running,
        // and does not count.
        int feitas = 0;
        for (int vezes = 0; feitas < 3 && vezes < 1000; ++vezes) {
            auto verificacao = ecra.arranque()->verificarListas();
            if (!verificacao.isReady()) {
                ++feitas;
            }
            aguardar(std::move(verificacao));
            zuna::teste::rodarCiclo();
            QCOMPARE(roteador.localizacao(), QStringLiteral("/ligar"));
        }
        QCOMPARE(feitas, 3);
        QVERIFY(ecra.verificacaoAtiva());
        portal.adicionarPainel(QStringLiteral("Sala"), painel.base(), QStringLiteral("u"), QStringLiteral("p"));
        QTRY_COMPARE_WITH_TIMEOUT(roteador.localizacao(), QStringLiteral("/perfis"), 60000);
        QVERIFY(catalogo.ligado());
        QVERIFY(!painel.servidor().pedidosPara(QStringLiteral("/player_api.php")).isEmpty());
        QCOMPARE(painel.servidor().pedidosPara(QStringLiteral("/player_api.php")).first().consulta().queryItemValue(
                     QStringLiteral("password")),
                 QStringLiteral("p"));
        // The device now knows its account and itself in it.
        const auto lista = aguardar(aparelho.servico->carregarDispositivos());
        QVERIFY(lista.has_value());
        QCOMPARE(lista->dispositivos.size(), 1);
        QVERIFY(lista->dispositivos.first().este);
        QCOMPARE(lista->dispositivos.first().modelo, std::optional<QString>(QStringLiteral("PC de teste")));
        QVERIFY(aparelho.servico->contaReportada().has_value());
    }

    // A list switched off on the device, an expiry reported: the portal shows both.
    void listaDesligadaEValidadeReportada() {
        ServicoContaReal conta;
        PortalTeste portal = conta.portal();
        portal.criarDono(dono, senhaDono);
        Aparelho tv(conta);
        portal.ligar(tv.codigo());
        const QString id = portal.adicionarPainel(QStringLiteral("Sala"), QStringLiteral("http://painel.lan"),
                                                  QStringLiteral("u"), QStringLiteral("p"));
        ClienteConta cliente(opcoesDe(conta));
        QList<FonteDaConta> fontes = aguardar(cliente.fontesDaConta(tv.id()));
        QCOMPARE(fontes.size(), 1);
        QCOMPARE(fontes.first().id, id);
        QCOMPARE(fontes.first().servidor, QStringLiteral("http://painel.lan"));
        QCOMPARE(fontes.first().password, QStringLiteral("p"));
        QVERIFY(fontes.first().ligada);

        aguardar(cliente.ligarFonte(tv.id(), id, false));
        QVERIFY(!aguardar(cliente.fontesDaConta(tv.id())).first().ligada);
        QVERIFY(portal.get(QStringLiteral("/account/lists")).corpo.contains("etiqueta desligada"));

        const QDateTime expira(QDate(2031, 3, 4), QTime(12, 0), Qt::UTC);
        aguardar(cliente.reportarValidadeLista(tv.id(), id, expira, QStringLiteral("Active")));
        const auto pagina = portal.get(QStringLiteral("/account/lists"));
        QVERIFY2(pagina.corpo.contains("Subscription active until"), pagina.corpo.constData());
        QVERIFY(pagina.corpo.contains("2031"));
        // Another account's device cannot switch it.
        const auto erro = teste::falhaDe<AccountApiException>(
            [&] { aguardar(cliente.ligarFonte(QStringLiteral("zna-windows-estranho"), id, true)); });
        QCOMPARE(erro.mensagem(), QStringLiteral("device_unknown"));
    }

    // The devices page of one device links two more by their codes, up to the
    // limit the owner set, and removes one.
    void ligarERemoverAparelhosAteAoLimite() {
        ServicoContaReal conta;
        PortalTeste portal = conta.portal();
        portal.criarDono(dono, senhaDono);
        portal.get(QStringLiteral("/account/settings"));
        QCOMPARE(portal.post(QStringLiteral("/account/settings/limit"), {{QStringLiteral("limite"), QStringLiteral("2")}}).estado,
                 303);
        Aparelho sala(conta), quarto(conta), cozinha(conta);
        portal.ligar(sala.codigo());
        auto localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        EscopoApp escopo({.aparelho = sala.servico.get(), .localizacoes = localizacoes.get()});
        EstadoEcraAparelhos pagina;
        pagina.definirEscopo(&escopo);
        pagina.iniciar();
        QTRY_VERIFY(!pagina.aCarregar());
        QCOMPARE(pagina.lista(), EstadoEcraAparelhos::ListaAparelhos);
        QCOMPARE(pagina.linhas().size(), 1);
        QVERIFY(pagina.podeAdicionar());

        pagina.comecarLigacao();
        pagina.aoMudarCodigo(quarto.codigo());
        QTRY_COMPARE(pagina.fase(), EstadoEcraAparelhos::ConfirmarFase);
        QVERIFY(pagina.novo().value(QStringLiteral("nome")).toString().contains(QStringLiteral("PC de teste")));
        pagina.confirmar();
        QTRY_COMPARE(pagina.fase(), EstadoEcraAparelhos::ListaFase);
        QTRY_COMPARE(pagina.linhas().size(), 2);
        QCOMPARE(pagina.tipoAviso(), QStringLiteral("ok"));
        // Two of two: the page offers no more, and the service refuses a third.
        QVERIFY(!pagina.podeAdicionar());
        QVERIFY(!pagina.avisoLimite().isEmpty());
        pagina.comecarLigacao();
        pagina.aoMudarCodigo(cozinha.codigo());
        QTRY_VERIFY(!pagina.erroCodigo().isEmpty());
        QCOMPARE(pagina.erroCodigo(), localizacoes->mensagens()->localizacoes().estaContaJaTemLimiteDeAparelhos(QStringLiteral("2")));
        pagina.voltarALista();

        RespostaSim sim;
        const QStringList chaves = chavesDasLinhas(pagina.linhas());
        const int doQuarto = chaves.indexOf(quarto.servico->chaveAparelho());
        QVERIFY(doQuarto >= 0);
        pagina.removerDispositivo(doQuarto);
        QTRY_COMPARE(pagina.linhas().size(), 1);
        QVERIFY(!aguardar(quarto.servico->carregarDispositivos()).has_value());
        // Room again: the third device links.
        pagina.comecarLigacao();
        pagina.aoMudarCodigo(cozinha.codigo());
        QTRY_COMPARE(pagina.fase(), EstadoEcraAparelhos::ConfirmarFase);
        pagina.confirmar();
        QTRY_COMPARE(pagina.linhas().size(), 2);
    }

    // A linked device's account page: the provider card the owner wrote in
    // the portal, a code that signs a browser in to this account, and leaving
    // the provider, which takes the provider's lists and keeps the owner's.
    void paginaDaContaLigada() {
        ServicoContaReal conta;
        PortalTeste portal = conta.portal();
        portal.criarDono(dono, senhaDono);
        const QString doFornecedor = portal.adicionarPainel(QStringLiteral("Nova TV"), QStringLiteral("http://painel.lan"),
                                                            QStringLiteral("u"), QStringLiteral("p"), true);
        const QString propria = portal.adicionarPainel(QStringLiteral("Minha"), QStringLiteral("http://meu.lan"),
                                                       QStringLiteral("eu"), QStringLiteral("s"));
        portal.get(QStringLiteral("/account/settings"));
        QCOMPARE(portal.post(QStringLiteral("/account/settings/card"),
                             {{QStringLiteral("nome"), QStringLiteral("Nova TV")},
                              {QStringLiteral("email"), QString()},
                              {QStringLiteral("whatsapp"), QStringLiteral("+351 912-345-678")},
                              {QStringLiteral("telegram"), QStringLiteral("@novatv ")},
                              {QStringLiteral("mensagem"), QStringLiteral("Renovações 24h")},
                              {QStringLiteral("logo"), QString()},
                              {QStringLiteral("capa"), QString()}})
                     .estado,
                 303);
        AparelhoLigado sala(conta, portal);
        auto localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        const AppLocalizations &l = localizacoes->mensagens()->localizacoes();
        esquecerCartaoFornecedor();
        auto pagina = paginaDaConta(conta, sala.aparelho.servico.get(), localizacoes.get());
        pagina->iniciar();
        QVERIFY(pagina->temConta());
        QVERIFY(pagina->temChaveAparelho());
        QCOMPARE(pagina->notaCodigoAparelho(), l.codigoDoAparelho(sala.aparelho.servico->chaveAparelho()));
        QTRY_VERIFY(pagina->cartao().has_value());
        const QVariantMap cartao = pagina->cartaoQml();
        QCOMPARE(cartao.value("nome").toString(), QStringLiteral("Nova TV"));
        QCOMPARE(cartao.value("mensagem").toString(), QStringLiteral("Renovações 24h"));
        const QVariantList contactos = cartao.value("contactos").toList();
        QCOMPARE(contactos.size(), 2);
        QCOMPARE(QUrl(contactos[0].toMap().value("url").toString()).path(), QStringLiteral("/351912345678"));
        QCOMPARE(contactos[1].toMap().value("url").toString(), QStringLiteral("https://t.me/novatv"));

        // The code on the page opens the portal on this account in a browser
        // that never signed in.
        pagina->gerarCodigo();
        QTRY_VERIFY(!pagina->codigo().isEmpty());
        QVERIFY(!pagina->aGerar());
        QVERIFY(!pagina->falhaCodigo());
        QCOMPARE(pagina->enderecoQr(), conta.endereco() + QStringLiteral("/account/login?code=") + pagina->codigo());
        QVERIFY(pagina->progresso() > 0.9);
        PortalTeste telemovel = conta.portal();
        QCOMPARE(telemovel.get(pagina->enderecoQr().mid(conta.endereco().size())).estado, 200);
        const auto entrou =
            telemovel.post(QStringLiteral("/account/login-code"), {{QStringLiteral("code"), pagina->codigo()}});
        QCOMPARE(entrou.estado, 303);
        QStringList vistas = telemovel.idsDasListas();
        vistas.sort();
        QStringList esperadas{doFornecedor, propria};
        esperadas.sort();
        QCOMPARE(vistas, esperadas);

        RespostaSim sim;
        pagina->sairDoFornecedor();
        QTRY_VERIFY(!pagina->textoAviso().isEmpty());
        QTRY_VERIFY(!pagina->aSairFornecedor());
        QCOMPARE(pagina->tipoAviso(), QStringLiteral("ok"));
        QCOMPARE(pagina->textoAviso(), l.saiuDeJaPodeSerAdicionadoPorOutro(QStringLiteral("Nova TV")));
        QVERIFY(!pagina->cartao().has_value());
        ClienteConta cliente(opcoesDe(conta));
        const QList<FonteDaConta> fontes = aguardar(cliente.fontesDaConta(sala.aparelho.id()));
        QCOMPARE(fontes.size(), 1);
        QCOMPARE(fontes.first().id, propria);
        // The service has no provider card for the account any more.
        QVERIFY(!aguardar(pedirCartaoFornecedor(cliente, sala.aparelho.id(),
                                                *sala.aparelho.servico->contaSessao()))
                     .has_value());
    }

    // Leaving the account from its page: the service lets the last device go
    // only when the owner signs in with an e-mail address; refused, the page
    // says why and the device stays signed in and in the account.
    void sairDaContaPelaPagina_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("comOutro");
        QTest::addColumn<bool>("sai");
        QTest::newRow("dono com e-mail, único aparelho") << dono << false << true;
        QTest::newRow("dono sem e-mail, único aparelho") << "dono" << false << false;
        QTest::newRow("dono sem e-mail, com outro aparelho") << "dono" << true << true;
    }
    void sairDaContaPelaPagina() {
        QFETCH(QString, login);
        QFETCH(bool, comOutro);
        QFETCH(bool, sai);
        ServicoContaReal conta;
        PortalTeste portal = conta.portal();
        portal.criarDono(login, senhaDono);
        AparelhoLigado sala(conta, portal);
        std::optional<Aparelho> quarto;
        if (comOutro) {
            quarto.emplace(conta);
            portal.ligar(quarto->codigo());
        }
        auto localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        int saidas = 0;
        SessaoConta sessao({}, [&saidas]() -> QCoro::Task<> {
            ++saidas;
            co_return;
        });
        auto pagina = paginaDaConta(conta, sala.aparelho.servico.get(), localizacoes.get());
        pagina->definirEscopo(
            new EscopoApp({.aparelho = sala.aparelho.servico.get(), .sessao = &sessao, .localizacoes = localizacoes.get()},
                          pagina.get()));
        pagina->iniciar();
        QVERIFY(pagina->temConta());
        RespostaSim sim;
        pagina->sairDaConta();
        if (sai) {
            QTRY_COMPARE(saidas, 1);
        } else {
            QTRY_VERIFY(!pagina->erroSaida().isEmpty());
        }
        QTRY_VERIFY(!pagina->aSairConta());
        ClienteConta cliente(opcoesDe(conta));
        const auto depois = aguardar(cliente.dispositivos(sala.aparelho.id()));
        if (sai) {
            QCOMPARE(pagina->erroSaida(), QString());
            QVERIFY(!depois.has_value());
            return;
        }
        QCOMPARE(pagina->erroSaida(), localizacoes->mensagens()->localizacoes().eOUnicoAparelhoDestaContaEAConta());
        QCOMPARE(saidas, 0);
        QVERIFY(depois.has_value());
        QCOMPARE(depois->dispositivos.size(), 1);
        QVERIFY(depois->dispositivos.first().este);
    }

    // Two devices of one account, each with its own identity: what one saves
    // of the progress and the favourites arrives on the other.
    void doisAparelhosPartilhamProgressoEFavoritos() {
        ServicoContaReal conta;
        PortalTeste portal = conta.portal();
        portal.criarDono(dono, senhaDono);
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        AparelhoComPerfis sala(conta, agora);
        AparelhoComPerfis quarto(conta, agora);
        portal.ligar(sala.aparelho.codigo());
        portal.ligar(quarto.aparelho.codigo());
        QVERIFY(sala.aparelho.id() != quarto.aparelho.id());

        sala.favoritos->alternar(QStringLiteral("xa:101"));
        sala.canais->alternar(QStringLiteral("xa:7"));
        sala.progresso->registarPosicao(QStringLiteral("xa:202"), std::chrono::minutes(90), 0.4);
        sala.relogio.avancarMs(1000);
        aguardar(sala.sinc->sincronizar());
        QVERIFY(!quarto.favoritos->contem(QStringLiteral("xa:101")));
        aguardar(quarto.sinc->sincronizar());
        QVERIFY(quarto.favoritos->contem(QStringLiteral("xa:101")));
        QVERIFY(quarto.canais->contem(QStringLiteral("xa:7")));
        QCOMPARE(quarto.progresso->fracaoVista(QStringLiteral("xa:202")), 0.4);

        // And back: the other device goes further; the first one follows.
        quarto.relogio.avancarMs(60'000);
        quarto.progresso->registarPosicao(QStringLiteral("xa:202"), std::chrono::minutes(90), 0.7);
        quarto.favoritos->alternar(QStringLiteral("xa:303"));
        aguardar(quarto.sinc->sincronizar());
        aguardar(sala.sinc->sincronizar());
        QCOMPARE(sala.progresso->fracaoVista(QStringLiteral("xa:202")), 0.7);
        QVERIFY(sala.favoritos->contem(QStringLiteral("xa:303")));
        QVERIFY(sala.favoritos->contem(QStringLiteral("xa:101")));
        // Which profile each shows.
        aguardar(sala.sinc->definirPerfilEmUso(QStringLiteral("p1")));
        aguardar(quarto.sinc->enviarPresenca());
        QCOMPARE(quarto.sinc->perfisEmUso().size(), 1);
        QCOMPARE(quarto.sinc->perfisEmUso().first().perfilId, QStringLiteral("p1"));
    }
};

QTEST_MAIN(TesteClientesConta)
#include "teste_clientes_conta.moc"
