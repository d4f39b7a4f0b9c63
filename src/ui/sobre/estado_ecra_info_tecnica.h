// The technical information screen's state: what the player runs on, the last
// catalogue load, playback timings of the recent playbacks, the database's
// sizes and folder, and the two clearing actions (player measurements at once,
// the catalogue's TMDB-derived data after a confirmation). Every value is a
// grid cell {rotulo, valor, unidade}.
#pragma once

#include "catalogue/controlador_catalogo.h"
#include "core/base_dados.h"
#include "l10n/localizacoes_qml.h"
#include "player/services/armazem_metricas_player.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class AppLocalizations;

class Q_DECL_EXPORT EstadoEcraInfoTecnica : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    Q_PROPERTY(QVariantList valoresMotor READ valoresMotor NOTIFY mudou)
    Q_PROPERTY(QStringList notasMotor READ notasMotor NOTIFY mudou)
    Q_PROPERTY(bool temUltimaCarga READ temUltimaCarga NOTIFY mudou)
    Q_PROPERTY(QVariantList valoresUltimaCarga READ valoresUltimaCarga NOTIFY mudou)
    Q_PROPERTY(bool temReproducao READ temReproducao NOTIFY mudou)
    Q_PROPERTY(QVariantList valoresReproducao READ valoresReproducao NOTIFY mudou)
    Q_PROPERTY(QString tituloUltimaReproducao READ tituloUltimaReproducao NOTIFY mudou)
    Q_PROPERTY(QVariantList valoresUltimaReproducao READ valoresUltimaReproducao NOTIFY mudou)
    // Empty: the newest playback names no decoder.
    Q_PROPERTY(QString notaDecoder READ notaDecoder NOTIFY mudou)
    Q_PROPERTY(bool temArmazenamento READ temArmazenamento NOTIFY mudou)
    Q_PROPERTY(QVariantList valoresArmazenamento READ valoresArmazenamento NOTIFY mudou)
    // Empty: the folder was not read.
    Q_PROPERTY(QString notaPasta READ notaPasta NOTIFY mudou)
    Q_PROPERTY(bool podeLimparCatalogo READ podeLimparCatalogo NOTIFY mudou)
    Q_PROPERTY(bool aLimparCatalogo READ aLimparCatalogo NOTIFY mudou)
public:
    explicit EstadoEcraInfoTecnica(QObject *parent = nullptr);

    ControladorCatalogo *catalogo() const { return catalogo_; }
    ArmazemMetricasPlayer *metricas() const { return metricas_; }

    // Starts both reads of the opening (the database's figures and its folder), side by side.
    Q_INVOKABLE void iniciar();
    // Forgets the player measurements at once.
    Q_INVOKABLE void limparMetricas();
    // Asks, then clears the catalogue's TMDB-derived data; the outcome is said by `avisar`.
    Q_INVOKABLE void limparCatalogo();

    // What the reads found (the reads call them; tests may too).
    void definirEstatisticas(const QList<FiguraArmazenamento> &figuras);
    void definirPasta(const QString &pasta);

    QVariantList valoresMotor() const;
    QStringList notasMotor() const;
    bool temUltimaCarga() const;
    QVariantList valoresUltimaCarga() const;
    bool temReproducao() const;
    QVariantList valoresReproducao() const;
    QString tituloUltimaReproducao() const;
    QVariantList valoresUltimaReproducao() const;
    QString notaDecoder() const;
    bool temArmazenamento() const { return estatisticas_ && !estatisticas_->isEmpty(); }
    QVariantList valoresArmazenamento() const;
    QString notaPasta() const;
    bool podeLimparCatalogo() const;
    bool aLimparCatalogo() const { return aLimparCatalogo_; }

Q_SIGNALS:
    void mudou();
    // A short notice for the screen to show (4 s).
    void avisar(const QString &texto);

private:
    // The catalogue and the playback metrics, both followed, come from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    const AppLocalizations *textos() const;
    QCoro::Task<> lerEstatisticas();
    QCoro::Task<> lerPasta();
    // Runs apart from the screen: once confirmed, the clearing goes ahead even
    // when the screen has gone meanwhile; the screen is only told while it exists.
    static QCoro::Task<> executarLimpeza(QPointer<EstadoEcraInfoTecnica> ecra, QPointer<ControladorCatalogo> catalogo,
                                         QPointer<MensagensQml> mensagens);

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<ArmazemMetricasPlayer> metricas_;
    std::optional<QList<FiguraArmazenamento>> estatisticas_;
    std::optional<QString> pasta_;
    bool aLimparCatalogo_ = false;
};

} // namespace zuna
