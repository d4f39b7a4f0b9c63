/*
 * Turns the stored home sections into the editor's rows, and the remote's keys into changes of the
 * stored order. A move, a switch or a reset goes to the settings and leaves the rows alone; when
 * the settings notify, the base class calls the rebuild, which writes the whole list again from
 * what is stored. The page's own state is the id of the section in moving mode. Key handling
 * starts and ends that mode, and losing the focus, a request to leave the page or a rebuild can
 * end it too.
 */
#include "ui/settings/estado_ecra_seccoes_home.h"

#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/modais.h"
#include "ui/kit/regras_foco.h"
#include "ui/kit/trocar_valor.h"

namespace zuna {

QString tituloSeccaoHome(const AppLocalizations &m, const QString &id) {
    // The table is built once and holds method pointers instead of texts, so a title is read from
    // `m` on each call and follows its language.
    static const QHash<QString, QString (AppLocalizations::*)() const> titulos = {
        {QStringLiteral("continuar"), &AppLocalizations::continuarAVer},
        {QStringLiteral("favoritos"), &AppLocalizations::favoritos},
        {QStringLiteral("recomendado"), &AppLocalizations::recomendadoParaSi},
        {QStringLiteral("em-alta"), &AppLocalizations::emAltaEstaSemana},
        {QStringLiteral("recentes"), &AppLocalizations::adicionadosRecentemente},
        {QStringLiteral("lancamentos"), &AppLocalizations::ultimosLancamentos},
        {QStringLiteral("sagas"), &AppLocalizations::sagas},
        {QStringLiteral("pop-filmes"), &AppLocalizations::filmesPopulares},
        {QStringLiteral("pop-series"), &AppLocalizations::seriesPopulares},
        {QStringLiteral("ver-outra-vez"), &AppLocalizations::verOutraVez},
        {QStringLiteral("classicos"), &AppLocalizations::classicos},
        {QStringLiteral("filmes"), &AppLocalizations::filmes},
        {QStringLiteral("series"), &AppLocalizations::series},
    };
    const auto it = titulos.constFind(id);
    return it == titulos.cend() ? QString() : (m.*(*it))();
}

EstadoEcraSeccoesHome::EstadoEcraSeccoesHome(QObject *parent)
    : EstadoPaginaDefinicoes(parent),
      linhas_(new ModeloLinhasDefinicoes({QStringLiteral("chave"), QStringLiteral("tipo"), QStringLiteral("titulo"),
                                          QStringLiteral("ativa")},
                                         QStringLiteral("chave"), this)) {}

// Without settings or messages the list becomes empty. Otherwise the shown sections come first, in
// stored order, and the hidden ones after them in registry order, under a heading that appears
// only when there are some.
void EstadoEcraSeccoesHome::reconstruir() {
    QList<QVariantMap> linhas;
    if (definicoes_ && m()) {
        const QStringList ativas = definicoes_->seccoesHomeAtivas();
        const auto cabecalho = [](const QString &chave, const QString &titulo) {
            return QVariantMap{{QStringLiteral("chave"), chave},
                               {QStringLiteral("tipo"), QStringLiteral("cabecalho")},
                               {QStringLiteral("titulo"), titulo},
                               {QStringLiteral("ativa"), false}};
        };
        const auto seccao = [this](const QString &id, bool ativa) {
            return QVariantMap{{QStringLiteral("chave"), id},
                               {QStringLiteral("tipo"), QStringLiteral("seccao")},
                               {QStringLiteral("titulo"), tituloSeccaoHome(*m(), id)},
                               {QStringLiteral("ativa"), ativa}};
        };
        // The heading counts every stored id, also one the registry does not know (it gets no row).
        linhas.append(cabecalho(QStringLiteral("#visiveis"), m()->noInicio(ativas.size())));
        // A row's key is its section id, so an id stored twice must not give two rows; the first
        // occurrence decides the position.
        QSet<QString> vistas;
        for (const QString &id : ativas) {
            if (seccoesHomeRegisto().contains(id) && !vistas.contains(id)) {
                vistas.insert(id);
                linhas.append(seccao(id, true));
            }
        }
        QStringList escondidas;
        for (const QString &id : seccoesHomeRegisto()) {
            if (!ativas.contains(id)) {
                escondidas.append(id);
            }
        }
        if (!escondidas.isEmpty()) {
            linhas.append(cabecalho(QStringLiteral("#escondidas"), m()->escondidas(escondidas.size())));
            for (const QString &id : std::as_const(escondidas)) {
                linhas.append(seccao(id, false));
            }
        }
    }
    linhas_->definir(linhas);
    // A section that is no longer shown cannot stay in moving mode.
    if (!aMover_.isEmpty() && (!definicoes_ || !definicoes_->seccoesHomeAtivas().contains(aMover_))) {
        aMover_.clear();
    }
    Q_EMIT mudou();
}

void EstadoEcraSeccoesHome::definirAMover(const QString &id) {
    trocarEAvisar(this, aMover_, id, &EstadoEcraSeccoesHome::mudou);
}

// The result tells the row what is left to do. Moving mode is tested before `noCorpo`, so while it
// lasts Left and Right are swallowed and cannot take the focus to the switch.
int EstadoEcraSeccoesHome::tecla(const QString &id, int tecla, bool noCorpo, bool repeticao) {
    if (!definicoes_) {
        return Passar;
    }
    if (aMover_ == id) {
        switch (tecla) {
        case Qt::Key_Up:
            // Repeats are let through here, so holding Up or Down keeps moving the section one
            // place at a time.
            definicoes_->moverSeccaoHome(id, -1);
            return RolarParaVista;
        case Qt::Key_Down:
            definicoes_->moverSeccaoHome(id, +1);
            return RolarParaVista;
        case Qt::Key_Left:
        case Qt::Key_Right: return Consumida;
        case Qt::Key_Escape:
        case Qt::Key_Back:
            // A repeat is swallowed without effect. Holding the activate key therefore starts the
            // mode on the first press and does not end it again on the repeats that follow.
            if (!repeticao) {
                definirAMover({});
            }
            return Consumida;
        default:
            if (eTeclaAtivar(tecla)) {
                if (!repeticao) {
                    definirAMover({});
                }
                return Consumida;
            }
            return Passar;
        }
    }
    if (noCorpo && eTeclaAtivar(tecla)) {
        // Only a shown section moves; a hidden one comes back with its switch.
        if (!repeticao && definicoes_->seccoesHomeAtivas().contains(id)) {
            definirAMover(id);
        }
        // Swallowed for a hidden section too, although no mode starts.
        return Consumida;
    }
    if (tecla == Qt::Key_Right && noCorpo) {
        return FocarInterruptor;
    }
    if (tecla == Qt::Key_Left && !noCorpo) {
        return FocarCorpo;
    }
    return Passar;
}

void EstadoEcraSeccoesHome::focoSaiu(const QString &id) {
    // The id is compared because a row that is not being moved may lose the focus as well, and
    // that must not end another row's mode.
    if (aMover_ == id) {
        definirAMover({});
    }
}

void EstadoEcraSeccoesHome::alternar(const QString &id) {
    if (definicoes_) {
        definicoes_->alternarSeccaoHome(id);
    }
}

// The first request during a move ends the mode and answers true; the next one finds no id and
// answers false.
bool EstadoEcraSeccoesHome::reterSaida() {
    if (aMover_.isEmpty()) {
        return false;
    }
    definirAMover({});
    return true;
}

void EstadoEcraSeccoesHome::confirmarReposicao() { iniciarTarefa(repor()); }

QCoro::Task<> EstadoEcraSeccoesHome::repor() {
    if (!m() || !definicoes_) {
        co_return;
    }
    // The page may be destroyed while the question is open, so the code after the wait uses this
    // guarded local copy and touches no member.
    QPointer<Definicoes> definicoes = definicoes_;
    auto pergunta = confirmarEliminacao(m()->reporAsSeccoes(), m()->voltaASelecaoEAOrdemComQueAAppVem(), m()->repor());
    const bool sim = co_await std::move(pergunta);
    if (sim && definicoes) {
        definicoes->reporSeccoesHome();
    }
}

} // namespace zuna
