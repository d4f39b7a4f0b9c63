#include "catalogue/credenciais_por_pasta.h"

namespace zuna {

namespace {

// A file name no credential form can stand in or reach into: no separator of
// a path, a query or user information, and no mark.
bool nomeSimples(QStringView nome) {
    if (nome.isEmpty()) {
        return false;
    }
    for (const QChar c : nome) {
        const char16_t u = c.unicode();
        const bool simples = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                             u == u'.' || u == u'-' || u == u'_';
        if (!simples) {
            return false;
        }
    }
    return true;
}

// A folder in which a query value could end: such addresses are worked out whole.
bool pastaSemConsulta(QStringView pasta) {
    for (const QChar c : pasta) {
        if (c == u'?' || c == u'&' || c == u'#') {
            return false;
        }
    }
    return true;
}

// Folders kept per save; a catalogue has a few per source.
constexpr std::size_t kMaximoPastas = 256;

} // namespace

QString MemoriaPorPasta::inteiro(const QString &endereco) const {
    return sentido_ == Sentido::retirar ? credenciais_.retirar(endereco) : credenciais_.repor(endereco);
}

MemoriaPorPasta::Resultado MemoriaPorPasta::aplicar(const QString &endereco) {
    const qsizetype barra = endereco.lastIndexOf(u'/');
    if (barra < 0) {
        return {inteiro(endereco)};
    }
    const QStringView pasta = QStringView(endereco).left(barra + 1);
    const QStringView nome = QStringView(endereco).mid(barra + 1);
    if (!nomeSimples(nome)) {
        return {inteiro(endereco)};
    }
    // Addresses of one title, and of titles side by side, mostly share their folder.
    const auto daPasta = [&](const Pasta &p) {
        if (!p.valida) {
            return Resultado{inteiro(endereco)};
        }
        return p.igual ? Resultado{{}, nullptr, {}, true} : Resultado{{}, &p.resultado, nome};
    };
    if (ultima_ < pastas_.size() && pastas_[ultima_].original == pasta) {
        return daPasta(pastas_[ultima_]);
    }
    for (std::size_t i = 0; i < pastas_.size(); ++i) {
        if (pastas_[i].original == pasta) {
            ultima_ = i;
            return daPasta(pastas_[i]);
        }
    }
    QString todo = inteiro(endereco);
    if (pastas_.size() < kMaximoPastas && pastaSemConsulta(pasta)) {
        Pasta p;
        p.original = pasta.toString();
        p.resultado = inteiro(p.original);
        p.valida = todo.size() == p.resultado.size() + nome.size() && todo.startsWith(p.resultado) &&
                   QStringView(todo).mid(p.resultado.size()) == nome;
        p.igual = p.resultado == p.original;
        pastas_.push_back(std::move(p));
        ultima_ = pastas_.size() - 1;
    }
    return {todo};
}

QString MemoriaPorPasta::texto(const QString &endereco) {
    Resultado r = aplicar(endereco);
    if (r.igual) {
        return endereco;
    }
    if (!r.pasta) {
        return std::move(r.inteiro);
    }
    QString s;
    s.reserve(r.pasta->size() + r.nome.size());
    s += *r.pasta;
    s += r.nome;
    return s;
}

void EnderecosSemCredenciais::escrever(EscritorJson &escritor, const QString &endereco) {
    const MemoriaPorPasta::Resultado r = memoria_.aplicar(endereco);
    if (r.igual) {
        escritor.texto(endereco);
    } else if (r.pasta) {
        escritor.texto(*r.pasta, r.nome);
    } else {
        escritor.texto(r.inteiro);
    }
}

void EnderecosComCredenciais::repor(Titulo &titulo) {
    // A stored catalogue holds as many addresses as the one that was saved:
    // read back, they share their source's part again.
    for (qsizetype i = 0; i < titulo.fontesUrl.size(); ++i) {
        titulo.fontesUrl.replace(i, moldes_.guardar(repor(titulo.fontesUrl.at(i))));
    }
}

void EnderecosComCredenciais::repor(Canal &canal) {
    // Like the titles' addresses, a channel's live addresses share their
    // source's part again once read back.
    canal.url = moldes_.guardar(repor(canal.url.texto()));
    for (VarianteCanal &v : canal.variantes) {
        v.url = moldes_.guardar(repor(v.url.texto()));
    }
}

} // namespace zuna
