// The marks of one title card (favourite, progress, watch state, like, dislike,
// release badge) kept from the profile's stores. The card is redrawn only when
// its own marks change: a change in a store that leaves this title's marks as
// they were does not reach it.
#pragma once

#include "catalogue/titulo.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

Q_DECLARE_METATYPE(zuna::TituloPtr)

namespace zuna {

class ControladorCatalogo;
class ListaFavoritos;
class ProgressoVisualizacao;
class SinaisGosto;

enum class SeloTipo { estreia, novo };

// The release badge: premiere within 30 days either side of today, else new
// when added in the last 14 days and not started, else new when the new-episode
// check marked it.
Q_DECL_EXPORT std::optional<SeloTipo> calcularSeloCartao(const Titulo &titulo, const ProgressoVisualizacao *progresso,
                                           const QDateTime &agora = QDateTime::currentDateTime());
// "4K", "REMUX", "1080p" or "CAM" from the first source label; none otherwise.
Q_DECL_EXPORT std::optional<QString> etiquetaQualidadeCartao(const QStringList &rotulos);

// The poster grid's columns for its width: W = width minus both margins.
Q_DECL_EXPORT int colunasGrelhaCartazes(double largura, double margemHorizontal, bool compacto);

struct EstadoVisualTitulo {
    bool favorito = false;
    double progresso = 0;
    QString visto; // "visto", "continuar" or empty
    bool gosto = false;
    bool naoGosto = false;
    QString selo; // "estreia", "novo" or empty
    bool operator==(const EstadoVisualTitulo &) const = default;
};

// What the poster grid computes from its width (QML: `CalculoGrelha.colunas(...)`).
class Q_DECL_EXPORT CalculoGrelha : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit CalculoGrelha(QObject *pai = nullptr) : QObject(pai) {}
    Q_INVOKABLE static int colunas(double largura, double margem, bool compacto) {
        return colunasGrelhaCartazes(largura, margem, compacto);
    }
};

class Q_DECL_EXPORT EstadoCartaoTitulo : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    // The card's title (a `TituloPtr` as the row models hand it).
    Q_PROPERTY(QVariant registo READ registo WRITE definirRegisto NOTIFY registoMudou)
    Q_PROPERTY(bool favorito READ favorito NOTIFY estadoMudou)
    Q_PROPERTY(double fracao READ fracao NOTIFY estadoMudou)
    Q_PROPERTY(QString visto READ visto NOTIFY estadoMudou)
    Q_PROPERTY(bool gosto READ gosto NOTIFY estadoMudou)
    Q_PROPERTY(bool naoGosto READ naoGosto NOTIFY estadoMudou)
    Q_PROPERTY(QString selo READ selo NOTIFY estadoMudou)
    // The favourite button's clock: filled while the title is a favourite, outlined otherwise.
    Q_PROPERTY(QString iconeFavorito READ iconeFavorito NOTIFY estadoMudou)
    Q_PROPERTY(QString etiquetaQualidade READ etiquetaQualidade NOTIFY registoMudou)
    Q_PROPERTY(QString idTitulo READ idTitulo NOTIFY registoMudou)

public:
    explicit EstadoCartaoTitulo(QObject *pai = nullptr);

    QVariant registo() const { return QVariant::fromValue(titulo_); }
    void definirRegisto(const QVariant &registo);
    void definirTitulo(TituloPtr titulo);
    ControladorCatalogo *catalogo() const;
    ListaFavoritos *favoritos() const;
    ProgressoVisualizacao *progresso() const;
    SinaisGosto *sinais() const;
    // Tests stand a clock in for now.
    void definirAgora(std::function<QDateTime()> agora) { agora_ = std::move(agora); }

    const EstadoVisualTitulo &estado() const { return estado_; }
    bool favorito() const { return estado_.favorito; }
    double fracao() const { return estado_.progresso; }
    QString visto() const { return estado_.visto; }
    bool gosto() const { return estado_.gosto; }
    bool naoGosto() const { return estado_.naoGosto; }
    QString selo() const { return estado_.selo; }
    QString iconeFavorito() const { return iconeRelogio(estado_.favorito); }
    // The clock of the favourite marks: filled for a favourite, outlined otherwise.
    static QString iconeRelogio(bool favorito) {
        return favorito ? QStringLiteral("watch_later") : QStringLiteral("schedule");
    }
    QString etiquetaQualidade() const;
    QString idTitulo() const { return titulo_ ? titulo_->id : QString(); }
    // How many times the marks changed (each one redraws the card).
    int reconstrucoes() const { return reconstrucoes_; }

    // The card menu's entries in order: value, message key, icon, filled.
    Q_INVOKABLE QVariantList entradasMenu(bool comVerTudo, bool comRemover) const;
    // Carries out a menu choice on the stores ("favorito", "gosto", "naoGosto").
    Q_INVOKABLE void aplicarEscolha(const QString &valor);
    Q_INVOKABLE void alternarFavorito();
    // Takes the answer of the card menu opened with `entradasMenu`: the store
    // choices are carried out here, see-all and remove are handed back.
    Q_INVOKABLE void aguardarEscolha(QObject *pedido);

Q_SIGNALS:
    void registoMudou();
    void estadoMudou();
    void pedidoVerTudo();
    void pedidoRemover();

private:
    void tomarServicos(const ServicosApp &servicos) override;
    void recalcular();

    TituloPtr titulo_;
    QPointer<ControladorCatalogo> catalogo_;
    QPointer<ListaFavoritos> favoritos_;
    QPointer<ProgressoVisualizacao> progresso_;
    QPointer<SinaisGosto> sinais_;
    EstadoVisualTitulo estado_;
    int reconstrucoes_ = 0;
    std::function<QDateTime()> agora_;
};

} // namespace zuna
