// Stand-in source clients for tests and benchmarks that need addresses but no
// panel: every listing is empty, addresses are built from a base.
#pragma once

#include "sources/xtream/cliente_fonte.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zuna::teste {

// A source that answers nothing but empty listings; subclasses override what they need.
class ClienteFonteVazio : public ClienteFonte {
public:
    QCoro::Task<InfoContaPainel> obterConta() override { co_return InfoContaPainel{}; }
    QCoro::Task<QList<CanalListagem>> canais() override { co_return {}; }
    QCoro::Task<QList<CategoriaListagem>> categoriasCanais() override { co_return {}; }
    QCoro::Task<QList<FilmeListagem>> filmes() override { co_return {}; }
    QCoro::Task<QList<CategoriaListagem>> categoriasFilmes() override { co_return {}; }
    QCoro::Task<QList<SerieListagem>> series() override { co_return {}; }
    QCoro::Task<QList<CategoriaListagem>> categoriasSeries() override { co_return {}; }
    QCoro::Task<JsonPainel> fichaFilme(qint64) override { co_return JsonPainel::object(); }
    QCoro::Task<JsonPainel> fichaSerie(qint64) override { co_return JsonPainel::object(); }
    QCoro::Task<std::optional<QUrl>> urlGuia() override { co_return std::nullopt; }
};

// Panel-shaped addresses under `base`. With `listaPorLer` the live and film
// addresses fail, as an M3U source's do before its list was read.
class ClienteEnderecos : public ClienteFonteVazio {
public:
    explicit ClienteEnderecos(QString base, bool listaPorLer = false)
        : base_(std::move(base)), listaPorLer_(listaPorLer) {}

    QString urlCanal(qint64 id) const override {
        exigirLista();
        // At its exact size, as a panel client builds its live addresses.
        const QString numero = QString::number(id);
        QString r;
        r.reserve(base_.size() + 10 + numero.size() + 3);
        r += base_;
        r += QLatin1String("/live/u/p/");
        r += numero;
        r += QLatin1String(".ts");
        return r;
    }
    QString urlFilme(qint64 id, const QString &ext) const override {
        exigirLista();
        // At its exact size too, as a panel client builds its film addresses.
        const QString numero = QString::number(id);
        QString r;
        r.reserve(base_.size() + 11 + numero.size() + 1 + ext.size());
        r += base_;
        r += QLatin1String("/movie/u/p/");
        r += numero;
        r += QLatin1Char('.');
        r += ext;
        return r;
    }
    QString urlEpisodio(qint64 id, const QString &ext) const override {
        return base_ + QStringLiteral("/series/u/p/%1.%2").arg(id).arg(ext);
    }
    QString identidade() const override { return base_; }

private:
    void exigirLista() const {
        if (listaPorLer_) {
            throw std::logic_error("lista M3U ainda não lida (teste)");
        }
    }

    QString base_;
    bool listaPorLer_;
};

} // namespace zuna::teste
