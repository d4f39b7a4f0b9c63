// PaginaGrupoDefinicoes: the page of one settings section at /definicoes/<key>
// (its own route: standalone, centred). A key no section has shows the
// no-route page.
//   chaveGrupo: the section key from the route ("perfis").
import QtQuick
import Zuna

FocusScope {
    id: raiz

    required property string chaveGrupo
    readonly property string endereco: SeccoesDefinicoes.endereco(chaveGrupo)

    Loader {
        objectName: "paginaSeccao"
        anchors.fill: parent
        focus: true
        Component.onCompleted: {
            if (raiz.endereco.length > 0)
                setSource(raiz.endereco, {})
            else
                setSource("qrc:/Zuna/PaginaErroRota.qml", {localizacao: "/definicoes/" + raiz.chaveGrupo})
        }
    }
}
