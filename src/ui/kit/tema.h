// The application theme (`criarTema`): the palette, the two type faces and the
// page margins, as the QML singleton `Tema`. The root view applies it; every
// component reads its colours and measures from here.
#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT Tema : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor fundoEcra MEMBER fundoEcra CONSTANT)
    Q_PROPERTY(QColor superficie MEMBER superficie CONSTANT)
    Q_PROPERTY(QColor preenchimentoCartao MEMBER preenchimentoCartao CONSTANT)
    Q_PROPERTY(QColor contorno MEMBER contorno CONSTANT)
    Q_PROPERTY(QColor textoPrincipal MEMBER textoPrincipal CONSTANT)
    Q_PROPERTY(QColor textoSecundario MEMBER textoSecundario CONSTANT)
    Q_PROPERTY(QColor destaque MEMBER destaque CONSTANT)
    Q_PROPERTY(QColor textoSobreDestaque MEMBER textoSobreDestaque CONSTANT)
    Q_PROPERTY(QColor azulMarca MEMBER azulMarca CONSTANT)
    Q_PROPERTY(QColor rosaMarca MEMBER rosaMarca CONSTANT)
    Q_PROPERTY(QColor erro MEMBER erro CONSTANT)
    Q_PROPERTY(QColor preenchimentoAtivo MEMBER preenchimentoAtivo CONSTANT)
    Q_PROPERTY(QString fonteCorpo MEMBER fonteCorpo CONSTANT)
    Q_PROPERTY(QString fonteTitulos MEMBER fonteTitulos CONSTANT)
    // The values of EstiloBotao, in order.
    Q_PROPERTY(int primario READ primario CONSTANT)
    Q_PROPERTY(int secundario READ secundario CONSTANT)
    Q_PROPERTY(int ativo READ ativo CONSTANT)
    // Whether this device lays out compactly (phones and tablets; never on desktop).
    Q_PROPERTY(bool compacto READ compacto CONSTANT)
    // The desktop asked for reduced motion (read once at start-up).
    Q_PROPERTY(bool movimentoReduzido READ movimentoReduzido CONSTANT)
public:
    explicit Tema(QObject *pai = nullptr);

    const QColor fundoEcra{0x08, 0x0B, 0x14};
    const QColor superficie{0x11, 0x17, 0x26};
    const QColor preenchimentoCartao{0x16, 0x1D, 0x30};
    const QColor contorno{0x62, 0x6E, 0x9C};
    const QColor textoPrincipal{0xF2, 0xF5, 0xFA};
    const QColor textoSecundario{0x87, 0x92, 0xAD};
    const QColor destaque{0x22, 0xD3, 0xEE};
    const QColor textoSobreDestaque{0x04, 0x20, 0x2B};
    const QColor azulMarca{0x2B, 0x7C, 0xE9};
    const QColor rosaMarca{0xEC, 0x1F, 0x9B};
    const QColor erro{0xFF, 0x3B, 0x5C};
    const QColor preenchimentoAtivo{0x0C, 0x3A, 0x47};
    // Debian names the display face "Bebas Neue".
    const QString fonteCorpo = QStringLiteral("Inter");
    const QString fonteTitulos = QStringLiteral("Bebas Neue");

    bool compacto() const;
    static bool movimentoReduzido();
    static int primario() { return 0; }
    static int secundario() { return 1; }
    static int ativo() { return 2; }

    Q_INVOKABLE static bool usarLayoutCompacto(double largura);
    Q_INVOKABLE static double margemHorizontalPagina(bool compacto);
    Q_INVOKABLE static double calcularMargemTopo(bool compacto, bool saltarCabecalho = false,
                                                 double insetTopo = 0);
    Q_INVOKABLE static double calcularMargemFundo(bool compacto, double insetFundo = 0);
    // {esquerda, direita, topo, fundo}
    Q_INVOKABLE static QVariantMap calcularMargensPagina(bool compacto, bool saltarCabecalho = false,
                                                         double insetTopo = 0, double insetFundo = 0);
    Q_INVOKABLE static QVariant escolherPorClasseEcra(bool compacto, const QVariant &valorCompacto,
                                                      const QVariant &valorLargo);
    // The same choice for sizes.
    Q_INVOKABLE static double escolherValorPorEcra(bool compacto, double valorCompacto, double valorLargo) {
        return compacto ? valorCompacto : valorLargo;
    }
    // Colours of a button style: {conteudo, borda, preenchimento}.
    Q_INVOKABLE static QVariantMap aspetoBotao(int estilo, bool pilula);
    Q_INVOKABLE static QString textoEstiloBotao(int estilo);
};

} // namespace zuna
