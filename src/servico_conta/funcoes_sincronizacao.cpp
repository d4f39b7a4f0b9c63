// Cloud sync: for each account, profile and section the service keeps the copy
// with the latest update time, and answers every pass with all of the
// account's sections; beside it, which profile each device shows, for a short
// while after the device last said so.
#include "core/id_perfil.h"
#include "servico_conta/aparelhos_conta.h"
#include "servico_conta/base_dados_conta.h"
#include "net/escritor_json.h"
#include "servico_conta/funcoes_conta.h"
#include "servico_conta/leitor_pedido.h"

#include <QRegularExpression>

namespace zuna::conta {

namespace {

constexpr const char *sqlGuardar =
    "INSERT INTO itens_sincronizacao (conta_id, perfil_id, sufixo, conteudo, atualizado_em) VALUES (?, ?, ?, ?, ?) "
    "ON CONFLICT (conta_id, perfil_id, sufixo) DO UPDATE SET conteudo = excluded.conteudo, "
    "atualizado_em = excluded.atualizado_em WHERE excluded.atualizado_em > itens_sincronizacao.atualizado_em";
constexpr const char *sqlItens = "SELECT perfil_id, sufixo, conteudo, atualizado_em FROM itens_sincronizacao "
                                 "WHERE conta_id = ? ORDER BY perfil_id, sufixo";
constexpr const char *sqlContarItens = "SELECT COUNT(*) FROM itens_sincronizacao WHERE conta_id = ?";
constexpr const char *sqlExisteItem =
    "SELECT 1 FROM itens_sincronizacao WHERE conta_id = ? AND perfil_id = ? AND sufixo = ?";
constexpr const char *sqlPresenca = "UPDATE aparelhos SET perfil_em_uso = ?, presenca_em = ? WHERE id_resumo = ?";
constexpr const char *sqlPresencas =
    "SELECT perfil_em_uso, nome, classe, modelo FROM aparelhos WHERE conta_id = ? AND id_resumo <> ? "
    "AND perfil_em_uso IS NOT NULL AND presenca_em > ? ORDER BY ligado_em";

const QString perfilDaConta = QStringLiteral("_conta");

struct Item {
    QString perfil;
    QString sufixo;
    QString conteudo;
    qint64 atualizadoEm = 0;
};

// Checked whole before anything is written: one bad item refuses the pass.
QList<Item> lerItens(const Json &lista, qsizetype maximoConteudo) {
    static const QRegularExpression formaSufixo(QStringLiteral("^[A-Za-z_]{1,40}$"));
    if (lista.size() > 64) {
        throw campoInvalido(QStringLiteral("itens"));
    }
    QList<Item> itens;
    itens.reserve(static_cast<qsizetype>(lista.size()));
    for (std::size_t n = 0; n < lista.size(); ++n) {
        if (!lista[n].is_object()) {
            throw campoInvalido(QStringLiteral("itens[%1]").arg(n));
        }
        const LeitorCampos l(lista[n], "itens", n);
        Item item;
        item.perfil = l.texto("perfil_id", 64);
        if (item.perfil != perfilDaConta && !idPerfilValido(item.perfil)) {
            throw l.erro("perfil_id");
        }
        item.sufixo = l.texto("sufixo", 40);
        if (!formaSufixo.match(item.sufixo).hasMatch()) {
            throw l.erro("sufixo");
        }
        auto conteudo = l.textoOpcional("conteudo", maximoConteudo);
        if (!conteudo) {
            throw l.erro("conteudo");
        }
        item.conteudo = std::move(*conteudo);
        const auto quando = lerInstante(l.texto("atualizado_em", 40));
        if (!quando) {
            throw l.erro("atualizado_em");
        }
        item.atualizadoEm = *quando;
        itens.append(std::move(item));
    }
    return itens;
}

std::optional<QString> lerPerfilEmUso(const LeitorCampos &l) {
    const auto perfil = l.textoOpcional("perfil_em_uso", 64);
    if (perfil && !idPerfilValido(*perfil)) {
        throw campoInvalido(QStringLiteral("perfil_em_uso"));
    }
    return perfil;
}

// The other devices of the account that showed a profile lately, as the
// reply's `perfis_em_uso`.
void escreverPerfisEmUso(EscritorJson &j, ContextoConta &c, const QString &conta, const QString &aparelho) {
    Instrucao &i = c.bd.instrucao(sqlPresencas)
                       .executar({conta, aparelho, inteiro64(c.agoraMs() - c.limites.presencaMs)});
    j.abrirLista();
    while (i.proxima()) {
        AparelhoConta outro;
        outro.nome = i.textoOuNada(1);
        outro.classe = i.textoOuNada(2);
        outro.modelo = i.textoOuNada(3);
        j.abrirObjeto();
        j.chave("perfil_id");
        j.texto(i.texto(0));
        j.chave("aparelho");
        j.texto(rotuloAparelho(outro));
        j.fecharObjeto();
    }
    j.fecharLista();
    i.terminar();
}

} // namespace

RespostaFuncao sincronizarNuvem(ContextoConta &c, const EntradaFuncao &e) {
    const LeitorCampos l(e.corpo);
    const AparelhoConta aparelho = exigirAparelho(c, l.texto("device_id", maximoIdAparelho));
    const QString conta = exigirConta(aparelho);
    const auto perfil = lerPerfilEmUso(l);
    const bool soPresenca = l.booleano("so_presenca", false);
    const QList<Item> itens = soPresenca ? QList<Item>() : lerItens(l.lista("itens"), c.limites.maximoConteudo);

    c.bd.instrucao(sqlPresenca)
        .executar({textoOuNulo(perfil), inteiro64(c.agoraMs()), aparelho.idResumo});
    if (soPresenca) {
        std::string texto;
        texto.reserve(256);
        EscritorJson j(texto);
        j.abrirObjeto();
        j.chave("perfis_em_uso");
        escreverPerfisEmUso(j, c, conta, aparelho.idResumo);
        j.fecharObjeto();
        return {200, {}, QByteArray::fromStdString(texto)};
    }

    Instrucao &contar = c.bd.instrucao(sqlContarItens).executar({conta});
    qint64 guardados = contar.proxima() ? contar.inteiro(0) : 0;
    contar.terminar();
    for (const Item &item : itens) {
        if (guardados >= c.limites.maximoItensConta) {
            // Full: sections already kept still take newer copies, new ones are refused.
            Instrucao &existe = c.bd.instrucao(sqlExisteItem).executar({conta, item.perfil, item.sufixo});
            const bool ha = existe.proxima();
            existe.terminar();
            if (!ha) {
                throw ErroFuncao(409, QStringLiteral("limite_itens"));
            }
        }
        Instrucao &guardar = c.bd.instrucao(sqlGuardar).executar(
            {conta, item.perfil, item.sufixo, item.conteudo, inteiro64(item.atualizadoEm)});
        (void)guardar;
        if (guardados < c.limites.maximoItensConta) {
            // An upper bound: a section updated counts as if it were new, so
            // the exact check above runs once the account nears the limit.
            ++guardados;
        }
    }

    // Every section of the account goes back on every pass: written as text
    // as the rows come, not built as a document first.
    Instrucao &i = c.bd.instrucao(sqlItens).executar({conta});
    std::string texto;
    texto.reserve(16 * 1024);
    EscritorJson j(texto);
    j.abrirObjeto();
    j.chave("itens");
    j.abrirLista();
    while (i.proxima()) {
        j.abrirObjeto();
        j.chave("perfil_id");
        j.texto(i.texto(0));
        j.chave("sufixo");
        j.texto(i.texto(1));
        j.chave("conteudo");
        j.texto(i.texto(2));
        j.chave("atualizado_em");
        j.texto(instanteIso(i.inteiro(3)));
        j.fecharObjeto();
    }
    j.fecharLista();
    i.terminar();
    j.chave("perfis_em_uso");
    escreverPerfisEmUso(j, c, conta, aparelho.idResumo);
    j.fecharObjeto();
    return {200, {}, QByteArray::fromStdString(texto)};
}

} // namespace zuna::conta
