// What the view models of the settings pages share: the app-wide objects they
// read (bound from QML to EscopoApp), a rebuild whenever one of them notifies,
// and the page's transient notice.
#pragma once

#include "account/servico_aparelho.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/settings/fontes_definicoes.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class MensagensQml;
class ServicoAparelho;

class Q_DECL_EXPORT EstadoPaginaDefinicoes : public ModeloComEscopo {
    Q_OBJECT
    QML_ANONYMOUS
    // How long a notice stays.
    Q_PROPERTY(int duracaoAvisoMs READ duracaoAvisoMs CONSTANT)
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
public:
    explicit EstadoPaginaDefinicoes(QObject *parent = nullptr);

    ControladorCatalogo *catalogo() const { return catalogo_; }
    Definicoes *definicoes() const { return definicoes_; }
    ServicoAparelho *aparelho() const { return aparelho_; }
    static int duracaoAvisoMs() { return 4000; }

    // For tests: the clock, the account client of a source switch, the catalogue's load options.
    void definirRelogio(const Relogio *relogio);
    void definirCriarClienteConta(std::function<std::unique_ptr<ClienteConta>()> criar) {
        criarClienteConta_ = std::move(criar);
    }
    void definirOpcoesCarga(OpcoesCargaCatalogo opcoes) { opcoesCarga_ = std::move(opcoes); }

    // What the sources' actions work with; its notices come here while the page lives.
    ContextoFontes contexto();
    QDateTime agora() const;

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();
    void aviso(const QString &texto);

protected:
    // Recomputes what the page shows; the default only notifies.
    virtual void reconstruir() { Q_EMIT mudou(); }
    // The page's own services from a new record, after the ones every page reads.
    virtual void ligarServicos(const ServicosApp &) {}
    // The messages, or none before QML bound them.
    const AppLocalizations *m() const;
    void avisar(const std::function<QString(const AppLocalizations &)> &texto);

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<ServicoAparelho> aparelho_;
    const Relogio *relogio_ = nullptr;
    std::function<std::unique_ptr<ClienteConta>()> criarClienteConta_;
    OpcoesCargaCatalogo opcoesCarga_;

private:
    // The catalogue (with its guide), the settings and the device service, all followed, come
    // from here; a page that reads more of the record takes it in ligarServicos.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    // Points `membro` at `novo`, moving the page's listening over to it.
    template <typename T> void trocarServico(QPointer<T> &membro, T *novo);
    void ligar(QObject *antigo, QObject *novo);
};

} // namespace zuna
