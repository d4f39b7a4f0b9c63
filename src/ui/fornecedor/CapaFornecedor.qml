// CapaFornecedor: the reseller's cover band, full width. Without a cover (or
// when it fails to load) a 52 px diagonal gradient; with one, the picture at
// 64:15 covering the band.
import QtQuick
import Zuna

Item {
    id: raiz

    property var cartao: ({})
    readonly property bool comCapa: cartao !== undefined && cartao.capa !== undefined && cartao.capa !== ""
    readonly property bool imagemFalhou: imagem.status === Image.Error

    implicitHeight: comCapa && !imagemFalhou ? width * 15 / 64 : 52
    height: implicitHeight
    clip: true

    GradienteCapa {
        anchors.fill: parent
        visible: !raiz.comCapa || raiz.imagemFalhou
    }

    Image {
        id: imagem
        anchors.fill: parent
        visible: raiz.comCapa && !raiz.imagemFalhou
        source: raiz.comCapa ? raiz.cartao.capa : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
}
