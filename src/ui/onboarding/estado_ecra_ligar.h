// The linking screen's state (/ligar): what the catalogue's start
// (`ArranqueCatalogo`) decides, shown. At boot the start tries the stored and
// the account's lists; with neither the screen shows a pairing code (renewed
// before it expires) while the start asks the account for lists every 5 s.
// Once a catalogue can be shown the start moves to the profile picker, and a
// later failure of its load brings the user back here.
#pragma once

#include "profiles/lista_favoritos.h"
#include "account/modelos_conta.h"
#include "account/cliente_conta.h"
#include "catalogue/arranque_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "sources/fonte.h"
#include "catalogue/ligacao_fontes.h"
#include "catalogue/vigia_carregamento.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/kit/no_foco.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class AppLocalizations;
class ArmazemPreferencias;
class ControladorCatalogo;
class ControladorIdioma;
class Definicoes;
class ListaPerfis;
class ProgressoVisualizacao;
class Relogio;
class RepositorioFontes;
class Roteador;
class ServicoAparelho;
class SincronizacaoNuvem;

// What the screen works with: the start's stores and its own; all of it outlives the screen.
struct DependenciasLigar : ServicosArranqueCatalogo {
    QPointer<Roteador> roteador;
    QPointer<ControladorIdioma> idioma;
    QPointer<SincronizacaoNuvem> sincronizacao;
};

// Times of the screen, over those of the start it runs; tests shrink them with
// `escala` (every duration is multiplied by it), and give their own clock.
struct OpcoesEcraLigar : OpcoesArranqueCatalogo {
    std::chrono::milliseconds validadeMaximaCodigo{60'000};
    std::chrono::milliseconds repeticaoCodigo{10'000};
    std::chrono::milliseconds contadorBytes{1'000};
};

class Q_DECL_EXPORT EstadoEcraLigar : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Vista vista READ vista NOTIFY mudou)
    Q_PROPERTY(QString textoCarregamento READ textoCarregamento NOTIFY textosMudaram)
    Q_PROPERTY(bool modoCodigo READ modoCodigo NOTIFY mudou)
    Q_PROPERTY(bool aPedirCodigo READ aPedirCodigo NOTIFY mudou)
    // The pairing code on show ("" without one).
    Q_PROPERTY(QString codigo READ codigo NOTIFY mudou)
    // What the code box reads: the requesting text, the code, the failure or the no-code text.
    Q_PROPERTY(QString textoCodigo READ textoCodigo NOTIFY textosMudaram)
    // The account portal's login address with the code ("" without one).
    Q_PROPERTY(QString enderecoQr READ enderecoQr NOTIFY mudou)
    Q_PROPERTY(QString erroCarga READ erroCarga NOTIFY textosMudaram)
    // The portal's address, as the instructions name it ("" without a portal).
    Q_PROPERTY(QString site READ site CONSTANT)
    // Whether the screen shows the QR code (wide layouts); the instructions follow it.
    Q_PROPERTY(bool comQr READ comQr WRITE definirComQr NOTIFY textosMudaram)
    // The instructions paragraph as rich text, its translated parts escaped; the
    // portal's steps are left out when there is no portal address.
    Q_PROPERTY(QString instrucoes READ instrucoes NOTIFY textosMudaram)
    Q_PROPERTY(qint64 bytesRecebidos READ bytesRecebidos NOTIFY mudou)
    Q_PROPERTY(zuna::NoFoco *noDemo READ noDemo CONSTANT)

public:
    // What the body shows: the wordmark alone, the loading panel, the code view.
    enum Vista { Logotipo, Carregamento, Codigo };
    Q_ENUM(Vista)

    explicit EstadoEcraLigar(QObject *parent = nullptr);
    ~EstadoEcraLigar() override;


    void definirDependencias(DependenciasLigar dependencias);
    void definirOpcoes(OpcoesEcraLigar opcoes);

    Vista vista() const;
    QString textoCarregamento() const;
    bool modoCodigo() const { return modoCodigo_; }
    bool aPedirCodigo() const { return aPedirCodigo_; }
    QString codigo() const { return chaveAtual_ ? chaveAtual_->pairKey : QString(); }
    QString textoCodigo() const;
    QString enderecoQr() const;
    QString erroCarga() const;
    QString site() const;
    bool comQr() const { return comQr_; }
    void definirComQr(bool valor);
    QString instrucoes() const;
    qint64 bytesRecebidos() const { return bytesRecebidos_; }
    NoFoco *noDemo() const { return noDemo_; }

    // For tests and diagnostics.
    ArranqueCatalogo *arranque() const { return arranque_; }
    const std::optional<ChaveEmparelhamento> &chaveAtual() const { return chaveAtual_; }
    std::optional<bool> temListasGuardadas() const { return temListasGuardadas_; }
    // The delay the pairing-key timer was last armed with (unscaled), none when not armed.
    std::optional<std::chrono::milliseconds> atrasoCodigo() const;
    bool verificacaoAtiva() const { return arranque_->verificacaoAtiva(); }
    bool temErroCarga() const { return erroCarga_ != nullptr; }
    bool temErroCodigo() const { return erroCodigo_ != nullptr; }

    // The boot decision; scheduled once after the first frame.
    Q_INVOKABLE void arrancar();
    // The demo button: the demo catalogue in the screen's language, then /perfis.
    Q_INVOKABLE void entrarDemo();


Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();
    void textosMudaram();
    // The pairing-key timer was armed for `atrasoMs` (unscaled).
    void codigoAgendado(qint64 atrasoMs);

private:
    // Takes the screen's services from the record (the store stays the one it has).
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;

    using Texto = std::function<QString(const AppLocalizations &)>;

    DependenciasArranqueCatalogo dependenciasArranque() const;
    void entrarModoCodigo();
    static QCoro::Task<> pedirCodigoLigacao(QPointer<EstadoEcraLigar> eu);
    static QCoro::Task<> renovarCodigoLigacao(QPointer<EstadoEcraLigar> eu);
    void agendarRenovacaoCodigo(const ChaveEmparelhamento &chave);
    void armarCodigo(std::chrono::milliseconds atraso);
    void iniciarContador();
    void pararContador();
    void definirErroCarga(Texto texto);
    std::chrono::milliseconds escalar(std::chrono::milliseconds duracao) const;
    const Relogio &relogio() const;
    void notificar();

    DependenciasLigar d_;
    OpcoesEcraLigar o_;
    ArranqueCatalogo *arranque_;
    std::optional<bool> temListasGuardadas_;
    bool modoCodigo_ = false;
    std::optional<ChaveEmparelhamento> chaveAtual_;
    bool aPedirCodigo_ = false;
    Texto erroCodigo_;
    Texto erroCarga_;
    QTimer temporizadorCodigo_;
    std::optional<std::chrono::milliseconds> atrasoCodigo_;
    QTimer temporizadorBytes_;
    qint64 bytesInicio_ = 0;
    qint64 bytesRecebidos_ = 0;
    bool arrancado_ = false;
    bool comQr_ = true;
    NoFoco *noDemo_;
};

} // namespace zuna
