// FundoPainelControlos: the dark gradient behind the controls' top bar (darkest
// at the top) or bottom panel (darkest at the bottom); it takes no input.
//   emBaixo: the bottom panel's gradient.
import QtQuick

Rectangle {
    property bool emBaixo: false

    gradient: Gradient {
        GradientStop { position: 0.0; color: emBaixo ? Qt.rgba(0, 0, 0, 0) : Qt.rgba(0, 0, 0, 0.78) }
        GradientStop { position: 1.0; color: emBaixo ? Qt.rgba(0, 0, 0, 0.82) : Qt.rgba(0, 0, 0, 0) }
    }
}
