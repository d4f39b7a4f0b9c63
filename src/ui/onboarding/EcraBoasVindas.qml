// EcraBoasVindas (/boas-vindas): the first screen of a new installation: the
// product in one page and the start button, which leads to the linking screen.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property bool compacto: Tema.compacto
    property var textos: Localizacoes.mensagens

    EstadoEcraBoasVindas {
        id: estado
        escopo: EscopoApp
    }

    FundoEcra {
        anchors.fill: parent
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentHeight: Math.max(height, coluna.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: coluna
            objectName: "colunaBoasVindas"
            readonly property real margem: Tema.margemHorizontalPagina(ecra.compacto)
            width: Math.min(ecra.compacto ? 480 : 1040, rolagem.width - 2 * margem)
            x: (rolagem.width - width) / 2
            y: Math.max(32, (rolagem.contentHeight - implicitHeight) / 2)
            spacing: ecra.compacto ? 20 : 28

            TituloDestaque {
                objectName: "tituloBoasVindas"
                width: parent.width
                textos: ecra.textos
                texto: ecra.textos.texto("bemVindoA")
                font.pixelSize: ecra.compacto ? 30 : 56
            }

            Texto {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: ecra.textos.texto("algumasCoisasImportantesAntesDe")
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: ecra.compacto ? 15 : 18
                wrapMode: Text.Wrap
            }

            Grid {
                id: cartoes
                objectName: "cartoesVantagem"
                width: parent.width
                columns: ecra.compacto ? 1 : 3
                spacing: 16
                readonly property real larguraCartao: ecra.compacto ? width : (width - 2 * spacing) / 3
                // Wide: all three as tall as the tallest.
                readonly property real alturaCartao: Math.max(v1.implicitHeight, v2.implicitHeight, v3.implicitHeight)

                CartaoVantagem {
                    id: v1
                    width: cartoes.larguraCartao
                    height: ecra.compacto ? implicitHeight : cartoes.alturaCartao
                    compacto: ecra.compacto
                    icone: "play_arrow"
                    corInicio: Tema.azulMarca
                    corFim: Tema.rosaMarca
                    titulo: ecra.textos.texto("aZunaEApenasUmPlayer")
                    texto: ecra.textos.texto("semCanaisFilmesOuSeriesIncluidos")
                }
                CartaoVantagem {
                    id: v2
                    width: cartoes.larguraCartao
                    height: ecra.compacto ? implicitHeight : cartoes.alturaCartao
                    compacto: ecra.compacto
                    icone: "person"
                    corInicio: Tema.destaque
                    corFim: Tema.azulMarca
                    titulo: ecra.textos.texto("perfis")
                    texto: ecra.textos.texto("cadaPerfilGuardaOSeuProgresso")
                }
                CartaoVantagem {
                    id: v3
                    width: cartoes.larguraCartao
                    height: ecra.compacto ? implicitHeight : cartoes.alturaCartao
                    compacto: ecra.compacto
                    icone: "sync"
                    corInicio: Tema.destaque
                    corFim: "#1D5FD0"
                    titulo: ecra.textos.texto("tudoSincronizado")
                    texto: ecra.textos.texto("conecteOsSeusDispositivosASuaConta")
                }
            }

            Botao {
                objectName: "botaoIniciar"
                anchors.horizontalCenter: parent.horizontalCenter
                rotulo: ecra.textos.texto("ligarAMinhaLista")
                estilo: Tema.primario
                pilula: true
                autoFoco: true
                no: estado.noIniciar
                aoAtivar: () => estado.iniciar()
            }
        }
    }
}
