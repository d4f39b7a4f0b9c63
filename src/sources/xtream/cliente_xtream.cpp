#include "sources/xtream/cliente_xtream.h"

#include "net/json_externo.h"
#include "core/tarefas.h"
#include "sources/xtream/xtream_exception.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <variant>

namespace zuna {

namespace {

const QStringList kAcoesListagem{QStringLiteral("get_live_streams"), QStringLiteral("get_live_categories"),
                                 QStringLiteral("get_vod_streams"),  QStringLiteral("get_vod_categories"),
                                 QStringLiteral("get_series"),       QStringLiteral("get_series_categories")};

const QString kRespostaNaoJson = QStringLiteral("resposta não-JSON (host ou credenciais errados?)");

XtreamException respostaNaoJson() {
    return XtreamException(kRespostaNaoJson, {.motivo = MotivoFalha::respostaInvalida});
}

QString semBarrasFinais(QString base) {
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base;
}

QByteArray codificar(const QString &valor) {
    return QUrl::toPercentEncoding(valor);
}

// The charset of a raw listing reply: the Content-Type's charset parameter,
// and UTF-8 for JSON that names none (JSON travels as UTF-8 by definition).
std::optional<QString> charsetBruto(const QByteArray &tipoConteudo) {
    static const QRegularExpression padrao(QStringLiteral("charset=([^;\\s]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = padrao.match(QString::fromLatin1(tipoConteudo));
    if (m.hasMatch()) {
        QString nome = m.captured(1);
        nome.remove(u'"');
        nome.remove(u'\'');
        return nome;
    }
    if (tipoConteudo.trimmed().toLower().startsWith("application/json")) {
        return QStringLiteral("utf-8");
    }
    return std::nullopt;
}

// Raised when the reading of a reply changes what the same reply gives, or
// when what is kept of a reply changes: marks stored by another reading then
// never match, and the next listing is read.
constexpr int kVersaoSomas = 2;

// What is kept of one raw reply to know it again: the sum of its charset and
// body; the body's size; and a short sum of the charset alone, so that a
// reply whose headers already tell it apart (another charset, another
// declared size) is kept as it comes rather than only summed. Fast digests
// with no key: they are only compared with the same source's earlier reply.
struct MarcaResposta {
    QByteArray soma;
    qint64 tamanho = -1;
    QByteArray cabeca;

    bool operator==(const MarcaResposta &) const = default;
};

// What the sum reads before the body: the charset the reply is read by.
QByteArray inicioSoma(const std::optional<QString> &charset) {
    return (charset ? QByteArray("=" + charset->toUtf8()) : QByteArray("?")) + '\n';
}

QByteArray somaCabeca(const QByteArray &inicio) {
    return QCryptographicHash::hash(inicio, QCryptographicHash::Blake2b_256).toHex().left(16);
}

MarcaResposta marcaResposta(const RespostaBrutaPainel &r) {
    const QByteArray inicio = inicioSoma(r.charset);
    QCryptographicHash h(QCryptographicHash::Blake2b_256);
    h.addData(inicio);
    h.addData(r.corpo);
    return {h.result().toHex(), r.corpo.size(), somaCabeca(inicio)};
}

QString textoSomas(const QList<MarcaResposta> &marcas) {
    QByteArray t = QByteArray::number(kVersaoSomas) + ':';
    for (qsizetype i = 0; i < marcas.size(); ++i) {
        if (i > 0) {
            t += ',';
        }
        t += marcas[i].soma + '/' + QByteArray::number(marcas[i].tamanho) + '/' + marcas[i].cabeca;
    }
    return QString::fromLatin1(t);
}

// The six marks of a text `textoSomas` made with this reading; none otherwise.
QList<MarcaResposta> somasDoTexto(const QString &texto) {
    const QByteArray prefixo = QByteArray::number(kVersaoSomas) + ':';
    const QByteArray t = texto.toLatin1();
    if (!t.startsWith(prefixo)) {
        return {};
    }
    const QList<QByteArray> entradas = t.mid(prefixo.size()).split(',');
    if (entradas.size() != kAcoesListagem.size()) {
        return {};
    }
    QList<MarcaResposta> marcas;
    for (const QByteArray &entrada : entradas) {
        const QList<QByteArray> campos = entrada.split('/');
        bool valido = false;
        const qint64 tamanho = campos.size() == 3 ? campos[1].toLongLong(&valido) : -1;
        if (!valido || tamanho < 0 || campos[0].size() != 64 || campos[2].size() != 16) {
            return {};
        }
        marcas.append({campos[0], tamanho, campos[2]});
    }
    return marcas;
}

QByteArray valorCabecalho(const CabecalhosHttp &cabecalhos, const QByteArray &nome) {
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    return {};
}

// Sums a listing reply as its body arrives, given what was kept of the same
// reply before: the body is taken (and let go piece by piece) only when its
// headers leave it able to match. Shared by the copies of the request.
struct SomaEmCurso {
    MarcaResposta guardada;
    QCryptographicHash h{QCryptographicHash::Blake2b_256};
    qint64 tamanho = 0;

    TomadaCorpo tomada(const std::shared_ptr<SomaEmCurso> &eu) {
        TomadaCorpo t;
        t.tomar = [eu](int estado, const CabecalhosHttp &cabecalhos) {
            eu->h.reset();
            eu->tamanho = 0;
            if (estado != 200) {
                return false;
            }
            const QByteArray inicio = inicioSoma(charsetBruto(valorCabecalho(cabecalhos, "Content-Type")));
            if (somaCabeca(inicio) != eu->guardada.cabeca) {
                return false;
            }
            // A compressed body is declared at its compressed size.
            const QByteArray codificacao = valorCabecalho(cabecalhos, "Content-Encoding").trimmed().toLower();
            bool valido = false;
            const qint64 declarado =
                valorCabecalho(cabecalhos, "Content-Length").trimmed().toLongLong(&valido);
            if (valido && (codificacao.isEmpty() || codificacao == "identity") &&
                declarado != eu->guardada.tamanho) {
                return false;
            }
            eu->h.addData(inicio);
            return true;
        };
        t.pedaco = [eu](QByteArrayView pedaco) {
            eu->h.addData(pedaco);
            eu->tamanho += pedaco.size();
        };
        return t;
    }
    MarcaResposta feita() const { return {h.result().toHex(), tamanho, guardada.cabeca}; }
};

QString nomeConjunto(ConjuntoCaracteres c) {
    switch (c) {
    case ConjuntoCaracteres::utf8: return QStringLiteral("utf-8");
    case ConjuntoCaracteres::ascii: return QStringLiteral("us-ascii");
    case ConjuntoCaracteres::latin1: break;
    }
    return QStringLiteral("iso-8859-1");
}

// What a worker hands back: the value, or the failure to raise on this side.
template <typename T> struct ResultadoTrabalho {
    std::optional<T> valor;
    std::exception_ptr erro;
};

// Starts `trabalho` on a worker thread; decoding and number-format failures
// become the invalid-reply error, any other failure passes through as it is.
template <typename T, typename F> QFuture<ResultadoTrabalho<T>> iniciarEmSegundoPlano(F trabalho) {
    return QtConcurrent::run([trabalho = std::move(trabalho)]() {
        ResultadoTrabalho<T> r;
        try {
            r.valor.emplace(trabalho());
        } catch (const ErroDescodificacao &) {
            r.erro = std::make_exception_ptr(respostaNaoJson());
        } catch (const ErroFormatoNumero &) {
            r.erro = std::make_exception_ptr(respostaNaoJson());
        } catch (const nlohmann::json::exception &) {
            // A parse error, or a number beyond any range met by the whole reading.
            r.erro = std::make_exception_ptr(respostaNaoJson());
        } catch (const ErroJsonExterno &) {
            r.erro = std::make_exception_ptr(respostaNaoJson());
        } catch (...) {
            r.erro = std::current_exception();
        }
        return r;
    });
}

// The value of work started above, or its failure raised on this side.
template <typename T> QCoro::Task<T> receberDoSegundoPlano(QFuture<ResultadoTrabalho<T>> futuro) {
    auto recebido = resultadoMovido(std::move(futuro));
    ResultadoTrabalho<T> resultado = co_await recebido;
    if (resultado.erro) {
        std::rethrow_exception(resultado.erro);
    }
    co_return std::move(*resultado.valor);
}

template <typename T, typename F> QCoro::Task<T> emSegundoPlano(F trabalho) {
    QFuture<ResultadoTrabalho<T>> futuro = iniciarEmSegundoPlano<T>(std::move(trabalho));
    auto recebida = receberDoSegundoPlano<T>(std::move(futuro));
    T valor = co_await recebida;
    co_return valor;
}

} // namespace

qint64 LimitesCorpoPainel::daAcao(const std::optional<QString> &acao) const {
    if (!acao) {
        return conta;
    }
    if (*acao == u"get_live_streams" || *acao == u"get_vod_streams" || *acao == u"get_series") {
        return listagens;
    }
    if (acao->endsWith(u"_categories")) {
        return categorias;
    }
    if (*acao == u"get_vod_info" || *acao == u"get_series_info") {
        return fichas;
    }
    return conta;
}

QCoro::Task<> esperarTempoReal(std::chrono::milliseconds duracao) {
    co_await QCoro::sleepFor(duracao);
}

struct ClienteXtream::Nucleo {
    QString base;
    QString utilizador;
    QString password;
    OpcoesClienteXtream opcoes;
    ClienteHttpContador principal;
    std::unique_ptr<ClienteHttpContador> simples;
    bool usarSimples = false;

    Nucleo(QString b, QString u, QString p, OpcoesClienteXtream o)
        : base(std::move(b)), utilizador(std::move(u)), password(std::move(p)), opcoes(std::move(o)),
          principal(opcoes.gestor, ClienteHttpContador::AgenteUtilizador::predefinido) {}

    ClienteHttpContador &clienteSimples() {
        if (!simples) {
            simples = std::make_unique<ClienteHttpContador>(opcoes.gestor,
                                                            ClienteHttpContador::AgenteUtilizador::nenhum);
        }
        return *simples;
    }

    QStringList segredos() const { return {utilizador, password}; }

    QUrl urlApi(const std::optional<QString> &acao, const ParametrosConsulta &extras) const {
        QByteArray consulta = "username=" + codificar(utilizador) + "&password=" + codificar(password);
        if (acao) {
            consulta += "&action=" + codificar(*acao);
        }
        for (const auto &[chave, valor] : extras) {
            consulta += '&' + codificar(chave) + '=' + codificar(valor);
        }
        QUrl url(base + QString::fromUtf8("/player_api.php"));
        url.setQuery(QString::fromLatin1(consulta), QUrl::StrictMode);
        return url;
    }

    // One GET, switching to the plain client when the main one got an empty 200
    // that the plain one fills.
    static QCoro::Task<RespostaHttp> obter(std::shared_ptr<Nucleo> n, QUrl url,
                                           std::chrono::milliseconds prazo, qint64 limiteCorpo,
                                           TomadaCorpo tomada) {
        PedidoHttp pedido;
        pedido.tomada = std::move(tomada);
        pedido.url = url;
        pedido.prazo = prazo;
        pedido.limiteCorpo = limiteCorpo;
        pedido.inflarAqui = true;
        pedido.segredos = n->segredos();
        // Panels hand out their load to other servers; nothing secret travels
        // in the request's headers, and the target gets only what its address holds.
        pedido.redirecoes = Redirecoes::qualquerServidor;
        if (n->usarSimples) {
            auto envio = n->clienteSimples().enviar(pedido);
            RespostaHttp simples = co_await std::move(envio);
            co_return simples;
        }
        auto envio = n->principal.enviar(pedido);
        RespostaHttp primeira = co_await std::move(envio);
        if (primeira.estado == 200 && primeira.tamanhoCorpo == 0) {
            std::optional<RespostaHttp> segunda;
            try {
                auto reenvio = n->clienteSimples().enviar(pedido);
                segunda = co_await std::move(reenvio);
            } catch (const FalhaHttp &) {
                // The first reply stands.
            }
            if (segunda && segunda->estado == 200 && segunda->tamanhoCorpo > 0) {
                n->usarSimples = true;
                co_return std::move(*segunda);
            }
        }
        co_return primeira;
    }

    // `tomada`, when given, may take the body of the reply as it arrives.
    static QCoro::Task<RespostaHttp> pedirPainel(std::shared_ptr<Nucleo> n, std::optional<QString> acao,
                                                 ParametrosConsulta extras, std::chrono::milliseconds prazo,
                                                 TomadaCorpo tomada = {}) {
        const QUrl url = n->urlApi(acao, extras);
        // A panel is a web server: any other scheme (file:, ftp:…) would read
        // something else as its reply.
        const QString esquema = url.scheme().toLower();
        if (!url.isValid() || (esquema != u"http" && esquema != u"https") || url.host().isEmpty()) {
            throw XtreamException(QStringLiteral("endereço do painel inválido"),
                                  {.motivo = MotivoFalha::linkInvalido});
        }
        const qint64 limiteCorpo = n->opcoes.limitesCorpo.daAcao(acao);
        std::optional<XtreamException> ultimo;
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            if (tentativa > 0) {
                // The application is going down: no one is left for a retry.
                if (pedidosDaThreadEncerrados()) {
                    break;
                }
                co_await n->opcoes.esperar(std::chrono::milliseconds(400) * (1 << (tentativa - 1)));
            }
            std::optional<RespostaHttp> resposta;
            try {
                auto pedido = obter(n, url, prazo, limiteCorpo, tomada);
                resposta = co_await std::move(pedido);
            } catch (const FalhaHttp &falha) {
                switch (falha.tipo()) {
                case FalhaHttp::Tipo::tempoEsgotado: {
                    const qint64 segundos = std::chrono::duration_cast<std::chrono::seconds>(prazo).count();
                    ultimo.emplace(
                        QString::fromUtf8("o painel não respondeu em %1s").arg(segundos),
                        CamposXtreamException{.numero = segundos, .motivo = MotivoFalha::semResposta});
                    break;
                }
                case FalhaHttp::Tipo::rede:
                    ultimo.emplace(QString::fromUtf8("falha de rede: ") +
                                       limparCredenciais(falha.texto(), n->segredos()),
                                   CamposXtreamException{.motivo = MotivoFalha::semRede});
                    break;
                case FalhaHttp::Tipo::corpoExcessivo: {
                    // In whole KiB below a MiB: the account's cap would read as 0 MB.
                    if (limiteCorpo < 1024 * 1024) {
                        const qint64 kb = limiteCorpo / 1024;
                        throw XtreamException(QString::fromUtf8("resposta do painel maior que %1 KB").arg(kb),
                                              {.numero = kb, .motivo = MotivoFalha::respostaInvalida});
                    }
                    const qint64 mb = limiteCorpo / (1024 * 1024);
                    throw XtreamException(QString::fromUtf8("resposta do painel maior que %1 MB").arg(mb),
                                          {.numero = mb, .motivo = MotivoFalha::respostaInvalida});
                }
                }
            }
            if (!resposta) {
                continue;
            }
            const int estado = resposta->estado;
            if (estado == 200) {
                co_return std::move(*resposta);
            }
            const QString mensagem = QString::fromUtf8("painel respondeu %1").arg(estado);
            if (estado == 429 || estado >= 500) {
                ultimo.emplace(mensagem,
                               CamposXtreamException{.numero = estado, .motivo = MotivoFalha::recusaHttp});
                continue;
            }
            throw XtreamException(mensagem, {.estadoHttp = estado,
                                             .corpoVazio = resposta->tamanhoCorpo == 0,
                                             .numero = estado,
                                             .motivo = MotivoFalha::recusaHttp});
        }
        throw *ultimo;
    }

    static QCoro::Task<JsonPainel> pedirJson(std::shared_ptr<Nucleo> n, std::optional<QString> acao,
                                             ParametrosConsulta extras, std::chrono::milliseconds prazo) {
        auto pedido = pedirPainel(n, std::move(acao), std::move(extras), prazo);
        const RespostaHttp resposta = co_await std::move(pedido);
        try {
            const std::string texto =
                paraUtf8Estrito(resposta.corpo, conjuntoDoTipoConteudo(resposta.tipoConteudo()));
            // Nesting is bounded before anything is built (a hostile reply
            // would otherwise overflow the stack of whatever walks it).
            co_return lerJsonExterno(texto);
        } catch (const ErroDescodificacao &) {
        } catch (const ErroJsonExterno &) {
        }
        throw respostaNaoJson();
    }

    template <typename Registo>
    static QCoro::Task<QList<Registo>> pedirLista(std::shared_ptr<Nucleo> n, QString acao,
                                                  Registo (*leitor)(const JsonPainel &)) {
        auto pedido = pedirPainel(n, acao, {}, n->opcoes.prazoListagens);
        const RespostaHttp resposta = co_await std::move(pedido);
        RespostaBrutaPainel bruta{resposta.corpo,
                                  nomeConjunto(conjuntoDoTipoConteudo(resposta.tipoConteudo()))};
        // Named steps: GCC 12 mishandles temporaries inside a co_await that is returned.
        auto trabalho = [bruta = std::move(bruta), leitor] {
            return descodificarListaJson(bruta.corpo, bruta.charset, leitor);
        };
        QList<Registo> lista = co_await emSegundoPlano<QList<Registo>>(std::move(trabalho));
        co_return lista;
    }

    static QCoro::Task<QList<CategoriaListagem>> categorias(std::shared_ptr<Nucleo> n, QString acao) {
        auto pedido = pedirJson(n, acao, {}, n->opcoes.prazoListagens);
        const JsonPainel json = co_await std::move(pedido);
        QList<CategoriaListagem> lista;
        if (json.is_array()) {
            for (const JsonPainel &elemento : json) {
                if (elemento.is_object()) {
                    lista.append(lerCategoriaListagem(elemento));
                }
            }
        }
        co_return lista;
    }

    static QCoro::Task<RespostasListagem> listagemRapida(std::shared_ptr<Nucleo> n) {
        RespostasListagem respostas;
        for (const QString &acao : kAcoesListagem) {
            auto pedido = pedirPainel(n, acao, {}, n->opcoes.prazoListagens);
            RespostaHttp r = co_await std::move(pedido);
            respostas.append(RespostaBrutaPainel{std::move(r.corpo), charsetBruto(r.tipoConteudo())});
        }
        co_return respostas;
    }

    // With stored marks of all six replies, each reply is only summed as it
    // comes in, and let go piece by piece: six that sum as stored and nothing
    // is read or held. The first that differs means the listing is read in
    // full, asking again for the replies let go. A reply whose headers already
    // tell it apart (another charset or declared size) is kept as it comes,
    // and not asked for twice; one that is only found to differ at its end
    // (same size, or a size not declared) is asked for again, as its bytes
    // are gone: rare for a panel's lists, and keeping every body in case it
    // differs would hold what this path exists to let go.
    static QCoro::Task<ListasFonte> listagem(std::shared_ptr<Nucleo> n, QString idFonte,
                                             QString somasGuardadas) {
        const QList<MarcaResposta> guardadas = somasDoTexto(somasGuardadas);
        std::optional<RespostaBrutaPainel> diferente;
        QList<MarcaResposta> marcas;
        bool difere = false;
        if (guardadas.size() == kAcoesListagem.size()) {
            for (qsizetype i = 0; i < kAcoesListagem.size() && !difere; ++i) {
                auto soma = std::make_shared<SomaEmCurso>();
                soma->guardada = guardadas[i];
                auto pedido =
                    pedirPainel(n, kAcoesListagem[i], {}, n->opcoes.prazoListagens, soma->tomada(soma));
                RespostaHttp r = co_await std::move(pedido);
                if (r.corpoTomado) {
                    MarcaResposta feita = soma->feita();
                    difere = feita != guardadas[i];
                    marcas.append(std::move(feita));
                    continue;
                }
                RespostaBrutaPainel bruta{std::move(r.corpo), charsetBruto(r.tipoConteudo())};
                r = RespostaHttp();
                auto feita = emSegundoPlano<MarcaResposta>([bruta] { return marcaResposta(bruta); });
                MarcaResposta marca = co_await std::move(feita);
                difere = marca != guardadas[i];
                if (difere) {
                    diferente = std::move(bruta);
                }
                marcas.append(std::move(marca));
            }
            if (!difere) {
                ListasFonte iguais;
                iguais.idFonte = idFonte;
                iguais.somaRespostas = textoSomas(marcas);
                iguais.iguaisAsGuardadas = true;
                co_return iguais;
            }
        }
        auto lida = listagemCompleta(n, std::move(idFonte), std::move(diferente), marcas.size() - 1);
        ListasFonte listas = co_await std::move(lida);
        co_return listas;
    }

    // Each reply is decoded on a worker as soon as it is in, while the next
    // request goes out, so the six decode side by side: the panel still sees
    // its six requests one after the other, in the same order. A failed
    // request ends the listing before any decoding failure counts, and of the
    // decoding failures the earliest reply's stands, as when the six were read
    // one after another once all were in. Each reply is summed on another
    // worker beside its decoding. `tida`, when given, is reply `indiceTida`,
    // already in.
    static QCoro::Task<ListasFonte> listagemCompleta(std::shared_ptr<Nucleo> n, QString idFonte,
                                                     std::optional<RespostaBrutaPainel> tida,
                                                     qsizetype indiceTida) {
        QList<QFuture<ResultadoTrabalho<ListasFonte>>> partes;
        QList<QFuture<ResultadoTrabalho<MarcaResposta>>> somas;
        for (qsizetype i = 0; i < kAcoesListagem.size(); ++i) {
            RespostaBrutaPainel bruta;
            if (tida && i == indiceTida) {
                bruta = std::move(*tida);
                tida.reset();
            } else {
                auto pedido = pedirPainel(n, kAcoesListagem[i], {}, n->opcoes.prazoListagens);
                RespostaHttp r = co_await std::move(pedido);
                bruta = RespostaBrutaPainel{std::move(r.corpo), charsetBruto(r.tipoConteudo())};
                r = RespostaHttp();
            }
            somas.append(iniciarEmSegundoPlano<MarcaResposta>([bruta] { return marcaResposta(bruta); }));
            // The two workers hold the only references to the body, which goes once both are done.
            auto trabalho = [i, bruta = std::move(bruta), idFonte] {
                ListasFonte parte;
                converterRespostaListagem(i, bruta, idFonte, parte);
                return parte;
            };
            partes.append(iniciarEmSegundoPlano<ListasFonte>(std::move(trabalho)));
        }
        ListasFonte listas;
        listas.idFonte = idFonte;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            auto recebida = receberDoSegundoPlano<ListasFonte>(partes[i]);
            ListasFonte parte = co_await recebida;
            juntarParteListagem(i, std::move(parte), listas);
        }
        QList<MarcaResposta> feitas;
        for (qsizetype i = 0; i < somas.size(); ++i) {
            auto recebida = receberDoSegundoPlano<MarcaResposta>(somas[i]);
            feitas.append(co_await recebida);
        }
        listas.somaRespostas = textoSomas(feitas);
        co_return listas;
    }

    static QCoro::Task<InfoContaPainel> obterConta(std::shared_ptr<Nucleo> n) {
        std::optional<JsonPainel> json;
        std::optional<XtreamException> recusa;
        try {
            auto pedido = pedirJson(n, std::nullopt, {}, n->opcoes.prazoConta);
            json = co_await std::move(pedido);
        } catch (const XtreamException &e) {
            const auto estado = e.estadoHttp();
            if (!e.corpoVazio() || !estado || (*estado != 401 && *estado != 403 && *estado != 404)) {
                throw;
            }
            recusa.emplace(
                QString::fromUtf8("credenciais recusadas pelo painel (HTTP %1 sem corpo)").arg(*estado),
                CamposXtreamException{.credenciaisRecusadas = true});
        }
        if (recusa) {
            throw *recusa;
        }
        if (!json->is_object()) {
            throw XtreamException(QString::fromUtf8("resposta inesperada do painel"),
                                  {.motivo = MotivoFalha::respostaInvalida});
        }
        std::optional<InfoContaPainel> lida;
        try {
            lida = InfoContaPainel::deJson(*json);
        } catch (const ErroTipoValor &) {
            // A `user_info` that is no record: the reply cannot be read.
        }
        if (!lida) {
            throw XtreamException(QString::fromUtf8("resposta inesperada do painel"),
                                  {.motivo = MotivoFalha::respostaInvalida});
        }
        const InfoContaPainel info = *lida;
        if (info.autorizada && !info.expirada()) {
            co_return info;
        }
        throw XtreamException(QString::fromUtf8("credenciais recusadas pelo painel"),
                              {.credenciaisRecusadas = true, .infoConta = info});
    }

    static QCoro::Task<JsonPainel> ficha(std::shared_ptr<Nucleo> n, QString acao, QString chave, qint64 id,
                                         QString recusa) {
        // Built apart: GCC 12 cannot hold an initializer list across a suspension.
        ParametrosConsulta extras;
        extras.append({chave, QString::number(id)});
        auto pedido = pedirJson(n, acao, std::move(extras), n->opcoes.prazoConta);
        JsonPainel json = co_await std::move(pedido);
        if (!fichaPainelAceite(json)) {
            throw XtreamException(recusa + QString::number(id), {.motivo = MotivoFalha::fichaRecusada});
        }
        co_return json;
    }
};

ClienteXtream::ClienteXtream(const QString &base, const QString &utilizador, const QString &password,
                             OpcoesClienteXtream opcoes)
    : n_(std::make_shared<Nucleo>(semBarrasFinais(base), utilizador, password, std::move(opcoes))) {
}

ClienteXtream::~ClienteXtream() = default;

const QString &ClienteXtream::base() const {
    return n_->base;
}
const QString &ClienteXtream::utilizador() const {
    return n_->utilizador;
}
const QString &ClienteXtream::password() const {
    return n_->password;
}
bool ClienteXtream::usaClienteSimples() const {
    return n_->usarSimples;
}

QUrl ClienteXtream::urlApi(const std::optional<QString> &acao, const ParametrosConsulta &extras) const {
    return n_->urlApi(acao, extras);
}

QCoro::Task<RespostaHttp> ClienteXtream::pedirPainel(std::optional<QString> acao, ParametrosConsulta extras,
                                                     std::chrono::milliseconds prazo) {
    return Nucleo::pedirPainel(n_, std::move(acao), std::move(extras), prazo);
}

QCoro::Task<JsonPainel> ClienteXtream::pedirJson(std::optional<QString> acao, ParametrosConsulta extras,
                                                 std::chrono::milliseconds prazo) {
    return Nucleo::pedirJson(n_, std::move(acao), std::move(extras), prazo);
}

QCoro::Task<RespostasListagem> ClienteXtream::listagemRapida() {
    return Nucleo::listagemRapida(n_);
}

QCoro::Task<ListasFonte> ClienteXtream::listagem(QString idFonte, QString somasGuardadas) {
    return Nucleo::listagem(n_, std::move(idFonte), std::move(somasGuardadas));
}

QCoro::Task<InfoContaPainel> ClienteXtream::obterConta() {
    return Nucleo::obterConta(n_);
}

QCoro::Task<QList<CanalListagem>> ClienteXtream::canais() {
    return Nucleo::pedirLista(n_, QStringLiteral("get_live_streams"), lerCanalListagem);
}

QCoro::Task<QList<CategoriaListagem>> ClienteXtream::categoriasCanais() {
    return Nucleo::categorias(n_, QStringLiteral("get_live_categories"));
}

QCoro::Task<QList<FilmeListagem>> ClienteXtream::filmes() {
    return Nucleo::pedirLista(n_, QStringLiteral("get_vod_streams"), lerFilmeListagem);
}

QCoro::Task<QList<CategoriaListagem>> ClienteXtream::categoriasFilmes() {
    return Nucleo::categorias(n_, QStringLiteral("get_vod_categories"));
}

QCoro::Task<QList<SerieListagem>> ClienteXtream::series() {
    return Nucleo::pedirLista(n_, QStringLiteral("get_series"), lerSerieListagem);
}

QCoro::Task<QList<CategoriaListagem>> ClienteXtream::categoriasSeries() {
    return Nucleo::categorias(n_, QStringLiteral("get_series_categories"));
}

QCoro::Task<JsonPainel> ClienteXtream::fichaFilme(qint64 id) {
    return Nucleo::ficha(n_, QStringLiteral("get_vod_info"), QStringLiteral("vod_id"), id,
                         QStringLiteral("o painel recusou a ficha do filme "));
}

QCoro::Task<JsonPainel> ClienteXtream::fichaSerie(qint64 id) {
    return Nucleo::ficha(n_, QStringLiteral("get_series_info"), QStringLiteral("series_id"), id,
                         QStringLiteral("o painel recusou a ficha da série "));
}

namespace {
// The pieces in one string of their exact size: a catalogue holds one live
// address per stream, and concatenating piece by piece leaves each with room to spare.
QString juntarEndereco(std::initializer_list<QStringView> partes) {
    qsizetype tamanho = 0;
    for (QStringView p : partes) {
        tamanho += p.size();
    }
    QString r;
    r.reserve(tamanho);
    for (QStringView p : partes) {
        r += p;
    }
    return r;
}
} // namespace

QString ClienteXtream::urlCanal(qint64 id) const {
    return enderecosCanais()(id);
}

EnderecoCanal ClienteXtream::enderecosCanais() const {
    // The account's part is fixed for the client's life: a copy of it serves any thread.
    QString prefixo = juntarEndereco({n_->base, u"/live/", n_->utilizador, u"/", n_->password, u"/"});
    return [prefixo = std::move(prefixo)](qint64 id) {
        return juntarEndereco({prefixo, QString::number(id), u".ts"});
    };
}

EnderecoCanalGuardado ClienteXtream::enderecosCanaisGuardados() const {
    // Every live address of the account differs only in the stream id: one
    // mould, shared by every channel variant of this source.
    const QString parteFonte =
        juntarEndereco({n_->base, u"/live/", n_->utilizador, u"/", n_->password, u"/"});
    std::optional<QString> molde = EnderecoFonte::molde(parteFonte, u"ts");
    if (!molde) {
        return [enderecos = enderecosCanais()](qint64 id) { return EnderecoFonte(enderecos(id)); };
    }
    return [molde = std::move(*molde)](qint64 id) { return EnderecoFonte::comMolde(molde, id); };
}

QString ClienteXtream::urlFilme(qint64 id, const QString &extensao) const {
    // Exact size too: the catalogue keeps one film address per copy of a film.
    return juntarEndereco({n_->base, u"/movie/", n_->utilizador, u"/", n_->password, u"/", QString::number(id),
                           u".", extensao});
}

EnderecoFilmeGuardado ClienteXtream::enderecosFilmesGuardados() const {
    // One mould per container, made once and shared by every film that has it:
    // the account's part is then held once per source, not once per film.
    struct Moldes {
        QString parteFonte;
        QMutex trinco;
        QHash<QString, QString> porExtensao;
    };
    auto moldes = std::make_shared<Moldes>();
    moldes->parteFonte = juntarEndereco({n_->base, u"/movie/", n_->utilizador, u"/", n_->password, u"/"});
    return [moldes](qint64 id, const QString &extensao) {
        QString molde;
        {
            const QMutexLocker fechado(&moldes->trinco);
            auto it = moldes->porExtensao.constFind(extensao);
            if (it == moldes->porExtensao.constEnd()) {
                const std::optional<QString> novo = EnderecoFonte::molde(moldes->parteFonte, extensao);
                if (!novo) {
                    return EnderecoFonte(juntarEndereco(
                        {moldes->parteFonte, QString::number(id), u".", extensao}));
                }
                it = moldes->porExtensao.insert(extensao, *novo);
            }
            molde = *it;
        }
        return EnderecoFonte::comMolde(molde, id);
    };
}

QString ClienteXtream::urlEpisodio(qint64 id, const QString &extensao) const {
    return n_->base + QStringLiteral("/series/") + n_->utilizador + u'/' + n_->password + u'/' +
           QString::number(id) + u'.' + extensao;
}

QUrl ClienteXtream::enderecoGuia() const {
    const QByteArray consulta =
        "username=" + codificar(n_->utilizador) + "&password=" + codificar(n_->password);
    QUrl url(n_->base + QStringLiteral("/xmltv.php"));
    url.setQuery(QString::fromLatin1(consulta), QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<QUrl>> ClienteXtream::urlGuia() {
    co_return std::optional<QUrl>(enderecoGuia());
}

QString ClienteXtream::identidade() const {
    return n_->base + u'|' + n_->utilizador + u'|' + n_->password;
}

} // namespace zuna
