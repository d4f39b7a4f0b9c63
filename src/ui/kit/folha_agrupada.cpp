#include "ui/kit/folha_agrupada.h"

#include "catalogue/controlador_catalogo.h"
#include "l10n/app_localizations.h"
#include "ui/kit/modais.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zuna {

namespace {
bool noAr(const ProgramaGuia &p, qint64 agoraMs) { return p.inicioMs <= agoraMs && (!p.fimMs || *p.fimMs > agoraMs); }
} // namespace

QList<GrupoFolha> gruposEpisodios(const TemporadasSerie &temporadas, const ProgressoEpisodios &progresso,
                                  const std::optional<QString> &emReproducao, const QString &idSerie) {
    QList<GrupoFolha> grupos;
    grupos.reserve(temporadas.temporadas.size());
    for (const Temporada &t : temporadas.temporadas) {
        GrupoFolha g;
        g.titulo = QStringLiteral("T") + QString::number(t.numero);
        g.itens.reserve(t.episodios.size());
        for (const Episodio &e : t.episodios) {
            ItemFolha i;
            i.valor = e.chave;
            i.titulo = e.titulo;
            if (!e.sinopse.isEmpty()) {
                i.agora = e.sinopse;
            }
            i.numero = QStringLiteral("E") + QString::number(e.numero);
            i.emReproducao = emReproducao && *emReproducao == e.chave;
            // Every row of an episode sheet is a thumbnail row, with a picture or without.
            i.miniatura = e.imagem.value_or(QString());
            i.progresso = progresso.fracao ? progresso.fracao(e.chave) : 0.0;
            i.visto = progresso.visto && progresso.visto(e.chave);
            i.idTitulo = idSerie;
            g.itens.append(std::move(i));
        }
        grupos.append(std::move(g));
    }
    return grupos;
}

OpcoesFolhaAgrupada opcoesEpisodios(const QString &rotuloTemporadas, ControladorCatalogo *catalogo) {
    OpcoesFolhaAgrupada o;
    o.ladoEsquerdo = false;
    o.comGuia = false;
    o.rotuloGrupos = rotuloTemporadas;
    o.catalogo = catalogo;
    return o;
}

QCoro::Task<std::optional<QVariant>> mostrarFolhaEpisodios(QList<GrupoFolha> grupos, QVariant inicial,
                                                           QString nomeSerie, const AppLocalizations &textos,
                                                           ControladorCatalogo *catalogo,
                                                           std::optional<ClasseAparelho> classe) {
    // Not a coroutine: the texts are read now, the sheet gets values.
    OpcoesFolhaAgrupada opcoes = opcoesEpisodios(textos.temporadas(), catalogo);
    opcoes.classe = classe;
    return mostrarFolhaAgrupada(std::move(grupos), std::move(inicial), std::move(nomeSerie), textos.episodios(),
                                std::move(opcoes));
}

int larguraColunaNumero(const QList<GrupoFolha> &grupos, bool muitoEstreito) {
    qint64 total = 0;
    for (const GrupoFolha &g : grupos) {
        total += g.itens.size();
    }
    const int digitos = static_cast<int>(QString::number(total).size());
    return digitos * (muitoEstreito ? 8 : 9) + 12;
}

qint64 diasDesdeHoje(const QDateTime &inicio, const QDateTime &agora) {
    const QDate dia = inicio.toLocalTime().date();
    const QDate hoje = agora.toLocalTime().date();
    const qint64 ms = QDateTime(dia, QTime(0, 0)).toMSecsSinceEpoch() - QDateTime(hoje, QTime(0, 0)).toMSecsSinceEpoch();
    // Whole days, the remainder dropped (a day with a clock change is still one day).
    return ms / 86'400'000;
}

EstadoFolhaAgrupada::EstadoFolhaAgrupada(QList<GrupoFolha> grupos, QVariant valorAtual, QString subtitulo,
                                         QString titulo, OpcoesFolhaAgrupada opcoes, QObject *parent)
    : QObject(parent), grupos_(std::move(grupos)), valorAtual_(std::move(valorAtual)),
      subtitulo_(std::move(subtitulo)), titulo_(std::move(titulo)), opcoes_(std::move(opcoes)) {
    // The group that holds the current value, else the first that is not a heading, else 0.
    int inicial = -1;
    if (valorAtual_.isValid()) {
        for (int g = 0; g < grupos_.size() && inicial < 0; ++g) {
            for (const ItemFolha &i : grupos_[g].itens) {
                if (i.valor == valorAtual_) {
                    inicial = g;
                    break;
                }
            }
        }
    }
    for (int g = 0; g < grupos_.size() && inicial < 0; ++g) {
        if (!grupos_[g].cabecalho) {
            inicial = g;
        }
    }
    grupoAtual_ = std::max(0, inicial);
    grupoComFoco_ = 0;
    if (grupoAtual_ < grupos_.size()) {
        const auto &itens = grupos_[grupoAtual_].itens;
        for (int i = 0; i < itens.size(); ++i) {
            if (itens[i].valor == valorAtual_) {
                itemAtual_ = i;
                break;
            }
        }
        // The heading above the current group opens, so the group shows in the group column.
        if (!grupos_[grupoAtual_].cabecalho) {
            for (int g = grupoAtual_ - 1; g >= 0; --g) {
                if (grupos_[g].cabecalho) {
                    expandidos_.insert(g);
                    break;
                }
            }
        }
        // Nothing to position in an empty group: the list shows at once.
        itensProntos_ = itens.isEmpty();
    }
    indiceInicialItem_ = itemAtual_;
    const ClasseAparelho classe = opcoes_.classe.value_or(factosAparelho().classe);
    toque_ = classe == ClasseAparelho::telemovel || classe == ClasseAparelho::tablet;
    compacto_ = usarLayoutCompacto(classe, std::nullopt);
    priorizarTitulosMostrados();
}

void EstadoFolhaAgrupada::priorizarTitulosMostrados() const {
    if (!opcoes_.catalogo || grupoAtual_ >= grupos_.size()) {
        return;
    }
    QSet<QString> pedidos;
    for (const ItemFolha &i : grupos_[grupoAtual_].itens) {
        if (i.idTitulo && !pedidos.contains(*i.idTitulo)) {
            pedidos.insert(*i.idTitulo);
            opcoes_.catalogo->priorizarAfinacao(*i.idTitulo);
        }
    }
}

bool EstadoFolhaAgrupada::comMiniaturas() const {
    for (const GrupoFolha &g : grupos_) {
        for (const ItemFolha &i : g.itens) {
            if (i.miniatura) {
                return true;
            }
        }
    }
    return false;
}

QString EstadoFolhaAgrupada::cabecalhoAtual() const {
    if (variosGrupos() && grupoAtual_ < grupos_.size()) {
        return grupos_[grupoAtual_].titulo;
    }
    return titulo_;
}

void EstadoFolhaAgrupada::definirItensProntos(bool v) {
    if (v != itensProntos_) {
        itensProntos_ = v;
        Q_EMIT mudou();
    }
    // The list stands on the entry of the opening: phones and tablets open onto the group column.
    if (v && !aberturaFeita_) {
        aberturaFeita_ = true;
        if (toque_ && variosGrupos()) {
            abrirGrupos();
        }
    }
}

void EstadoFolhaAgrupada::definirGruposProntos(bool v) {
    if (v != gruposProntos_) {
        gruposProntos_ = v;
        Q_EMIT mudou();
    }
}

void EstadoFolhaAgrupada::definirGuiaPronta(bool v) {
    if (v != guiaPronta_) {
        guiaPronta_ = v;
        Q_EMIT mudou();
    }
}

QList<int> EstadoFolhaAgrupada::gruposVisiveis() const {
    QList<int> visiveis;
    bool houveCabecalho = false;
    bool cabecalhoAberto = false;
    for (int g = 0; g < grupos_.size(); ++g) {
        if (grupos_[g].cabecalho) {
            visiveis.append(g);
            houveCabecalho = true;
            cabecalhoAberto = expandidos_.contains(g);
        } else if (!houveCabecalho || cabecalhoAberto) {
            visiveis.append(g);
        }
    }
    return visiveis;
}

QVariantList EstadoFolhaAgrupada::gruposVisiveisQml() const {
    if (cacheGrupos_) {
        return *cacheGrupos_;
    }
    QVariantList lista;
    for (int g : gruposVisiveis()) {
        const GrupoFolha &grupo = grupos_[g];
        lista.append(QVariantMap{{QStringLiteral("indice"), g},
                                 {QStringLiteral("titulo"), grupo.titulo},
                                 {QStringLiteral("atual"), g == grupoAtual_},
                                 {QStringLiteral("cabecalho"), grupo.cabecalho},
                                 {QStringLiteral("subgrupo"), grupo.subgrupo},
                                 {QStringLiteral("expandido"), expandidos_.contains(g)}});
    }
    cacheGrupos_ = lista;
    return lista;
}

QVariantList EstadoFolhaAgrupada::itensQml() const {
    if (cacheItens_) {
        return *cacheItens_;
    }
    QVariantList lista;
    if (grupoAtual_ >= grupos_.size()) {
        return lista;
    }
    for (const ItemFolha &i : grupos_[grupoAtual_].itens) {
        lista.append(QVariantMap{{QStringLiteral("titulo"), i.titulo},
                                 {QStringLiteral("agora"), i.agora.value_or(QString())},
                                 {QStringLiteral("aSeguir"), i.aSeguir.value_or(QString())},
                                 {QStringLiteral("numero"), i.numero},
                                 {QStringLiteral("emReproducao"), i.emReproducao},
                                 {QStringLiteral("miniatura"), i.miniatura.value_or(QString())},
                                 {QStringLiteral("comMiniatura"), i.miniatura.has_value()},
                                 {QStringLiteral("progresso"), i.progresso},
                                 {QStringLiteral("visto"), i.visto},
                                 {QStringLiteral("favorito"), i.favorito},
                                 {QStringLiteral("selecionado"), valorAtual_.isValid() && i.valor == valorAtual_}});
    }
    cacheItens_ = lista;
    return lista;
}

QList<ProgramaGuia> EstadoFolhaAgrupada::programasItemAtual() const {
    if (grupoAtual_ >= grupos_.size() || itemAtual_ < 0 || itemAtual_ >= grupos_[grupoAtual_].itens.size() ||
        !opcoes_.guiaDoItem) {
        return {};
    }
    return opcoes_.guiaDoItem(grupos_[grupoAtual_].itens[itemAtual_].valor);
}

QVariantList EstadoFolhaAgrupada::programasQml() const {
    QVariantList lista;
    if (!guiaAberta_) {
        return lista;
    }
    const QList<ProgramaGuia> programas = programasItemAtual();
    const QDateTime agora = this->agora();
    const qint64 agoraMs = agora.toMSecsSinceEpoch();
    QLocale local;
    // The locale's short time of day, without seconds (some locales' short form has them).
    QString formatoHora = local.timeFormat(QLocale::ShortFormat);
    formatoHora.remove(QStringLiteral(":ss"));
    for (int i = 0; i < programas.size(); ++i) {
        const ProgramaGuia &p = programas[i];
        const QDateTime inicio = p.inicio().toLocalTime();
        const bool diaNovo = i == 0 || programas[i - 1].inicio().toLocalTime().date() != inicio.date();
        const qint64 dias = diasDesdeHoje(inicio, agora);
        lista.append(QVariantMap{{QStringLiteral("titulo"), p.titulo},
                                 {QStringLiteral("agora"), noAr(p, agoraMs)},
                                 {QStringLiteral("diaNovo"), diaNovo},
                                 // 0 today, 1 tomorrow, else the date itself ("" when no heading).
                                 {QStringLiteral("dias"), dias},
                                 {QStringLiteral("data"), local.toString(inicio.date(), QLocale::ShortFormat)},
                                 {QStringLiteral("hora"), local.toString(inicio.time(), formatoHora)}});
    }
    return lista;
}

QString EstadoFolhaAgrupada::tituloItemAtual() const {
    if (grupoAtual_ >= grupos_.size() || itemAtual_ < 0 || itemAtual_ >= grupos_[grupoAtual_].itens.size()) {
        return {};
    }
    return grupos_[grupoAtual_].itens[itemAtual_].titulo;
}

QString EstadoFolhaAgrupada::agoraItemAtual() const {
    if (grupoAtual_ >= grupos_.size() || itemAtual_ < 0 || itemAtual_ >= grupos_[grupoAtual_].itens.size()) {
        return {};
    }
    return grupos_[grupoAtual_].itens[itemAtual_].agora.value_or(QString());
}

QString EstadoFolhaAgrupada::aSeguirItemAtual() const {
    if (grupoAtual_ >= grupos_.size() || itemAtual_ < 0 || itemAtual_ >= grupos_[grupoAtual_].itens.size()) {
        return {};
    }
    return grupos_[grupoAtual_].itens[itemAtual_].aSeguir.value_or(QString());
}

double EstadoFolhaAgrupada::larguraPainel(double larguraEcra, bool muitoEstreito) const {
    const bool colunas = variosGrupos();
    const bool grupos = colunas && gruposAbertos_;
    const bool guia = colunas && guiaAberta_;
    double largura = comMiniaturas() ? (muitoEstreito ? 440 : 560)
                     : (grupos || guia) ? (muitoEstreito ? 300 : 340)
                                        : (muitoEstreito ? 400 : 460);
    const double espaco = muitoEstreito ? 10 : 14;
    if (grupos) {
        largura += (muitoEstreito ? 172 : 232) + espaco;
    } else if (guia) {
        largura += (muitoEstreito ? 190 : 250) + espaco;
    }
    return std::min(largura, larguraEcra * 0.92);
}

int EstadoFolhaAgrupada::linhaGrupoAtual() const {
    const int linha = static_cast<int>(gruposVisiveis().indexOf(grupoAtual_));
    return std::max(0, linha);
}

void EstadoFolhaAgrupada::abrirGrupos() {
    gruposAbertos_ = true;
    guiaAberta_ = false;
    focoNoGuia_ = false;
    grupoComFoco_ = grupoAtual_;
    gruposProntos_ = false;
    Q_EMIT mudou();
    Q_EMIT irParaGrupo(linhaGrupoAtual());
}

void EstadoFolhaAgrupada::selecionarGrupo(int indice) {
    if (indice < 0 || indice >= grupos_.size()) {
        return;
    }
    if (grupos_[indice].cabecalho) {
        if (expandidos_.contains(indice)) {
            expandidos_.remove(indice);
        } else {
            expandidos_.insert(indice);
        }
        cacheGrupos_.reset();
        Q_EMIT mudou();
        return;
    }
    grupoAtual_ = indice;
    if (!toque_) {
        gruposAbertos_ = false;
    }
    cacheItens_.reset();
    cacheGrupos_.reset();
    priorizarTitulosMostrados();
    // The list of the new group shows at once: there may be nothing in it to
    // position, and its first row takes the focus next.
    itensProntos_ = true;
    Q_EMIT mudou();
    Q_EMIT irParaPrimeiroItem();
}

void EstadoFolhaAgrupada::abrirGuia() {
    if (!opcoes_.comGuia || !variosGrupos()) {
        return;
    }
    if (guiaAberta_) {
        focarGuia();
        return;
    }
    guiaAberta_ = true;
    if (toque_) {
        gruposAbertos_ = false;
    }
    Q_EMIT mudou();
}

int EstadoFolhaAgrupada::focarGuia() {
    const QList<ProgramaGuia> programas = programasItemAtual();
    if (programas.isEmpty()) {
        return -1;
    }
    const qint64 agoraMs = agora().toMSecsSinceEpoch();
    int alvo = static_cast<int>(programas.size()) - 1;
    for (int i = 0; i < programas.size(); ++i) {
        if (!programas[i].fimMs || *programas[i].fimMs > agoraMs) {
            alvo = i;
            break;
        }
    }
    focoNoGuia_ = true;
    guiaPronta_ = false;
    Q_EMIT mudou();
    Q_EMIT irParaPrograma(alvo);
    return alvo;
}

void EstadoFolhaAgrupada::voltarDoGuia() {
    focoNoGuia_ = false;
    Q_EMIT mudou();
    Q_EMIT focarItens();
}

void EstadoFolhaAgrupada::fecharGuia() {
    guiaAberta_ = false;
    focoNoGuia_ = false;
    Q_EMIT mudou();
    // Phones and tablets go back to the group column, positioned on the current group.
    if (toque_ && variosGrupos()) {
        abrirGrupos();
    }
}

void EstadoFolhaAgrupada::premirLongo(int indice) {
    if (!toque_ || !opcoes_.comGuia) {
        return;
    }
    definirItemAtual(indice);
    abrirGuia();
}

QVariantList EstadoFolhaAgrupada::separadores() const {
    QVariantList lista;
    for (int g = 0; g < grupos_.size(); ++g) {
        if (!grupos_[g].cabecalho) {
            lista.append(QVariantMap{{QStringLiteral("indice"), g},
                                     {QStringLiteral("titulo"), grupos_[g].titulo},
                                     {QStringLiteral("selecionado"), g == grupoAtual_}});
        }
    }
    return lista;
}

void EstadoFolhaAgrupada::definirItemAtual(int indice) {
    if (indice != itemAtual_) {
        itemAtual_ = indice;
        Q_EMIT mudou();
    }
}

void EstadoFolhaAgrupada::escolher(int indiceItem) {
    if (grupoAtual_ < grupos_.size() && indiceItem >= 0 && indiceItem < grupos_[grupoAtual_].itens.size()) {
        concluir(grupos_[grupoAtual_].itens[indiceItem].valor);
    }
}

void EstadoFolhaAgrupada::dispensar() { concluir(std::nullopt); }

void EstadoFolhaAgrupada::concluir(std::optional<QVariant> resultado) {
    if (concluido_) {
        return;
    }
    concluido_ = true;
    resultado_ = std::move(resultado);
    Q_EMIT respondeu();
    Q_EMIT terminou();
}

QCoro::Task<std::optional<QVariant>> mostrarFolhaAgrupada(QList<GrupoFolha> grupos, QVariant valorAtual,
                                                          QString subtitulo, QString titulo,
                                                          OpcoesFolhaAgrupada opcoes) {
    if (grupos.isEmpty()) {
        co_return std::nullopt;
    }
    auto *estado = new EstadoFolhaAgrupada(std::move(grupos), std::move(valorAtual), std::move(subtitulo),
                                           std::move(titulo), std::move(opcoes));
    QPointer<PedidoModal> p = Modais::processo().mostrarFolhaAgrupada(estado);
    auto resposta = aguardarResposta(p);
    const std::optional<QVariant> escolha = co_await resposta;
    co_return escolha;
}

} // namespace zuna
