// The root of the interface: global keys and TV scaling around the pages.
// The root state fills it as its screens arrive. Until the browsing shell
// exists, the catalogue's load views stand here: the loading splash while a
// load has nothing to show, the demo chip while the demo catalogue is on
// screen, the start-up bar along the bottom and the refinement banner above all.
import QtQuick
import Zuna

AtalhosTeclado {
    id: raiz

    EscalaTv {
        anchors.fill: parent

        FundoEcra {
            anchors.fill: parent
            barraProgresso: Component {
                BarraProgressoCatalogo {
                    valor: EscopoApp.catalogo ? EscopoApp.catalogo.progressoArranque : undefined
                }
            }
        }

        LogotipoTexto {
            anchors.centerIn: parent
            visible: !ecraCarregamento.visible
        }

        EcraCarregamentoCatalogo {
            id: ecraCarregamento
            objectName: "ecraCarregamento"
            anchors.fill: parent
            catalogo: EscopoApp.catalogo
            visible: ecraCarregamento.vista.substituiSeparador
        }

        ChipModoDemo {
            objectName: "chipModoDemo"
            catalogo: EscopoApp.catalogo
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: margemFundo
        }

        AvisoAfinacao {
            anchors.fill: parent
            catalogo: EscopoApp.catalogo
        }
    }
}
