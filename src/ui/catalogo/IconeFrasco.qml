// IconeFrasco: a laboratory flask outline in the accent colour, the demo mode's mark.
import QtQuick
import Zuna

Canvas {
    id: raiz

    implicitWidth: 20
    implicitHeight: 20
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const g = getContext("2d");
        g.reset();
        g.scale(width / 20, height / 20);
        g.strokeStyle = Tema.destaque;
        g.lineWidth = 1.8;
        g.lineCap = "round";
        g.lineJoin = "round";
        g.beginPath();
        g.moveTo(7.5, 2.5);
        g.lineTo(12.5, 2.5);
        g.moveTo(8.5, 2.5);
        g.lineTo(8.5, 8);
        g.lineTo(3.5, 16.2);
        g.quadraticCurveTo(3.0, 17.8, 4.6, 17.8);
        g.lineTo(15.4, 17.8);
        g.quadraticCurveTo(17.0, 17.8, 16.5, 16.2);
        g.lineTo(11.5, 8);
        g.lineTo(11.5, 2.5);
        g.moveTo(5.6, 12.6);
        g.lineTo(14.4, 12.6);
        g.stroke();
    }
}
