// The root of the interface: global keys and TV scaling around the router's
// pages, with the catalogue's refinement banner and the application's short
// messages above every page and the option sheets, menus and dialogs above
// everything.
import QtQuick
import Zuna

AtalhosTeclado {
    id: raiz

    EscalaTv {
        anchors.fill: parent

        Item {
            anchors.fill: parent
            clip: true

            FundoEcra {
                anchors.fill: parent
                barraProgresso: Component {
                    BarraProgressoCatalogo {
                        valor: EscopoApp.catalogo ? EscopoApp.catalogo.progressoArranque : undefined
                    }
                }
            }

            VistaRoteador {
                objectName: "vistaRoteador"
                anchors.fill: parent
                focus: true
            }

            Loader {
                anchors.fill: parent
                source: EscopoApp.roteador.enderecoEcra("AvisoAfinacao")
            }

            CamadaAvisos {
                anchors.fill: parent
            }

            CamadaModais {
                anchors.fill: parent
            }
        }
    }
}
