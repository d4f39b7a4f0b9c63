// The profile screens through their view models: the picker's grid and tiles,
// choosing a profile and the account actions on opening; the editor's create,
// rename, avatar, kids limits, name checks and delete (with the removed
// profile's keys cleaned up by the root state); the avatar dialog's tabs and
// keys; the settings page's tiles and reset; how avatars are drawn; the keys of
// the settings form components; and the avatar files themselves.
#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "escopo_teste.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/ligacao_fontes.h"
#include "core/definicoes.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "perfis_teste.h"
#include "profiles/avatares.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "raiz_teste.h"
#include "servico_conta_falso.h"
#include "sync/sincronizacao_nuvem.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"
#include "ui/perfis/conta_seletor_aparelho.h"
#include "ui/perfis/conta_seletor_perfis.h"
#include "ui/perfis/estado_cartao_estado_painel.h"
#include "ui/perfis/estado_dialogo_avatar.h"
#include "ui/perfis/estado_ecra_editar_perfil.h"
#include "ui/perfis/estado_ecra_perfis.h"
#include "ui/perfis/estado_seccao_perfis.h"
#include "ui/perfis/perfil_qml.h"
#include "ui/settings/regras_formulario.h"
#include "ui/settings/seccoes_definicoes.h"

#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

using namespace zuna;
using zuna::teste::perfil;

namespace {

// The account as a test scripts it: what it holds and every call it receives.
class ContaFalsa : public ContaSeletorPerfis {
public:
    // Starts false, so the account has no device key until prepararAparelho succeeds; idAparelho
    // hides the id for as long as this is false.
    bool chave = false;
    // The outcome prepararAparelho reports. When false the key is left as it was, which is how a
    // test keeps the device unprepared.
    bool preparaComSucesso = true;
    // Handed out only together with the key: a test may set it up front and still see nullopt
    // until the device is prepared.
    std::optional<QString> id;
    std::optional<QVariantMap> cartao;
    // Makes the card request throw instead of answering. That is a different case from an empty
    // cartao, where the request succeeds and reports that there is no card.
    bool cartaoFalha = false;
    // Writing here directly emits nothing, which suits the setup before a screen is attached. Once
    // one is listening, go through mudarEmUso.
    QStringList emUso;
    // Calls in the order received, as a name or as name:argument, for example "presenca:p3". Tests
    // compare the whole list when order or the absence of other calls matters.
    QStringList chamadas;
    // Runs inside definirPerfilEmUso, so a test can record what the rest of the program looks like
    // at that very moment.
    std::function<void(const std::optional<QString> &)> aoDefinirPresenca;

    bool temChaveAparelho() const override { return chave; }
    QCoro::Task<bool> prepararAparelho() override {
        // Logged before the outcome is known, so a failed preparation also leaves its trace.
        chamadas << QStringLiteral("preparar");
        if (preparaComSucesso) {
            chave = true;
        }
        co_return preparaComSucesso;
    }
    std::optional<QString> idAparelho() const override { return chave ? id : std::nullopt; }
    QCoro::Task<std::optional<QVariantMap>> obterCartaoFornecedor(QString idAparelho) override {
        // Logged before the possible throw, so a failed request can still be seen in chamadas. The
        // exception travels in the task and reaches whoever awaits it.
        chamadas << QStringLiteral("cartao:") + idAparelho;
        if (cartaoFalha) {
            throw std::runtime_error("sem resposta");
        }
        co_return std::optional<QVariantMap>(cartao);
    }
    void definirPerfilEmUso(const std::optional<QString> &idPerfil) override {
        // No profile is written as "-", so clearing the presence gives "presenca:-" and cannot be
        // mistaken for a profile with an empty id.
        chamadas << QStringLiteral("presenca:") + idPerfil.value_or(QStringLiteral("-"));
        if (aoDefinirPresenca) {
            aoDefinirPresenca(idPerfil);
        }
    }
    QStringList perfisEmUsoNoutrosAparelhos() const override { return emUso; }
    void mudarEmUso(QStringList ids) {
        // The list is replaced before the signal goes out, because a slot connected directly reads
        // perfisEmUsoNoutrosAparelhos while the signal is being emitted.
        emUso = std::move(ids);
        Q_EMIT mudou();
    }
};

// A profile list on a test store, a router and the English messages.
struct Perfis {
    // Declared first because lista is built on its store, and members are destroyed in reverse
    // order, so the store outlives the list. Keep this order when adding members.
    teste::AmbienteTeste ambiente;
    // "Main" names the profile the list starts with, id p1. reporPerfis expects a profile built
    // from the same name after a reset.
    ListaPerfis lista{ambiente.armazem(), QStringLiteral("Main")};
    Roteador roteador{QStringLiteral("/perfis"), {}};
    std::unique_ptr<Localizacoes> localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
    // A reference into localizacoes, so it has to stay below that member. Expected texts are taken
    // from here rather than spelled out in the tests.
    const AppLocalizations &en = localizacoes->mensagens()->localizacoes();
    // Holds plain pointers to the members above and is therefore last. It carries no account and
    // no catalogue; tests that need those build their own scope.
    EscopoApp escopo{{.roteador = &roteador, .perfis = &lista, .localizacoes = localizacoes.get()}};

    // With no argument the list keeps its initial p1. Given profiles, exactly those remain: {p2,
    // p3} leaves two.
    explicit Perfis(const QList<Perfil> &perfis = {}) {
        for (const Perfil &p : perfis) {
            lista.adicionar(p);
        }
        if (!perfis.isEmpty()) {
            // Done after the additions, since a list refuses to lose its last profile. Removing p1
            // first would leave it in place and shift every count by one.
            lista.remover(QStringLiteral("p1"));
        }
    }
    void editor(EstadoEcraEditarPerfil &e, const QVariant &id) {
        // Scope and id come before iniciarCampos, which fills the fields from the profile they
        // lead to. A null id opens the editor for a new profile.
        e.definirEscopo(&escopo);
        e.definirIdPerfil(id);
        e.iniciarCampos();
    }
};

} // namespace

namespace {
// Confirmations go to the kit's dialog; with no dialog layer here the test
// answers the request as the dialog would.
void responderPedido(QSignalSpy &pedidos, bool sim) {
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // carries on with its next statement.
    QVERIFY(!pedidos.isEmpty());
    // The last request recorded is the one answered, so one spy can serve several questions in a
    // row.
    auto *p = pedidos.last().first().value<PedidoModal *>();
    // The type and state are checked first, so answering something other than a confirmation, or a
    // request already answered, fails here.
    QVERIFY(p && p->tipo() == PedidoModal::Confirmacao && !p->concluido());
    if (sim) {
        p->confirmar();
    } else {
        // Declining is done by dismissing the request, which is also what closing the dialog
        // without an answer amounts to.
        p->dispensar();
    }
}
QString tituloDo(QSignalSpy &pedidos) {
    // With no request the result is an empty string, so the caller's comparison fails cleanly. The
    // property is read by name: after a rename this would yield an empty text, not a build error.
    return pedidos.isEmpty() ? QString() : pedidos.last().first().value<PedidoModal *>()->property("titulo").toString();
}
QString mensagemDo(QSignalSpy &pedidos) {
    return pedidos.isEmpty() ? QString() : pedidos.last().first().value<PedidoModal *>()->property("mensagem").toString();
}
} // namespace

// Qt Test runs the private slots in order and feeds a slot from the one of the same name ending in
// _data. Each test builds its own lists, stores and screens. The exception is Modais::processo(),
// shared by the whole process, so tests that ask for confirmation create their own spy and count
// from there.
class TesteEcrasPerfis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and silences only the info level of this category; its
    // warnings still reach the output.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false")); }

    // --- the picker ---------------------------------------------------------------

    void grelhaDoSeletor_data() {
        QTest::addColumn<int>("perfis");
        QTest::addColumn<bool>("compacto");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<double>("largura");
        QTest::addColumn<double>("altura");
        // The grid holds one tile more than there are profiles, for adding one. Here 1 + 1 = 2
        // tiles of 168 × 190 with a gap of 56: 2 × 168 + 56 = 392 wide, one row of 190.
        QTest::newRow("um perfil, largo") << 1 << false << 2 << 1 << 2 * 168.0 + 56 << 190.0;
        QTest::newRow("tres perfis, largo") << 3 << false << 4 << 1 << 4 * 168.0 + 3 * 56 << 190.0;
        // The first count at which the extra tile wraps: 5 tiles in at most 4 columns make 2 rows,
        // so 4 × 168 + 3 × 56 = 840 wide and 2 × 190 + 56 = 436 high.
        QTest::newRow("quatro perfis, largo") << 4 << false << 4 << 2 << 4 * 168.0 + 3 * 56 << 2 * 190.0 + 56;
        QTest::newRow("cinco perfis, largo") << 5 << false << 4 << 2 << 4 * 168.0 + 3 * 56 << 2 * 190.0 + 56;
        // 9 tiles in 4 columns need a third row that holds a single tile; the height counts it in
        // full, with a gap between rows but none after the last.
        QTest::newRow("oito perfis, largo") << 8 << false << 4 << 3 << 4 * 168.0 + 3 * 56 << 3 * 190.0 + 2 * 56;
        // Compact stops at 3 columns with tiles of 100 × 114 and gaps of 20: 4 tiles give 3 × 100
        // + 2 × 20 = 340 by 2 × 114 + 20 = 248.
        QTest::newRow("tres perfis, compacto") << 3 << true << 3 << 2 << 3 * 100.0 + 2 * 20 << 2 * 114.0 + 20;
        QTest::newRow("um perfil, compacto") << 1 << true << 2 << 1 << 2 * 100.0 + 20 << 114.0;
    }
    void grelhaDoSeletor() {
        QFETCH(int, perfis);
        QFETCH(bool, compacto);
        const GrelhaSeletorPerfis g = grelhaSeletorPerfis(perfis, compacto);
        QTEST(g.colunas, "colunas");
        QTEST(g.linhas, "linhas");
        QTEST(g.largura, "largura");
        QTEST(g.altura, "altura");
        // The proportion is that of a single tile, width over height, so it depends on the layout
        // alone and not on how many profiles there are.
        QCOMPARE(g.proporcao, compacto ? 100.0 / 114 : 168.0 / 190);
    }

    // The current profile carries the ring, a profile in use elsewhere the dot; one tile can show both.
    void mosaicosDoSeletor() {
        Perfis f({perfil("p2", "Ana"), perfil("p3", "Rui"), perfil("p4", "Zé", TipoPerfil::kids)});
        // Chosen before the screen gets its scope, so the very first set of tiles must already
        // know the current profile.
        f.lista.escolher(QStringLiteral("p3"));
        ContaFalsa conta;
        // p3 is current here and in use elsewhere at once, which is the case of one tile carrying
        // both marks.
        conta.emUso = {QStringLiteral("p3"), QStringLiteral("p4")};
        EstadoEcraPerfis e;
        e.definirEscopo(&f.escopo);
        e.definirConta(&conta);
        // Three profiles and the tile that adds one.
        QCOMPARE(e.contagem(), 4);
        QCOMPARE(e.colunas(), 4);
        // Asks for the tiles again on each call, so the same lambda shows the rebuilt ones after a
        // change further down.
        const auto mosaico = [&e](int i) { return e.mosaicos()[i].toMap(); };
        QCOMPARE(mosaico(0).value("nome").toString(), QStringLiteral("Ana"));
        QCOMPARE(mosaico(0).value("atual").toBool(), false);
        QCOMPARE(mosaico(0).value("emUso").toBool(), false);
        QCOMPARE(mosaico(1).value("atual").toBool(), true);
        QCOMPARE(mosaico(1).value("emUso").toBool(), true);
        QCOMPARE(mosaico(2).value("perfil").toMap().value("tipo").toString(), QStringLiteral("kids"));

        // Sync telling of another device's presence, and a new profile, rebuild the tiles.
        QSignalSpy mudou(&e, &EstadoEcraPerfis::conteudoMudou);
        conta.mudarEmUso({});
        QCOMPARE(mosaico(1).value("emUso").toBool(), false);
        f.lista.adicionar(perfil("p5", "Eva"));
        QCOMPARE(e.contagem(), 5);
        // Four profiles and the adding tile make 5, one more than the 4 columns hold.
        QCOMPARE(e.linhas(), 2);
        // One signal for the presence change and one for the added profile. A second signal per
        // change would mean the tiles are rebuilt twice.
        QCOMPARE(mudou.count(), 2);
    }

    // Presence first, then the profile becomes current, then /home replaces the stack.
    void escolherPerfil() {
        Perfis f({perfil("p2", "Ana"), perfil("p3", "Rui")});
        ContaFalsa conta;
        // A value no profile id has. If the hook did not run, "?" would remain and the comparison
        // with the empty string below would fail.
        QString atualNaPresenca = QStringLiteral("?");
        conta.aoDefinirPresenca = [&](const std::optional<QString> &) { atualNaPresenca = f.lista.perfilAtualId(); };
        EstadoEcraPerfis e;
        e.definirEscopo(&f.escopo);
        e.definirConta(&conta);
        e.escolherPerfil(QStringLiteral("p3"));
        QCOMPARE(conta.chamadas, QStringList{QStringLiteral("presenca:p3")});
        // Empty means no profile was current when the presence went out. Had the choice been made
        // first, this would read p3.
        QCOMPARE(atualNaPresenca, QString());
        QCOMPARE(f.lista.perfilAtualId(), QStringLiteral("p3"));
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/home"));
        // A depth of 1 means the picker is no longer underneath, so going back from home does not
        // return to it.
        QCOMPARE(f.roteador.profundidade(), 1);

        // An id that is no longer in the list does nothing.
        e.escolherPerfil(QStringLiteral("p9"));
        // Still the single call from the first choice: the unknown id is dropped before the
        // presence is sent.
        QCOMPARE(conta.chamadas.size(), 1);

        e.adicionarPerfil();
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis/novo"));
    }

    void abrirSeletorSemAparelhoPreparado() {
        Perfis f;
        ControladorCatalogo catalogo;
        ContaFalsa conta;
        conta.preparaComSucesso = false;
        // The catalogue is in the scope so the test can tell that the refresh left it alone, not
        // merely that it had none to touch.
        EscopoApp escopo({.catalogo = &catalogo, .perfis = &f.lista});
        EstadoEcraPerfis e;
        e.definirEscopo(&escopo);
        e.definirConta(&conta);
        teste::aguardar(e.refrescarContaNoSeletorPerfis());
        // Nothing of the account is asked, not even the presence.
        QCOMPARE(conta.chamadas, QStringList{QStringLiteral("preparar")});
        // An armed list review would mean the refresh went on after the preparation failed. The
        // test below sees it armed once preparation succeeds.
        QVERIFY(!catalogo.revisaoListas().armada());
        QVERIFY(e.cartaoFornecedor().isNull());

        // Without any account service the opening does nothing at all.
        EstadoEcraPerfis semConta;
        // No definirConta here, so the screen has no account. There is nothing to compare
        // afterwards; the task ending normally is the check.
        semConta.definirEscopo(&f.escopo);
        teste::aguardar(semConta.refrescarContaNoSeletorPerfis());
    }

    void abrirSeletorComAparelho() {
        Perfis f;
        ControladorCatalogo catalogo;
        ContaFalsa conta;
        // The fake reveals this id only once it has a key, so the card request carrying it below
        // also shows that the device was prepared first.
        conta.id = QStringLiteral("zna-windows-1");
        conta.cartao = QVariantMap{{QStringLiteral("nome"), QStringLiteral("Revenda")}};
        EscopoApp escopo({.catalogo = &catalogo, .perfis = &f.lista});
        EstadoEcraPerfis e;
        e.definirEscopo(&escopo);
        e.definirConta(&conta);
        QSignalSpy mudou(&e, &EstadoEcraPerfis::conteudoMudou);
        teste::aguardar(e.refrescarContaNoSeletorPerfis());
        // Only the first position is fixed. What follows the preparation is checked with contains,
        // so its order may change without breaking this test.
        QCOMPARE(conta.chamadas.first(), QStringLiteral("preparar"));
        // While the picker is open no profile is in use on this device, and the account is told
        // so.
        QVERIFY(conta.chamadas.contains(QStringLiteral("presenca:-")));
        QVERIFY(catalogo.revisaoListas().armada());
        // Polled, because the card may arrive after the refresh itself has ended.
        QTRY_COMPARE(e.cartaoFornecedor().toMap().value("nome").toString(), QStringLiteral("Revenda"));
        QVERIFY(conta.chamadas.contains(QStringLiteral("cartao:zna-windows-1")));

        // A failing card request is swallowed and keeps the card already shown.
        conta.cartaoFalha = true;
        // Taken before the refresh, so that assentarTarefas knows the level to wait for. Without
        // that wait the check below could pass while the failing request was still running, with
        // the old card simply not yet touched.
        const int antes = tarefasEmCurso();
        teste::aguardar(e.refrescarContaNoSeletorPerfis());
        // Nothing changes once what the refresh started has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(e.cartaoFornecedor().toMap().value("nome").toString(), QStringLiteral("Revenda"));
    }

    // The picker's account in the running program: this device's service and
    // cloud sync, against the account service on 127.0.0.1.
    void contaDoAparelhoPelaNuvem() {
        using Json = nlohmann::ordered_json;
        // The name under which the fake service is told its answer, and under which the requests
        // it received are looked up later.
        const QString nuvem = QStringLiteral("cloud-sync");
        teste::AmbienteTeste ambiente{true};
        teste::ServicoContaFalso falso;
        falso.apontar(ambiente);
        // One entry names a device and the other does not; both profiles have to come out as in
        // use elsewhere.
        falso.responderJson(nuvem, Json{{"itens", Json::array()},
                                        {"perfis_em_uso", Json::array({Json{{"perfil_id", "p2"}, {"aparelho", "tv"}},
                                                                       Json{{"perfil_id", "p3"}}})}});
        // Only one way of contact is given, so the shaped card is expected to hold exactly one.
        falso.responderJson(QStringLiteral("account-reseller-card"),
                            Json{{"nome", "Nova TV"}, {"telegram", "@novatv"}});
        ArmazemPreferencias &armazem = ambiente.armazem();
        // Passed as the parent of the objects created without a smart pointer in this test, so
        // they are deleted together with it.
        QObject dono;
        auto *aparelho = new ServicoAparelho(std::nullopt, std::make_unique<ClienteConta>(),
                                             std::make_unique<IdentidadeAparelho>(), {}, &dono);
        aparelho->definirArmazem(&armazem);
        ListaPerfis perfis{armazem, QStringLiteral("Main")};
        Definicoes definicoes{&armazem};
        teste::aguardar(definicoes.carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        ControladorCatalogo catalogo;
        ListaFavoritos favoritos{armazem, Relogio::sistema()};
        ListaFavoritos *canais = ListaFavoritos::criarCanais(armazem, Relogio::sistema(), &dono);
        ProgressoVisualizacao progresso{armazem, Relogio::sistema()};
        SincronizacaoNuvem::Dependencias d;
        d.aparelho = aparelho;
        d.perfis = &perfis;
        d.definicoes = &definicoes;
        d.catalogo = &catalogo;
        d.favoritos = &favoritos;
        d.canaisFavoritos = canais;
        d.progresso = &progresso;
        d.ouvirAplicacao = false;
        auto *sinc = new SincronizacaoNuvem(std::move(d), &dono);

        ContaSeletorAparelho conta;
        // Before it has a scope the account answers with defaults, no key and nothing in use, so a
        // screen may read it this early.
        QVERIFY(!conta.temChaveAparelho());
        QVERIFY(conta.perfisEmUsoNoutrosAparelhos().isEmpty());
        EscopoApp escopo({.aparelho = aparelho, .sincronizacao = sinc});
        conta.definirEscopo(&escopo);
        // aguardar hands back the result of the task, so this checks that the preparation
        // succeeded and not only that it ended.
        QVERIFY(teste::aguardar(conta.prepararAparelho()));
        QVERIFY(conta.temChaveAparelho());
        const std::optional<QString> id = conta.idAparelho();
        QVERIFY(id && !id->isEmpty());

        // The profile shown here goes out as presence, under this device's id.
        conta.definirPerfilEmUso(QStringLiteral("p1"));
        // Setting the presence returns before the request has been made, hence the polling. The
        // exact count also catches a presence sent twice.
        QTRY_COMPARE(falso.contagem(nuvem), 1);
        const teste::PedidoConta presenca = falso.pedidos(nuvem).first();
        QCOMPARE(presenca.texto("perfil_em_uso"), QStringLiteral("p1"));
        QCOMPARE(presenca.texto("device_id"), *id);

        // What the account says is in use elsewhere reaches the picker, and tells it to redraw.
        QSignalSpy mudou(&conta, &ContaSeletorPerfis::mudou);
        teste::aguardar(sinc->sincronizar());
        // Same order as in the service's answer, with p3 kept although its entry names no device.
        QCOMPARE(conta.perfisEmUsoNoutrosAparelhos(), (QStringList{QStringLiteral("p2"), QStringLiteral("p3")}));
        // At least one signal is enough; how many a sync emits is left open.
        QVERIFY(!mudou.isEmpty());

        // The reseller's card for this device, shaped for the banner.
        const std::optional<QVariantMap> cartao = teste::aguardar(conta.obterCartaoFornecedor(*id));
        QVERIFY(cartao);
        QCOMPARE(cartao->value(QStringLiteral("nome")).toString(), QStringLiteral("Nova TV"));
        const QVariantList contactos = cartao->value(QStringLiteral("contactos")).toList();
        QCOMPARE(contactos.size(), 1);
        // For the card the device id is read from the query, while the presence request above was
        // checked through texto. Both must carry the id that idAparelho gave.
        QCOMPARE(falso.pedidos(QStringLiteral("account-reseller-card")).first().valorConsulta(QStringLiteral("device_id")),
                 *id);

        // Without cloud sync the picker falls back to nothing in use elsewhere.
        EscopoApp semSincronizacao({.aparelho = aparelho});
        // The same object moves to another scope, so the profiles learnt through the earlier sync
        // must not linger.
        conta.definirEscopo(&semSincronizacao);
        QVERIFY(conta.perfisEmUsoNoutrosAparelhos().isEmpty());
    }

    // --- the editor -----------------------------------------------------------------

    void criarPerfil() {
        Perfis f;
        f.roteador.empurrar(QStringLiteral("/perfis/novo"));
        EstadoEcraEditarPerfil e;
        // A null id is what selects the mode for a new profile.
        f.editor(e, QVariant());
        QVERIFY(e.novo());
        QVERIFY(!e.mostrarEliminar());
        QCOMPARE(e.titulo(), f.en.novoPerfil());
        QCOMPARE(e.rotuloGuardar(), f.en.criarPerfil());
        // The suggestion follows the number of profiles: one gives pessoa_02, and two give
        // pessoa_03 in editarIdInexistente.
        QCOMPARE(e.idAvatar(), QStringLiteral("pessoa_02")); // one profile on the device
        // With no name yet the preview carries the title; typed, the trimmed name.
        QCOMPARE(e.nomePrevisto(), f.en.novoPerfil());
        e.mudarNome(QStringLiteral("  Leonor "));
        QCOMPARE(e.nomePrevisto(), QStringLiteral("Leonor"));
        QCOMPARE(f.lista.contagem(), 1); // nothing is written before saving
        QVERIFY(e.guardar());
        QCOMPARE(f.lista.contagem(), 2);
        // The new profile sorts after the existing one, which is why last() finds it without
        // knowing the generated id.
        const Perfil novo = f.lista.perfisOrdenados().last();
        QCOMPARE(novo.nome, QStringLiteral("Leonor"));
        // The id is generated, so only its shape and its difference from p1 can be checked.
        QVERIFY(novo.id.startsWith(QLatin1Char('p')) && novo.id != QStringLiteral("p1"));
        QCOMPARE(novo.avatar, QStringLiteral("pessoa_02"));
        QCOMPARE(novo.tipo, TipoPerfil::adulto);
        QVERIFY(!novo.idadeMax);
        QCOMPARE(f.lista.perfilAtualId(), QString()); // a new profile is not made current
        // Saving leaves the editor for the picker, the page below the one pushed at the start of
        // the test.
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis"));
    }

    void nomeRecusado_data() {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("aceite");
        // Spaces alone count as no name, since the text is trimmed before it is judged.
        QTest::newRow("vazio") << QVariant() << "   " << false;
        // Names are compared without regard to case, so "ana" clashes with the existing "Ana".
        QTest::newRow("de outro perfil, noutras letras") << QVariant() << "ana" << false;
        // The profile being edited is left out of the comparison. Otherwise nobody could change
        // just the capitals of their own name.
        QTest::newRow("o proprio, noutras letras") << QVariant(QStringLiteral("p2")) << "ANA" << true;
        // The trailing space is trimmed before comparing, and so does not get round the clash with
        // p2.
        QTest::newRow("de outro perfil, a editar") << QVariant(QStringLiteral("p3")) << "Ana " << false;
        QTest::newRow("livre") << QVariant() << "Beatriz" << true;
    }
    void nomeRecusado() {
        QFETCH(QVariant, id);
        QFETCH(QString, nome);
        QFETCH(bool, aceite);
        Perfis f({perfil("p2", "Ana"), perfil("p3", "Rui")});
        EstadoEcraEditarPerfil e;
        f.editor(e, id);
        e.mudarNome(nome);
        QCOMPARE(e.guardar(), aceite);
        if (!aceite) {
            // The expected message follows from the row: nothing left after trimming asks for a
            // name, and in the other refused rows the name is taken.
            QCOMPARE(e.erroNome(), nome.trimmed().isEmpty() ? f.en.escrevaUmNomeParaOPerfil()
                                                            : f.en.jaExisteUmPerfilComEsteNome());
            // Typing clears the error.
            e.mudarNome(nome + QStringLiteral("x"));
            QVERIFY(e.erroNome().isEmpty());
        } else if (!id.isNull()) {
            // Only for a profile that already existed, because the id given to a new one is not
            // known here. The stored name is the trimmed one.
            QCOMPARE(f.lista.perfilPorId(id.toString())->nome, nome.trimmed());
        }
    }

    // Rename, a new avatar from the dialog, kids with age 14 and unrated titles on; then back to adult.
    void editarPerfil() {
        Perfis f({perfil("p2", "Ana"), perfil("p3", "Rui", TipoPerfil::adulto, QStringLiteral("p05"))});
        // Makes p3 current, so the test can also see that the current record takes over the saved
        // changes.
        f.lista.escolher(QStringLiteral("p3"));
        f.roteador.empurrar(QStringLiteral("/perfis/editar/p3"));
        EstadoEcraEditarPerfil e;
        f.editor(e, QStringLiteral("p3"));
        QVERIFY(!e.novo());
        QVERIFY(e.mostrarEliminar());
        QCOMPARE(e.titulo(), f.en.editarPerfil());
        QCOMPARE(e.rotuloGuardar(), f.en.guardar());
        QCOMPARE(e.textoNome(), QStringLiteral("Rui"));
        QCOMPARE(e.idAvatar(), QStringLiteral("p05"));

        QSignalSpy dialogo(&e, &EstadoEcraEditarPerfil::abrirDialogoAvatar);
        // The screen does not open the dialog itself. It emits a signal with the current avatar id
        // and a profile for the preview, and the answer comes back through avatarEscolhido.
        e.mudarAvatar();
        QCOMPARE(dialogo.count(), 1);
        QCOMPARE(dialogo.first().at(0).toString(), QStringLiteral("p05"));
        QCOMPARE(dialogo.first().at(1).toMap().value("nome").toString(), QStringLiteral("Rui"));
        e.avatarEscolhido(QVariant()); // closed without a choice
        QCOMPARE(e.idAvatar(), QStringLiteral("p05"));
        e.avatarEscolhido(QStringLiteral("criatura_02"));
        QCOMPARE(e.idAvatar(), QStringLiteral("criatura_02"));

        e.mudarNome(QStringLiteral("Rui Pedro"));
        e.mudarTipo(QStringLiteral("kids"));
        QVERIFY(e.mostrarIdade());
        // An adult carries no age limit, so switching to kids starts from 12.
        QCOMPARE(e.idadeKids(), 12);
        e.mudarIdade(14);
        e.mudarIdade(15); // not offered
        QCOMPARE(e.idadeKids(), 14);
        e.mudarPermitirSemClassificacao(true);
        QCOMPARE(e.linhaTipo(), f.en.criancaAteAnos(14));
        QCOMPARE(e.descricaoTipo(), f.en.soTitulosComClassificacaoParaA());
        QCOMPARE(e.textoInterruptor(), f.en.aparecemMuitosPaineisNaoIndicamA());
        QVERIFY(e.guardar());
        // A copy, not a view into the list: it keeps the values of this first save until it is
        // assigned again after the second one.
        Perfil guardado = *f.lista.perfilPorId(QStringLiteral("p3"));
        QCOMPARE(guardado.nome, QStringLiteral("Rui Pedro"));
        QCOMPARE(guardado.avatar, QStringLiteral("criatura_02"));
        QCOMPARE(guardado.tipo, TipoPerfil::kids);
        QCOMPARE(guardado.idadeMax, std::optional<int>(14));
        QVERIFY(guardado.permitirSemClassificacao);
        QCOMPARE(f.lista.perfilAtual()->nome, QStringLiteral("Rui Pedro")); // the current record follows
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis"));
        // The stored list carries the new record.
        const auto guardadoNoArmazem = [&f] {
            const auto texto = f.ambiente.armazem().lerTexto(ListaPerfis::chavePerfis);
            // A missing key reads as an empty list, so the polling below goes on until the record
            // has been written instead of failing at once.
            return texto ? lerListaPerfis(*texto) : QList<Perfil>{};
        };
        // The list in memory changes at once but the store may follow later, hence the retry.
        // Comparing whole records covers fields not checked one by one above.
        QTRY_VERIFY(guardadoNoArmazem().contains(guardado));

        // Adult again: the kids fields stay in the screen but are not saved.
        EstadoEcraEditarPerfil outra;
        // A second editor, filled from the saved record, so the age of 14 seen next comes from the
        // list and not from what the first editor still holds.
        f.editor(outra, QStringLiteral("p3"));
        QCOMPARE(outra.idadeKids(), 14);
        outra.mudarTipo(QStringLiteral("adulto"));
        QVERIFY(!outra.mostrarIdade());
        QCOMPARE(outra.idadeKids(), 14);
        QVERIFY(outra.guardar());
        guardado = *f.lista.perfilPorId(QStringLiteral("p3"));
        QCOMPARE(guardado.tipo, TipoPerfil::adulto);
        // An adult record must not keep a limit: both kids fields return to their defaults on
        // saving, although the screen still shows 14.
        QVERIFY(!guardado.idadeMax);
        QVERIFY(!guardado.permitirSemClassificacao);
    }

    void kidsSemIdadeAbreCom12() {
        // No age is given, so the record itself has none; the 12 below is supplied by the editor.
        Perfis f({perfil("p2", "Zé", TipoPerfil::kids, QStringLiteral("crianca_01"))});
        EstadoEcraEditarPerfil e;
        f.editor(e, QStringLiteral("p2"));
        QCOMPARE(e.idadeKids(), 12);
        QCOMPARE(e.linhaTipo(), f.en.criancaAteAnos(12));
        // Fields read once: a later change of the list does not overwrite what is typed.
        e.mudarNome(QStringLiteral("José"));
        f.lista.atualizar(perfil("p2", "Outro", TipoPerfil::kids));
        // The second call stands for a screen that initialises again. It must neither bring in
        // "Outro" nor undo the typed name.
        e.iniciarCampos();
        QCOMPARE(e.textoNome(), QStringLiteral("José"));
    }

    // Confirmed, the profile leaves the list and the root state removes its own keys only.
    void eliminarPerfilLimpaAsChaves() {
        teste::AmbienteTeste ambiente;
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = teste::iniciarRaiz(arranque);
        ListaPerfis &lista = *arranque.e.perfis;
        // Added beside p1, so that deleting p7 is not refused as the removal of the last profile.
        lista.adicionar(perfil("p7", "Rita"));
        lista.escolher(QStringLiteral("p1"));
        ArmazemPreferencias &a = ambiente.armazem();
        // Two keys of p7, one of another profile, and one of p70. The last begins with the same
        // characters as p7, so a clean-up matching the id without the dot after it would wrongly
        // take it too.
        a.gravarTexto(QStringLiteral("diduzivo.p7.favoritos"), QStringLiteral("[]"));
        a.gravarInteiro(QStringLiteral("diduzivo.p7.favoritos.atualizado_em"), 5);
        a.gravarTexto(QStringLiteral("diduzivo.p1.favoritos"), QStringLiteral("[]"));
        a.gravarTexto(QStringLiteral("diduzivo.p70.favoritos"), QStringLiteral("[]"));

        Roteador &r = *raiz->roteador();
        r.ir(QStringLiteral("/perfis"));
        // Pushed on top of the picker, the page the editor is expected to leave behind after the
        // deletion.
        r.empurrar(QStringLiteral("/perfis/editar/p7"));
        const auto localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
        const AppLocalizations &en = localizacoes->mensagens()->localizacoes();
        EscopoApp escopo({.roteador = &r, .perfis = &lista, .localizacoes = localizacoes.get()});
        EstadoEcraEditarPerfil e;
        e.definirEscopo(&escopo);
        e.definirIdPerfil(QStringLiteral("p7"));
        e.iniciarCampos();
        // Typed but not saved: the list still says Rita, so the question can only get "Rita M."
        // from the field.
        e.mudarNome(QStringLiteral("Rita M."));

        // The requests pass through an object shared by the process, so the spy is created just
        // before the first question and starts at zero.
        QSignalSpy pedido(&Modais::processo(), &Modais::pedido);
        e.eliminar();
        QCOMPARE(pedido.count(), 1);
        // The title names the action; the message holds the name as typed now.
        QCOMPARE(tituloDo(pedido), en.eliminarPerfil());
        // Only the beginning is compared, as the message goes on after the sentence with the name.
        QVERIFY2(mensagemDo(pedido).startsWith(en.eliminar(QStringLiteral("Rita M."))),
                 qPrintable(mensagemDo(pedido)));
        // One question at a time.
        e.eliminar();
        QCOMPARE(pedido.count(), 1);
        responderPedido(pedido, false);
        // Gives a declined request the chance to do its work. Without this turn of the event loop
        // the profile would still be there simply because nothing had run yet.
        QCoreApplication::processEvents();
        QVERIFY(lista.perfilPorId(QStringLiteral("p7")));
        QCOMPARE(r.localizacao(), QStringLiteral("/perfis/editar/p7"));

        e.eliminar();
        // The declined question no longer blocks a new one.
        QCOMPARE(pedido.count(), 2);
        responderPedido(pedido, true);
        QTRY_VERIFY(!lista.perfilPorId(QStringLiteral("p7")));
        QCOMPARE(r.localizacao(), QStringLiteral("/perfis"));
        // Checked without waiting: by the time the profile is out of the list, the root state must
        // have removed its keys.
        QVERIFY(!a.contem(QStringLiteral("diduzivo.p7.favoritos")));
        QVERIFY(!a.contem(QStringLiteral("diduzivo.p7.favoritos.atualizado_em")));
        QVERIFY(a.contem(QStringLiteral("diduzivo.p1.favoritos")));
        QVERIFY(a.contem(QStringLiteral("diduzivo.p70.favoritos")));
        // A late second answer does nothing.
        e.responderConfirmacao(true);
        // Released while the store and the start-up objects it was built on still exist; they go
        // away at the end of this scope.
        raiz->libertar();
    }

    void eliminarUltimoPerfilRecusado() {
        Perfis f;
        f.roteador.empurrar(QStringLiteral("/perfis/editar/p1"));
        EstadoEcraEditarPerfil e;
        f.editor(e, QStringLiteral("p1"));
        QSignalSpy aviso(&e, &EstadoEcraEditarPerfil::mostrarAviso);
        QSignalSpy pedidos(&Modais::processo(), &Modais::pedido);
        e.eliminar();
        // The question is asked even for the only profile. The refusal comes after the
        // confirmation, as a notice with the list and the page unchanged.
        responderPedido(pedidos, true);
        QTRY_COMPARE(aviso.count(), 1);
        QCOMPARE(aviso.first().first().toString(), f.en.temDeExistirPeloMenosUmPerfil());
        QCOMPARE(e.duracaoAvisoMs(), 4000);
        QCOMPARE(f.lista.contagem(), 1);
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis/editar/p1"));

        // The new-profile editor never deletes.
        EstadoEcraEditarPerfil novo;
        f.editor(novo, QVariant());
        // The spy already holds the question from above, so the check is that the count does not
        // grow rather than that it is zero.
        const int antes = pedidos.count();
        novo.eliminar();
        QCOMPARE(pedidos.count(), antes);
    }

    // An id that left the list: edit mode with the new-profile defaults; saving changes nothing.
    void editarIdInexistente() {
        Perfis f({perfil("p2", "Ana"), perfil("p3", "Rui")});
        f.roteador.empurrar(QStringLiteral("/perfis/editar/p9"));
        EstadoEcraEditarPerfil e;
        f.editor(e, QStringLiteral("p9"));
        QVERIFY(!e.novo());
        QCOMPARE(e.titulo(), f.en.editarPerfil());
        // Two profiles on the device give pessoa_03, the same rule that gives pessoa_02 with one.
        QCOMPARE(e.idAvatar(), QStringLiteral("pessoa_03"));
        e.mudarNome(QStringLiteral("Ninguém"));
        // The whole list as text, so an added profile, a changed field or a different order would
        // all show.
        const QString antes = f.lista.paraJsonTexto();
        // Saving still reports success and leaves the editor: a vanished profile is not treated as
        // an error, and it is not created again either.
        QVERIFY(e.guardar());
        QCOMPARE(f.lista.paraJsonTexto(), antes);
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis"));
    }

    // --- the avatar dialog -------------------------------------------------------------

    void dialogoAbreNoSeparadorDoAvatar_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QString>("separador");
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("marcada");
        // inicial is the cell to start from and marcada the one flagged as current. Ids count from
        // 1 and cells from 0, so p05 is cell 4.
        QTest::newRow("adulto, p05") << "adulto" << "p05" << "ilustracoes" << 4 << 4;
        // This avatar is in none of the tabs offered to a kids profile. The dialog opens on
        // criancas at the first cell, with nothing marked.
        QTest::newRow("kids, avatar de pessoa") << "kids" << "pessoa_10" << "criancas" << 0 << -1;
        QTest::newRow("convidado, criatura") << "convidado" << "criatura_03" << "criaturas" << 2 << 2;
        // An emoji is no avatar of the catalogue, so an adult falls back to the first cell of
        // pessoas, again unmarked.
        QTest::newRow("adulto, emoji") << "adulto" << QStringLiteral("🎬") << "pessoas" << 0 << -1;
    }
    void dialogoAbreNoSeparadorDoAvatar() {
        QFETCH(QString, tipo);
        QFETCH(QString, avatar);
        EstadoDialogoAvatar d;
        d.definirPerfil({{QStringLiteral("nome"), QStringLiteral("X")}, {QStringLiteral("tipo"), tipo}});
        QVERIFY(!d.celulas().isEmpty()); // read before the id arrives, as bindings may
        d.definirIdAtual(avatar);
        QTEST(d.chaveAtual(), "separador");
        QTEST(d.indiceInicial(), "inicial");
        // Stays -1 when no cell is flagged, which is the expected value in the rows whose avatar
        // the open tab does not hold.
        int marcada = -1;
        const QVariantList celulas = d.celulas();
        for (int i = 0; i < celulas.size(); ++i) {
            if (celulas[i].toMap().value("atual").toBool()) {
                marcada = i;
            }
        }
        QTEST(marcada, "marcada");
        // A kids profile gets one tab fewer than the other types.
        QCOMPARE(d.separadoresQml().size(), tipo == QLatin1String("kids") ? 3 : 4);
    }

    void teclasDoDialogo() {
        EstadoDialogoAvatar d;
        d.definirPerfil({{QStringLiteral("tipo"), QStringLiteral("adulto")}});
        d.definirIdAtual(QStringLiteral("pessoa_09"));
        // Flattens an answer to handled, target and index. A missing index would read as 0, so the
        // -1 expected below has to be set explicitly by the dialog.
        const auto r = [](const QVariantMap &m) {
            return std::make_tuple(m.value("tratada").toBool(), m.value("alvo").toString(), m.value("indice").toInt());
        };
        // Tabs do not wrap: at either end the arrow is used up without moving.
        QCOMPARE(r(d.teclaSeparadores(Qt::Key_Left, 0)), std::make_tuple(true, QStringLiteral("separador"), -1));
        QCOMPARE(r(d.teclaSeparadores(Qt::Key_Right, 3)), std::make_tuple(true, QStringLiteral("separador"), -1));
        QCOMPARE(r(d.teclaSeparadores(Qt::Key_Right, 1)), std::make_tuple(true, QStringLiteral("separador"), 2));
        // Not handled here, so the key goes on to teclaDialogo, which moves between the tabs and
        // the cells.
        QCOMPARE(std::get<0>(r(d.teclaSeparadores(Qt::Key_Down, 1))), false);
        // Up from a cell to the current tab; Down from a tab to the current avatar's cell.
        QCOMPARE(r(d.teclaDialogo(Qt::Key_Up, false, true)), std::make_tuple(true, QStringLiteral("separador"), 0));
        // pessoa_09 is the ninth avatar of the tab, hence cell 8.
        QCOMPARE(r(d.teclaDialogo(Qt::Key_Down, true, false)), std::make_tuple(true, QStringLiteral("celula"), 8));
        d.escolherSeparador(2);
        QCOMPARE(d.chaveAtual(), QStringLiteral("criaturas"));
        // The current avatar is not among the creatures, so Down falls back to the first cell.
        QCOMPARE(r(d.teclaDialogo(Qt::Key_Down, true, false)), std::make_tuple(true, QStringLiteral("celula"), 0));
        // Up from a tab is used up without a target, which keeps the focus inside the dialog.
        QCOMPARE(r(d.teclaDialogo(Qt::Key_Up, true, false)), std::make_tuple(true, QString(), -1));
        // With the focus on neither a tab nor a cell, the dialog leaves the key alone.
        QCOMPARE(std::get<0>(r(d.teclaDialogo(Qt::Key_Down, false, false))), false);
        QCOMPARE(std::get<0>(r(d.teclaDialogo(Qt::Key_Left, false, true))), false);
        QCOMPARE(d.colunas(), 8);
    }

    // --- the settings page -------------------------------------------------------------

    void paginaDasDefinicoes() {
        // One profile for each kind of subtitle: an adult, a child with an age, a child without
        // one, and a guest.
        Perfis f({perfil("p2", "Ana"), perfil("p3", "Zé", TipoPerfil::kids, QStringLiteral("crianca_01"), 12),
                  perfil("p4", "Rita", TipoPerfil::kids), perfil("p5", "Visita", TipoPerfil::convidado)});
        EstadoSeccaoPerfis s;
        s.definirEscopo(&f.escopo);
        QCOMPARE(s.colunas(), 4);
        const auto subtitulo = [&s](int i) { return s.cartoes()[i].toMap().value("subtitulo").toString(); };
        QCOMPARE(s.cartoes().size(), 5);
        QCOMPARE(subtitulo(0), f.en.adulto());
        QCOMPARE(subtitulo(1), f.en.criancaAteAnos(12));
        // Without a stored age the card says just "child". The editor, by contrast, shows 12 for
        // such a profile.
        QCOMPARE(subtitulo(2), f.en.crianca());
        QCOMPARE(subtitulo(3), f.en.convidado());
        QCOMPARE(s.cartoes()[4].toMap().value("nome").toString(), f.en.novoPerfil());
        // The last card adds a profile and has none of its own; a null value is how it differs
        // from the rest.
        QVERIFY(s.cartoes()[4].toMap().value("perfil").isNull());
        QVERIFY(s.detalheTrocar().isEmpty());

        f.lista.escolher(QStringLiteral("p3"));
        // For the current profile the subtitle gives way to the note that it is watching now, so
        // the age is not shown.
        QCOMPARE(subtitulo(1), f.en.aVerAgora());
        QVERIFY(s.cartoes()[1].toMap().value("atual").toBool());
        QCOMPARE(s.detalheTrocar(), f.en.agoraValor(QStringLiteral("Zé")));

        // Cards follow the order of the list, so index 1 is p3, and index 4, one past the four
        // profiles, is the adding card.
        s.ativarCartao(1);
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis/editar/p3"));
        s.ativarCartao(4);
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis/novo"));
        s.trocarPerfil();
        QCOMPARE(f.roteador.localizacao(), QStringLiteral("/perfis"));
        // Switching profile replaces the stack rather than adding to it, so the editors opened
        // above are not left underneath.
        QCOMPARE(f.roteador.profundidade(), 1);
    }

    void reporPerfis() {
        Perfis f({perfil("p2", "Ana"), perfil("p3", "Rui")});
        // With a current profile set, the reset has something to clear; the check after it expects
        // nobody to be current.
        f.lista.escolher(QStringLiteral("p3"));
        EstadoSeccaoPerfis s;
        s.definirEscopo(&f.escopo);
        QSignalSpy pedido(&Modais::processo(), &Modais::pedido);
        s.reiniciar();
        QCOMPARE(pedido.count(), 1);
        QCOMPARE(tituloDo(pedido), f.en.apagarTodosOsPerfis());
        responderPedido(pedido, false);
        // Lets a declined reset run whatever it might have started before the list is counted.
        QCoreApplication::processEvents();
        QCOMPARE(f.lista.contagem(), 2);

        // Created after the declined question, so it counts only what the real reset emits.
        QSignalSpy mudou(&s, &EstadoSeccaoPerfis::mudou);
        s.reiniciar();
        QCOMPARE(pedido.count(), 2);
        responderPedido(pedido, true);
        QTRY_COMPARE(f.lista.contagem(), 1);
        const Perfil unico = f.lista.perfisOrdenados().first();
        // The comparison covers the whole record, and the name is the one the fixture gave to its
        // list.
        QCOMPARE(unico, Perfil::predefinido(QStringLiteral("Main")));
        QVERIFY(!f.lista.perfilAtual());
        QVERIFY(mudou.count() >= 1);
        // The one remaining profile and the adding card.
        QCOMPARE(s.cartoes().size(), 2);
    }

    // The status card: nothing before a catalogue with an account record; panel texts escaped in the markup;
    // an expired source of the connection state it is handed joins as the state changes.
    void cartaoEstadoPainel() {
        teste::AmbienteTeste ambiente;
        ControladorCatalogo catalogo;
        const auto localizacoes = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
        // Obtained for this catalogue and passed on in the scope. The test later applies its
        // decision to this same object, so the card has to listen to the one it is handed.
        EstadoLigacao &ligacao = EstadoLigacao::de(catalogo, &ambiente.armazem());
        EscopoApp escopo({.catalogo = &catalogo, .ligacao = &ligacao, .localizacoes = localizacoes.get()});
        EstadoCartaoEstadoPainel c;
        c.definirEscopo(&escopo);
        QVERIFY(!c.visivel());
        QVERIFY(c.textoFormatado().isEmpty());
        InfoContaPainel conta;
        conta.autorizada = true;
        // Text from the panel that looks like markup, to show that it is displayed as text and not
        // interpreted.
        conta.estado = QStringLiteral("<i>Suspensa</i>");
        AcessoPartesCatalogo::carga(catalogo).definirInfoConta(conta);
        QVERIFY(!c.visivel()); // no catalogue published yet
        // Empty lists are enough: what matters is that a catalogue has been published, not that it
        // has content.
        catalogo.aplicarCatalogo({}, {}, {});
        QVERIFY(c.visivel());
        QCOMPARE(c.itens().first().toMap().value("cor").toString(), QStringLiteral("#FF3B5C"));
        // Both checks are needed. The first alone would also pass if the state were dropped, the
        // second alone if the raw tag appeared as well.
        QVERIFY(!c.textoFormatado().contains(QStringLiteral("<i>")));
        QVERIFY(c.textoFormatado().contains(QStringLiteral("&lt;i&gt;Suspensa")));
        c.definirCartaoFornecedor(QVariantMap{{QStringLiteral("nome"), QStringLiteral("A & B")}});
        // The reseller's name comes first and in bold, with its ampersand escaped like the texts
        // from the panel.
        QVERIFY(c.textoFormatado().startsWith(QStringLiteral("<font color=\"#F2F5FA\"><b>A &amp; B</b></font>")));

        QSignalSpy mudou(&c, &EstadoCartaoEstadoPainel::mudou);
        // The account already contributes items, so the expired source is measured as one more
        // than before.
        const qsizetype antes = c.itens().size();
        DecisaoExpiracao decisao;
        decisao.avaliada = true;
        decisao.fontesExpiradas = {
            FonteComCliente{.id = QStringLiteral("f1"), .nome = QStringLiteral("Lista A")}};
        ligacao.aplicar(decisao);
        // A single signal for one decision applied, so the card is redrawn once.
        QCOMPARE(mudou.count(), 1);
        QCOMPARE(c.itens().size(), antes + 1);
        // The expired source is placed ahead of the account's own items.
        QVERIFY(c.itens().first().toMap().value("texto").toString().contains(QStringLiteral("Lista A")));
    }

    // --- drawing an avatar ---------------------------------------------------------------

    void aparenciaDoAvatar() {
        const AparenciaAvatar predefinido = aparenciaAvatar(Perfil::predefinido(QStringLiteral("main")), {});
        QCOMPARE(predefinido.tipo, AparenciaAvatar::Tipo::letra);
        // The letter is the first of the name in upper case: "main" gives M.
        QCOMPARE(predefinido.letra, QStringLiteral("M"));
        QCOMPARE(predefinido.corInicio, QStringLiteral("#22D3EE"));
        QCOMPARE(predefinido.corFim, QStringLiteral("#1D5FD0"));
        QCOMPARE(predefinido.corLetra, QStringLiteral("#04202B"));

        // The avatar id decides how the picture is drawn, not the type of profile: a guest with an
        // avatar from the children's set gets that 3D picture.
        const AparenciaAvatar convidado =
            aparenciaAvatar(perfil("p2", "Visita", TipoPerfil::convidado, QStringLiteral("crianca_03")), {});
        QCOMPARE(convidado.tipo, AparenciaAvatar::Tipo::imagem3d);
        QCOMPARE(convidado.fonte, QStringLiteral("qrc:/assets/avatares_3d/criancas/crianca_03.webp"));

        const AparenciaAvatar kids = aparenciaAvatar(perfil("p3", "  ", TipoPerfil::kids, QStringLiteral("p07")), {});
        QCOMPARE(kids.tipo, AparenciaAvatar::Tipo::ilustracao);
        QCOMPARE(kids.fonte, QStringLiteral("qrc:/assets/avatares/p07.svg"));
        // A name made only of spaces has no letter to offer, so a question mark takes its place
        // even though an illustration is drawn.
        QCOMPARE(kids.letra, QStringLiteral("?"));
        QCOMPARE(kids.corInicio, QStringLiteral("#EC1F9B"));

        // A replacing id wins; no profile is drawn as an adult without a name.
        const AparenciaAvatar semPerfil = aparenciaAvatar(std::nullopt, QStringLiteral("criatura_01"));
        QCOMPARE(semPerfil.tipo, AparenciaAvatar::Tipo::imagem3d);
        // With neither a profile nor an id, the gradient starts in the same colour as that of the
        // default adult above.
        QCOMPARE(aparenciaAvatar(std::nullopt, {}).corInicio, QStringLiteral("#22D3EE"));
        // A name that starts with a character outside the basic plane keeps it whole.
        QCOMPARE(aparenciaAvatar(perfil("p4", QStringLiteral("😀 Ana")), QStringLiteral("x")).letra,
                 QStringLiteral("😀"));

        // The displayed width times the pixel ratio: 104 × 1.5 = 156.
        QCOMPARE(larguraDescodificacaoAvatar(104, 1.5), 156);
        // 400 × 2 would be 800, but the pictures are 512 wide, so decoding beyond that would add
        // no detail.
        QCOMPARE(larguraDescodificacaoAvatar(400, 2), 512);
        // 0.2 would round down to nothing; the width is kept at 1 or more.
        QCOMPARE(larguraDescodificacaoAvatar(0.2, 1), 1);
    }

    // Every avatar file is in the program and decodes: the 3D pictures at 512 × 512.
    void ficheirosDosAvatares() {
        // Checked first, so that a missing WebP plugin is reported as such and not as a broken
        // picture in the loop below.
        QVERIFY(QImageReader::supportedImageFormats().contains("webp"));
        for (const Avatar3d &a : catalogoAvatares3d()) {
            // Qt's file classes reach resources through ":/", whereas the sources checked in
            // aparenciaDoAvatar use the qrc form that QML takes.
            QImageReader leitor(QStringLiteral(":/") + caminhoAvatar3d(a));
            QCOMPARE(leitor.format(), QByteArray("webp"));
            QCOMPARE(leitor.size(), QSize(512, 512));
            // Has to be set before read(). It keeps the decoded image small, while the full size
            // was already checked through the reader.
            leitor.setScaledSize(QSize(64, 64));
            const QImage imagem = leitor.read();
            QVERIFY2(!imagem.isNull(), qPrintable(a.id));
        }
        // Illustrations are numbered from 1, so the last number is included.
        for (int i = 1; i <= numeroIlustracoesAvatar; ++i) {
            QSvgRenderer svg(QStringLiteral(":/") + caminhoIlustracaoAvatar(idIlustracaoAvatar(i)));
            QVERIFY2(svg.isValid(), qPrintable(idIlustracaoAvatar(i)));
        }
    }

    // --- the settings form components ------------------------------------------------------

    void teclasDoControloSegmentado_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("repeticao");
        QTest::addColumn<int>("selecionado");
        QTest::addColumn<int>("esperado");
        // The control has 3 segments. A selection of -1 means nothing is chosen, and an expected
        // -1 means the key changes nothing. Right from no choice lands on the first segment.
        QTest::newRow("sem escolha, direita") << int(Qt::Key_Right) << false << -1 << 0;
        QTest::newRow("sem escolha, esquerda") << int(Qt::Key_Left) << false << -1 << -1;
        QTest::newRow("sem escolha, enter") << int(Qt::Key_Return) << false << -1 << 0;
        // Enter goes round: from segment 2, the last, it returns to 0.
        QTest::newRow("ultima, enter") << int(Qt::Key_Return) << false << 2 << 0;
        // A held Enter is ignored, otherwise the choice would keep spinning through the segments.
        QTest::newRow("ultima, enter repetido") << int(Qt::Key_Return) << true << 2 << -1;
        // Unlike Enter, the arrows stop at the ends.
        QTest::newRow("ultima, direita") << int(Qt::Key_Right) << false << 2 << -1;
        // Arrows do follow key repeat, since they come to rest at the last segment.
        QTest::newRow("primeira, direita repetida") << int(Qt::Key_Right) << true << 0 << 1;
        QTest::newRow("primeira, esquerda") << int(Qt::Key_Left) << false << 0 << -1;
        QTest::newRow("espaco nao roda") << int(Qt::Key_Space) << false << 0 << -1;
    }
    void teclasDoControloSegmentado() {
        QFETCH(int, tecla);
        QFETCH(bool, repeticao);
        QFETCH(int, selecionado);
        QTEST(teclaControloSegmentado(tecla, repeticao, selecionado, 3), "esperado");
    }

    void teclasDaGrelhaEDosBotoes() {
        // 7 items in 3 columns.
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Down, 4, 3, 7), 6);
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Down, 5, 3, 7), 6);
        // Already in the last row, so the result is -1 and the grid does not move.
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Down, 6, 3, 7), -1);
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Down, 1, 3, 7), 4);
        // Left from the start of a row does not go back to the end of the one above.
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Left, 3, 3, 7), -1);
        // Item 6 exists, but it is in the next row, so Right from the end of a row stays put.
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Right, 5, 3, 7), -1);
        // Here the row is not full; the end of the items stops Right as the end of a row does.
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Right, 6, 3, 7), -1);
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Up, 2, 3, 7), -1);
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Up, 5, 3, 7), 2);
        // Without a focused item there is nowhere to move from.
        QCOMPARE(teclaGrelhaFocavel(Qt::Key_Down, -1, 3, 7), -1);

        // Two buttons, and no wrapping at either end.
        QCOMPARE(teclaLinhaBotoes(Qt::Key_Right, false, 0, 2), 1);
        QCOMPARE(teclaLinhaBotoes(Qt::Key_Right, false, 1, 2), -1);
        QCOMPARE(teclaLinhaBotoes(Qt::Key_Left, false, 0, 2), -1);
        // With the flag set, Left from the second button yields -1, although there is a button to
        // its left.
        QCOMPARE(teclaLinhaBotoes(Qt::Key_Left, true, 1, 2), -1);
    }

    void seccoesDasDefinicoes() {
        QCOMPARE(enderecoSeccaoDefinicoes(QStringLiteral("perfis")), QStringLiteral("qrc:/Zuna/SeccaoPerfis.qml"));
        // An unknown section gives an empty result, which the caller can test for instead of
        // loading a page that does not exist.
        QVERIFY(enderecoSeccaoDefinicoes(QStringLiteral("nada")).isEmpty());
    }
};

// Supplies main() with the application object the tests need. Because the class is declared in a
// .cpp file, the generated moc code has to be included after it.
QTEST_MAIN(TesteEcrasPerfis)
#include "teste_ecras_perfis.moc"
