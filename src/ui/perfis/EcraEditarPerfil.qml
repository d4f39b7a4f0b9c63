// EcraEditarPerfil: the profile editor at /perfis/novo and /perfis/editar/:id:
// the preview avatar and name, the name field, the type, for kids the age
// limit and unrated titles, then Create/Save and Cancel, and Delete when
// editing. Nothing is written before the primary button. The decisions are
// EstadoEcraEditarPerfil's.
//   idPerfil: the route's id (null for a new profile).
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property var idPerfil
    readonly property Roteador roteador: EscopoApp.roteador
    readonly property EstadoEcraEditarPerfil estado: estadoEditor

    EstadoEcraEditarPerfil {
        id: estadoEditor
        escopo: EscopoApp
        idPerfil: ecra.idPerfil
        onAbrirDialogoAvatar: (idAtual, perfil) => dialogoAvatar.abrirPara(perfil, idAtual)
        onMostrarAviso: (texto) => aviso.mostrar(texto)
    }
    Component.onCompleted: estadoEditor.iniciarCampos()

    FundoEcra {
        anchors.fill: parent
    }

    MolduraEcra {
        anchors.fill: parent
        color: "transparent"
        titulo: estadoEditor.titulo
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => estadoEditor.cancelar()

        ContentorPagina {
            id: pagina
            objectName: "paginaEditor"
            anchors.fill: parent
            autoFoco: true

            Column {
                objectName: "cabecalhoEditor"
                spacing: 0

                AvatarEditavel {
                    id: avatar
                    width: parent.width
                    perfil: estadoEditor.perfilPrevisto
                    idAvatar: estadoEditor.idAvatar
                    aoAtivar: () => estadoEditor.mudarAvatar()
                }
                Item { width: 1; height: 14 - 6 }
                Texto {
                    objectName: "nomePrevisto"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: estadoEditor.nomePrevisto
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Item { width: 1; height: 4 }
                Texto {
                    objectName: "linhaTipo"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: estadoEditor.linhaTipo
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 13
                }
            }

            CabecalhoSeccao {
                texto: Localizacoes.mensagens.texto("nome")
            }

            CampoTexto {
                id: campoNome
                objectName: "campoNome"
                texto: estadoEditor.textoNome
                rotulo: Localizacoes.mensagens.texto("nomeDoPerfil")
                erro: estadoEditor.erroNome
                aoMudar: (texto) => estadoEditor.mudarNome(texto)
            }

            CabecalhoSeccao {
                texto: Localizacoes.mensagens.texto("tipo")
            }

            ControloSegmentado {
                objectName: "controloTipo"
                titulo: Localizacoes.mensagens.texto("quemE")
                subtitulo: estadoEditor.descricaoTipo
                opcoes: estadoEditor.opcoesTipo
                selecionado: estadoEditor.tipo
                aoMudar: (valor) => estadoEditor.mudarTipo(valor)
            }

            ControloSegmentado {
                objectName: "controloIdade"
                visible: estadoEditor.mostrarIdade
                titulo: Localizacoes.mensagens.texto("idadeMaxima")
                subtitulo: Localizacoes.mensagens.texto("escondeOQueEstiverAcimaDesta")
                opcoes: estadoEditor.opcoesIdade
                selecionado: estadoEditor.idadeKids
                aoMudar: (valor) => estadoEditor.mudarIdade(valor)
            }

            LinhaInterruptor {
                objectName: "interruptorSemClassificacao"
                visible: estadoEditor.mostrarIdade
                titulo: Localizacoes.mensagens.texto("titulosSemClassificacao")
                subtitulo: estadoEditor.textoInterruptor
                valor: estadoEditor.permitirSemClassificacao
                aoMudar: (valor) => estadoEditor.mudarPermitirSemClassificacao(valor)
            }

            Item { width: 1; height: 8 }

            LinhaBotoes {
                objectName: "botoesEditor"
                botoes: [
                    {rotulo: estadoEditor.rotuloGuardar, icone: "check", estilo: Tema.primario,
                     acao: () => { if (!estadoEditor.guardar()) campoNome.campo.forceActiveFocus() }},
                    {rotulo: Localizacoes.mensagens.texto("cancelar"), estilo: Tema.secundario,
                     acao: () => estadoEditor.cancelar()}
                ]
            }

            LinhaAcao {
                objectName: "linhaEliminar"
                visible: estadoEditor.mostrarEliminar
                destrutiva: true
                icone: "delete"
                titulo: Localizacoes.mensagens.texto("eliminarPerfil")
                acao: () => estadoEditor.eliminar()
            }
        }
    }

    DialogoAvatar {
        id: dialogoAvatar
        objectName: "dialogoAvatar"
        onEscolhido: (id) => estadoEditor.avatarEscolhido(id)
        // Chosen or dismissed, the focus comes back to the avatar that opened it.
        onClosed: if (ecra.visible) avatar.alvo.forceActiveFocus()
    }

    AvisoTemporario {
        id: aviso
        objectName: "avisoEditor"
        duracao: estadoEditor.duracaoAvisoMs
    }
}
