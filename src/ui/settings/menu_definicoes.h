// The settings screen's view models: the summaries of the sections read from
// the live objects (`ResumosDefinicoes`), and the state of the two-pane shell
// (`MenuDefinicoes`): which section is selected, whether the focus is in its
// page, and what the keys and clicks on the menu entries do.
#pragma once

#include "l10n/localizacoes_qml.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/settings/seccoes_definicoes.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

namespace zuna {

class ControladorCatalogo;
class ControladorIdioma;
class Definicoes;
class ListaPerfis;
class ServicoAparelho;
class TesteRede;

// What a key on menu entry `indice` of `total` does.
enum class AcaoTeclaMenu { naoConsumida, focarAnterior, focarSeguinte, focarPagina };
Q_DECL_EXPORT AcaoTeclaMenu teclaEntradaMenu(int indice, int total, int tecla, bool repeticao);

// The sections as QML lists them: {id, indice, icone, grupo, primeiroDoGrupo},
// in table order. Titles and summaries come from ResumosDefinicoes, by id.
Q_DECL_EXPORT QVariantList entradasMenuQml();

class Q_DECL_EXPORT ResumosDefinicoes : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    // The speed test's last result in Mbps, once a speed test publishes one; undefined until then.
    Q_PROPERTY(QVariant velocidadeMbps READ velocidadeMbps WRITE definirVelocidadeMbps NOTIFY fontesMudaram)
    Q_PROPERTY(QVariantList entradas READ entradas CONSTANT)
    // By section id.
    Q_PROPERTY(QVariantMap titulos READ titulos NOTIFY mudaram)
    Q_PROPERTY(QVariantMap resumos READ resumos NOTIFY mudaram)
    // By category (the GrupoDefinicoes value).
    Q_PROPERTY(QVariantList rotulosGrupos READ rotulosGrupos NOTIFY mudaram)
public:
    explicit ResumosDefinicoes(QObject *parent = nullptr);

    QVariant velocidadeMbps() const { return velocidade_; }
    void definirVelocidadeMbps(const QVariant &valor);

    QVariantList entradas() const { return entradasMenuQml(); }
    QVariantMap titulos() const { return titulos_; }
    QVariantMap resumos() const { return resumos_; }
    QVariantList rotulosGrupos() const { return rotulosGrupos_; }

    // What the summaries read now.
    DadosResumos dados() const;
    Q_INVOKABLE QString resumo(const QString &id) const { return resumos_.value(id).toString(); }

Q_SIGNALS:
    void fontesMudaram();
    void mudaram();

private Q_SLOTS:
    void recalcular();

private:
    // Where the summaries read from: the catalogue (and its guide), the settings, the profiles,
    // the device, the language and the speed test (asked to read its stored result; once there,
    // it takes the place of velocidadeMbps).
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    // Follows `novo` in place of `atual`: every source tells its listeners through `mudou`.
    template <typename T>
    void seguir(QPointer<T> &atual, T *novo);
    void seguirCatalogo(ControladorCatalogo *catalogo);
    void seguirTesteRede(TesteRede *teste);

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<ListaPerfis> perfis_;
    QPointer<ServicoAparelho> aparelho_;
    QPointer<ControladorIdioma> idioma_;
    QVariant velocidade_;
    QPointer<TesteRede> testeRede_;
    QVariantMap titulos_;
    QVariantMap resumos_;
    QVariantList rotulosGrupos_;
};

class Q_DECL_EXPORT MenuDefinicoes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The section the shell was opened with (the route's key); set once, at creation.
    Q_PROPERTY(QString chaveSeccao READ chaveSeccao WRITE definirChaveSeccao NOTIFY selecaoMudou)
    Q_PROPERTY(int indiceSelecionado READ indiceSelecionado NOTIFY selecaoMudou)
    Q_PROPERTY(QString idSelecionado READ idSelecionado NOTIFY selecaoMudou)
    Q_PROPERTY(QString enderecoPagina READ enderecoPagina NOTIFY selecaoMudou)
    Q_PROPERTY(bool abertoComSeccao READ abertoComSeccao NOTIFY selecaoMudou)
    // The page takes the focus once shown: opened with a section that is still the selected one.
    Q_PROPERTY(bool focoInicialPagina READ focoInicialPagina NOTIFY selecaoMudou)
    Q_PROPERTY(bool paginaFocada READ paginaFocada WRITE definirPaginaFocada NOTIFY paginaFocadaMudou)
    Q_PROPERTY(int contagem READ contagem CONSTANT)
public:
    // tratarTeclaEntrada's answer for a key that moves the focus into the page.
    static constexpr int focarPaginaCodigo = -2;

    explicit MenuDefinicoes(QObject *parent = nullptr);

    QString chaveSeccao() const { return chaveSeccao_; }
    void definirChaveSeccao(const QString &chave);
    int indiceSelecionado() const { return selecionado_; }
    QString idSelecionado() const;
    QString enderecoPagina() const;
    bool abertoComSeccao() const { return abertoComSeccao_; }
    bool focoInicialPagina() const;
    bool paginaFocada() const { return paginaFocada_; }
    void definirPaginaFocada(bool focada);
    int contagem() const;

    // An entry took the focus, or was clicked: it becomes the selected section.
    Q_INVOKABLE void selecionar(int indice);
    // A key on entry `indice`: the index of the entry to focus, focarPaginaCodigo, or -1 (not consumed).
    Q_INVOKABLE int tratarTeclaEntrada(int indice, int tecla, bool repeticao) const;
    // A pointer press on entry `indice`, before the press gives it the focus
    // (which selects it): remembers whether it was the selected entry already.
    Q_INVOKABLE void premir(int indice);
    // A click on entry `indice`: selects it; true when it was selected before
    // the click, so its page is on show and the focus goes into it.
    Q_INVOKABLE bool tocar(int indice);
    // Back: true while the page has the focus (the menu takes it back and the
    // screen stays); false when Back leaves the screen.
    Q_INVOKABLE bool voltarFicaNoEcra() const { return paginaFocada_; }

Q_SIGNALS:
    void selecaoMudou();
    void paginaFocadaMudou();

private:
    QString chaveSeccao_;
    int selecionado_ = 0;
    int selecionadoInicial_ = -1;
    // The entry last pressed, and whether it was the selected one at that moment.
    std::optional<std::pair<int, bool>> premido_;
    bool abertoComSeccao_ = false;
    bool paginaFocada_ = false;
};

} // namespace zuna
