// EscalaTv: on a `tv` device lays its children out as for a screen 720 high and
// scales them up (or down) to fill the view; elsewhere it changes nothing.
//   classeAparelho: defaults to this device's class.
import QtQuick
import Zuna

Item {
    id: raiz

    property string classeAparelho: Foco.classeAparelho
    readonly property real escala: Foco.escalaTv(classeAparelho, height)
    default property alias filho: interior.data

    clip: escala !== 1

    Item {
        id: interior
        objectName: "interiorEscalaTv"
        width: raiz.width / raiz.escala
        height: raiz.height / raiz.escala
        transform: Scale { xScale: raiz.escala; yScale: raiz.escala }
    }
}
