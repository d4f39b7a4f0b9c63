// The profile picker's state ("Who's watching?", route /perfis): its tiles, the
// grid's measures, choosing a profile, adding one, and the account actions run
// when the picker opens.
#pragma once

#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace zuna {

class ContaSeletorPerfis;
class ControladorCatalogo;
class ListaPerfis;
class Roteador;

// The picker's sizes on the compact or the wide arrangement.
struct MedidasSeletorPerfis {
    double larguraMosaico = 0;
    double alturaMosaico = 0;
    double espaco = 0;
    double diametroAvatar = 0;
    int maxColunas = 0;
    double tamanhoTitulo = 0;
    double espacoTitulo = 0;
    double espacoLegenda = 0;
    double tamanhoLegenda = 0;
};
Q_DECL_EXPORT MedidasSeletorPerfis medidasSeletorPerfis(bool compacto);

// The grid of n profiles and the add tile: columns, rows and its exact box.
struct GrelhaSeletorPerfis {
    int colunas = 1;
    int linhas = 1;
    double largura = 0;
    double altura = 0;
    double proporcao = 1; // cell width / height
    bool operator==(const GrelhaSeletorPerfis &) const = default;
};
Q_DECL_EXPORT GrelhaSeletorPerfis grelhaSeletorPerfis(int numeroPerfis, bool compacto);

class Q_DECL_EXPORT EstadoEcraPerfis : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/perfis/conta_seletor_perfis.h")
    QML_ELEMENT
    Q_PROPERTY(zuna::ContaSeletorPerfis *conta READ contaQml WRITE definirConta NOTIFY dependenciasMudaram)
    Q_PROPERTY(bool compacto READ compacto WRITE definirCompacto NOTIFY conteudoMudou)
    // One entry per profile in list order: {id, nome, perfil, atual, emUso}; the add tile follows them.
    Q_PROPERTY(QVariantList mosaicos READ mosaicos NOTIFY conteudoMudou)
    Q_PROPERTY(int contagem READ contagem NOTIFY conteudoMudou)
    Q_PROPERTY(int colunas READ colunas NOTIFY conteudoMudou)
    Q_PROPERTY(int linhas READ linhas NOTIFY conteudoMudou)
    Q_PROPERTY(double larguraGrelha READ larguraGrelha NOTIFY conteudoMudou)
    Q_PROPERTY(double alturaGrelha READ alturaGrelha NOTIFY conteudoMudou)
    Q_PROPERTY(double proporcao READ proporcao NOTIFY conteudoMudou)
    Q_PROPERTY(double larguraMosaico READ larguraMosaico NOTIFY conteudoMudou)
    Q_PROPERTY(double alturaMosaico READ alturaMosaico NOTIFY conteudoMudou)
    Q_PROPERTY(double espaco READ espaco NOTIFY conteudoMudou)
    Q_PROPERTY(double diametroAvatar READ diametroAvatar NOTIFY conteudoMudou)
    Q_PROPERTY(double tamanhoTitulo READ tamanhoTitulo NOTIFY conteudoMudou)
    Q_PROPERTY(double espacoTitulo READ espacoTitulo NOTIFY conteudoMudou)
    Q_PROPERTY(double espacoLegenda READ espacoLegenda NOTIFY conteudoMudou)
    Q_PROPERTY(double tamanhoLegenda READ tamanhoLegenda NOTIFY conteudoMudou)
    // The provider's reseller card once one arrived ({nome, logo}), else null.
    Q_PROPERTY(QVariant cartaoFornecedor READ cartaoFornecedor NOTIFY conteudoMudou)
public:
    explicit EstadoEcraPerfis(QObject *parent = nullptr);
    ~EstadoEcraPerfis() override;

    ContaSeletorPerfis *contaQml() const;
    void definirConta(ContaSeletorPerfis *conta);
    bool compacto() const { return compacto_; }
    void definirCompacto(bool valor);

    QVariantList mosaicos() const { return mosaicos_; }
    int contagem() const { return static_cast<int>(mosaicos_.size()) + 1; }
    int colunas() const { return grelha_.colunas; }
    int linhas() const { return grelha_.linhas; }
    double larguraGrelha() const { return grelha_.largura; }
    double alturaGrelha() const { return grelha_.altura; }
    double proporcao() const { return grelha_.proporcao; }
    double larguraMosaico() const { return medidas_.larguraMosaico; }
    double alturaMosaico() const { return medidas_.alturaMosaico; }
    double espaco() const { return medidas_.espaco; }
    double diametroAvatar() const { return medidas_.diametroAvatar; }
    double tamanhoTitulo() const { return medidas_.tamanhoTitulo; }
    double espacoTitulo() const { return medidas_.espacoTitulo; }
    double espacoLegenda() const { return medidas_.espacoLegenda; }
    double tamanhoLegenda() const { return medidas_.tamanhoLegenda; }
    QVariant cartaoFornecedor() const { return cartaoFornecedor_; }

    // After the first frame: the account actions start (not awaited).
    Q_INVOKABLE void abrir();
    // Reports the profile in use, makes it current and goes to /home.
    Q_INVOKABLE void escolherPerfil(const QString &id);
    Q_INVOKABLE void adicionarPerfil();
    // The back button: pops the picker when something lies below it.
    Q_INVOKABLE void voltar();

    // The account actions of an opening picker; completes when they are done.
    QCoro::Task<> refrescarContaNoSeletorPerfis();
    // Keeps a card that arrived while the picker is shown.
    void mostrarFornecedor(const std::optional<QVariantMap> &cartao);

Q_SIGNALS:
    void dependenciasMudaram();
    void conteudoMudou();

private:
    // The profiles (followed), the catalogue and the router come from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void reconstruir();
    QCoro::Task<> pedirCartaoFornecedor(QString idAparelho);

    QPointer<ListaPerfis> perfis_;
    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Roteador> roteador_;
    QPointer<ContaSeletorPerfis> conta_;
    bool compacto_ = false;
    MedidasSeletorPerfis medidas_;
    GrelhaSeletorPerfis grelha_;
    QVariantList mosaicos_;
    QVariant cartaoFornecedor_;
};

} // namespace zuna
