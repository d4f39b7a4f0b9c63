/*
 * Feeds the settings screen with live section summaries and decides what keys, presses and clicks
 * on its menu do. Both halves work from the same table, entradasMenuDefinicoes(), whose positions
 * are the menu indices. A change in a followed service reaches recalcular(), which takes a
 * snapshot through dados(), builds new texts from it and signals only when they differ. In the
 * shell, premir() has to run before the press moves the focus, because the focus itself changes
 * the selection that tocar() asks about.
 */
#include "ui/settings/menu_definicoes.h"

#include "account/servico_aparelho.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/controlador_idioma.h"
#include "l10n/localizacoes_qml.h"
#include "nettest/teste_rede.h"
#include "profiles/lista_perfis.h"
#include "sources/guide/estado_guia.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/regras_foco.h"

#include <cmath>

namespace zuna {

// The menu does not wrap: with 11 entries, Down on index 10 and Up on index 0 come back as
// naoConsumida, so the key stays free for others. Held arrows keep stepping, since only the
// activation keys look at `repeticao`.
AcaoTeclaMenu teclaEntradaMenu(int indice, int total, int tecla, bool repeticao) {
    switch (tecla) {
    case Qt::Key_Down: return indice < total - 1 ? AcaoTeclaMenu::focarSeguinte : AcaoTeclaMenu::naoConsumida;
    case Qt::Key_Up: return indice >= 1 ? AcaoTeclaMenu::focarAnterior : AcaoTeclaMenu::naoConsumida;
    case Qt::Key_Right: return AcaoTeclaMenu::focarPagina;
    default: break;
    }
    // Space selects nothing here: only the keys that mean "open" go into the page, once per press.
    if (eTeclaAtivar(tecla) && !repeticao) {
        return AcaoTeclaMenu::focarPagina;
    }
    return AcaoTeclaMenu::naoConsumida;
}

QVariantList entradasMenuQml() {
    QVariantList lista;
    const auto &tabela = entradasMenuDefinicoes();
    for (int i = 0; i < tabela.size(); ++i) {
        const EntradaMenuDefinicoes &e = tabela[i];
        // primeiroDoGrupo looks only at the entry before, so sections of one group must stay next
        // to each other in the table; a split group would be marked as starting twice. Testing i
        // == 0 first keeps tabela[i - 1] in range.
        lista.append(QVariantMap{
            {QStringLiteral("id"), e.id},
            {QStringLiteral("indice"), i},
            {QStringLiteral("icone"), e.icone},
            {QStringLiteral("grupo"), static_cast<int>(e.grupo)},
            {QStringLiteral("primeiroDoGrupo"), i == 0 || tabela[i - 1].grupo != e.grupo},
        });
    }
    return lista;
}

// ---------------------------------------------------------------- summaries

ResumosDefinicoes::ResumosDefinicoes(QObject *parent) : ModeloComEscopo(parent) {
    // Because of this connection, a method that swaps a source only has to emit fontesMudaram to
    // get the texts rebuilt.
    connect(this, &ResumosDefinicoes::fontesMudaram, this, &ResumosDefinicoes::recalcular);
}

// Can run again with a record that changed only in part: a pointer that is already followed
// returns early and keeps its connection.
void ResumosDefinicoes::tomarServicos(const ServicosApp &s) {
    seguirCatalogo(s.catalogo);
    seguir(definicoes_, s.definicoes);
    seguir(perfis_, s.perfis);
    seguir(aparelho_, s.aparelho);
    seguir(idioma_, s.idioma);
    seguirTesteRede(s.testeRede);
    // The summaries are the messages' too, which a record may bring alone.
    recalcular();
}

// Takes the route of a changed source, so texts in the new language are built by recalcular()
// through the constructor's connection.
void ResumosDefinicoes::aoMudarMensagens() {
    Q_EMIT fontesMudaram();
}

// Drops the old object's connections before storing the new one, so a service no longer shown
// cannot trigger a rebuild. A null `novo` just ends the following. The signal comes last because
// recalcular() runs from it and must already read the new pointer.
template <typename T>
void ResumosDefinicoes::seguir(QPointer<T> &atual, T *novo) {
    if (novo == atual) {
        return;
    }
    if (atual) {
        disconnect(atual, nullptr, this, nullptr);
    }
    atual = novo;
    if (novo) {
        connect(novo, &T::mudou, this, &ResumosDefinicoes::recalcular, Qt::UniqueConnection);
    }
    Q_EMIT fontesMudaram();
}

// The guide is reached through its catalogue, so its connections are changed while catalogo_ still
// holds the old one; after seguir() overwrites the pointer, the old guide could no longer be found
// here.
void ResumosDefinicoes::seguirCatalogo(ControladorCatalogo *catalogo) {
    if (catalogo == catalogo_) {
        return;
    }
    // The guide's last download is read too: follow it along with its catalogue.
    if (catalogo_) {
        disconnect(&catalogo_->guia(), nullptr, this, nullptr);
    }
    if (catalogo) {
        connect(&catalogo->guia(), &EstadoGuia::mudou, this, &ResumosDefinicoes::recalcular, Qt::UniqueConnection);
    }
    seguir(catalogo_, catalogo);
}

// dados() reads this value only while no TesteRede is followed.
void ResumosDefinicoes::definirVelocidadeMbps(const QVariant &valor) {
    trocarEAvisar(this, velocidade_, valor, &ResumosDefinicoes::fontesMudaram);
}

void ResumosDefinicoes::seguirTesteRede(TesteRede *teste) {
    if (teste == testeRede_) {
        return;
    }
    if (testeRede_) {
        disconnect(testeRede_, nullptr, this, nullptr);
    }
    // Stored and connected before carregar(), so a mudou emitted during that call already leads
    // recalcular() to the new object.
    testeRede_ = teste;
    if (teste) {
        connect(teste, &TesteRede::mudou, this, &ResumosDefinicoes::recalcular);
        // The summary shows the stored result before the speed test page is ever opened.
        teste->carregar();
    }
    Q_EMIT fontesMudaram();
}

// Takes a snapshot of what the summaries need. A service that is absent, or destroyed since (its
// QPointer is then null), leaves its fields at the DadosResumos defaults, and the summary
// functions word that case.
DadosResumos ResumosDefinicoes::dados() const {
    DadosResumos d;
    d.seccoesHomeRegisto = static_cast<int>(seccoesHomeRegisto().size());
    if (catalogo_) {
        d.catalogoLigado = catalogo_->ligado();
        d.fontesLigadas = static_cast<int>(catalogo_->nomesFontes().tamanho());
        d.ultimoGuia = catalogo_->guia().ultimaObtencao();
    }
    if (definicoes_) {
        d.playerInterno = definicoes_->modoPlayer() == Definicoes::ModoPlayer::interno;
        d.nomeAppExterno = definicoes_->appExternoNome();
        d.seccoesHomeAtivas = static_cast<int>(definicoes_->seccoesHomeAtivas().size());
    }
    if (perfis_) {
        d.perfis = perfis_->contagem();
    }
    if (aparelho_) {
        // Without a list `aparelhos` stays empty; aparelhosCarregados then lets resumoAparelhos()
        // tell "not loaded yet" from "loaded, but no list".
        if (const auto &lista = aparelho_->dispositivos()) {
            d.aparelhos = std::make_pair(static_cast<int>(lista->dispositivos.size()), static_cast<int>(lista->limite));
        }
        d.aparelhosCarregados = aparelho_->dispositivosCarregados();
        d.chaveAparelho = aparelho_->chaveDoAparelho();
    }
    // A followed speed test wins even when it has no result yet: velocidade_ is not used as a
    // fallback then.
    if (testeRede_) {
        if (const auto &r = testeRede_->resultado(); r && std::isfinite(r->mbps)) {
            d.velocidadeMbps = r->mbps;
        }
    } else {
        bool ok = false;
        const double mbps = velocidade_.toDouble(&ok);
        // An undefined value, text that is no number, NaN and infinity all leave velocidadeMbps
        // empty, so resumoRede() says it is still to be measured.
        if (velocidade_.isValid() && ok && std::isfinite(mbps)) {
            d.velocidadeMbps = mbps;
        }
    }
    if (idioma_) {
        d.idiomaEscolhido = idioma_->idiomaEscolhido();
        d.locaisSistema = idioma_->locaisSistema();
    }
    return d;
}

// Does nothing until messages exist, so services may arrive first; the texts are then built when
// the messages come, through aoMudarMensagens().
void ResumosDefinicoes::recalcular() {
    if (!mensagens()) {
        return;
    }
    const AppLocalizations &m = mensagens()->localizacoes();
    const DadosResumos d = dados();
    QVariantMap titulos;
    QVariantMap resumos;
    for (const EntradaMenuDefinicoes &e : entradasMenuDefinicoes()) {
        titulos.insert(e.id, e.titulo(m));
        resumos.insert(e.id, e.resumo(d, m));
    }
    QVariantList grupos;
    // QML picks a label by the `grupo` number from entradasMenuQml(), so this order must match the
    // values of the enum. A new group needs its place here as well.
    for (GrupoDefinicoes g : {GrupoDefinicoes::conteudo, GrupoDefinicoes::ver, GrupoDefinicoes::quemVe,
                              GrupoDefinicoes::ligacao, GrupoDefinicoes::sistema}) {
        grupos.append(rotuloGrupoDefinicoes(g, m));
    }
    // Services signal for many changes that touch no summary; comparing first spares the QML
    // bindings a needless update.
    if (titulos != titulos_ || resumos != resumos_ || grupos != rotulosGrupos_) {
        titulos_ = titulos;
        resumos_ = resumos;
        rotulosGrupos_ = grupos;
        Q_EMIT mudaram();
    }
}

// ---------------------------------------------------------------- the shell

MenuDefinicoes::MenuDefinicoes(QObject *parent) : QObject(parent) {}

// Key "epg" gives i = 1: entry 1 is selected and abertoComSeccao_ is true. An unknown key gives
// -1: entry 0 is selected, while selecionadoInicial_ stays -1 and matches no selection.
void MenuDefinicoes::definirChaveSeccao(const QString &chave) {
    chaveSeccao_ = chave;
    const int i = indiceEntradaDefinicoes(chave);
    // An unknown key is no error here: the shell opens on the first section, the focus in the menu.
    abertoComSeccao_ = i >= 0;
    selecionado_ = std::max(i, 0);
    selecionadoInicial_ = i;
    Q_EMIT selecaoMudou();
}

QString MenuDefinicoes::idSelecionado() const { return entradasMenuDefinicoes().value(selecionado_).id; }

QString MenuDefinicoes::enderecoPagina() const { return enderecoSeccaoDefinicoes(idSelecionado()); }

// Turns false when another section is selected, and true again if the selection returns to the
// opening one.
bool MenuDefinicoes::focoInicialPagina() const { return abertoComSeccao_ && selecionado_ == selecionadoInicial_; }

int MenuDefinicoes::contagem() const { return static_cast<int>(entradasMenuDefinicoes().size()); }

void MenuDefinicoes::definirPaginaFocada(bool focada) {
    trocarEAvisar(this, paginaFocada_, focada, &MenuDefinicoes::paginaFocadaMudou);
}

// Out-of-range indices and the current one are ignored, so focus and click may both call this for
// one press and selecaoMudou is emitted once.
void MenuDefinicoes::selecionar(int indice) {
    if (indice >= 0 && indice < contagem() && indice != selecionado_) {
        selecionado_ = indice;
        Q_EMIT selecaoMudou();
    }
}

// The answers cannot collide: focarAnterior comes only for an index of 1 or more, so indice - 1 is
// at least 0, apart from -1 (not consumed) and -2 (focarPaginaCodigo).
int MenuDefinicoes::tratarTeclaEntrada(int indice, int tecla, bool repeticao) const {
    switch (teclaEntradaMenu(indice, contagem(), tecla, repeticao)) {
    case AcaoTeclaMenu::focarAnterior: return indice - 1;
    case AcaoTeclaMenu::focarSeguinte: return indice + 1;
    case AcaoTeclaMenu::focarPagina: return focarPaginaCodigo;
    case AcaoTeclaMenu::naoConsumida: break;
    }
    return -1;
}

// With entry 2 selected, a press on 5 stores {5, false}. The focus then selects 5, yet tocar(5)
// still answers false, so this click only shows the page; the next press on 5 stores {5, true} and
// its click enters the page.
void MenuDefinicoes::premir(int indice) { premido_ = std::make_pair(indice, indice == selecionado_); }

bool MenuDefinicoes::tocar(int indice) {
    // A click without a press seen first (an accessibility action) goes by the selection as it stands.
    const bool jaSelecionada = premido_ && premido_->first == indice ? premido_->second : indice == selecionado_;
    // Each press serves one click; left in place, it would answer for a later click that had no
    // press.
    premido_.reset();
    selecionar(indice);
    return jaSelecionada;
}

} // namespace zuna
