// PontoPulsante: a small accent dot that breathes (opacity 0.25 to 1 and back,
// 1.4 s each way) while it is visible; its size never changes. A hidden dot
// stops, so a banner kept hidden on the home screen does not keep the window
// drawing frames.
import QtQuick
import Zuna

Rectangle {
    width: 7
    height: 7
    radius: 3.5
    color: Tema.destaque

    SequentialAnimation on opacity {
        running: visible
        loops: Animation.Infinite
        NumberAnimation { from: 0.25; to: 1; duration: 1400; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        NumberAnimation { from: 1; to: 0.25; duration: 1400; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }
}
