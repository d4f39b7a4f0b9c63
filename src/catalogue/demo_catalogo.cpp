#include "catalogue/demo_catalogo.h"

#include "platform/configuracao.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cstdlib>

namespace zuna {

namespace {

// A configured base address without its trailing slashes; empty when not set.
QString baseConfigurada(Configuracao qual) {
    QString base = valorConfiguracao(qual).trimmed();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base;
}

// An address on the demo media host. Without a host there is none: the screens
// draw their own placeholder for the picture instead of asking anyone for it.
QString noAnfitriaoMedia(const QString &caminho) {
    const QString base = baseConfigurada(Configuracao::demoMediaUrl);
    return base.isEmpty() ? QString() : base + caminho;
}

// A video on the demo media host; without a host, `semAnfitriao`, an address
// on the demo host, which resolves nowhere.
QString videoMedia(const QString &caminho, const QString &semAnfitriao) {
    const QString base = baseConfigurada(Configuracao::demoMediaUrl);
    return base.isEmpty() ? semAnfitriao : base + caminho;
}

QString imagemSemente(const QString &semente, int largura, int altura) {
    const QString base = baseConfigurada(Configuracao::demoImagensUrl);
    if (base.isEmpty()) {
        return {};
    }
    return QStringLiteral("%1/seed/%2/%3/%4").arg(base, semente).arg(largura).arg(altura);
}

QString enderecoCanalDemo(const QString &id) {
    return QStringLiteral("http://%1/live/demo/demo/%2.ts").arg(QLatin1String(kHostDemo), id);
}

QString enderecoEpisodioDemo(const QString &chave) {
    return QStringLiteral("http://%1/series/demo/demo/%2.mp4").arg(QLatin1String(kHostDemo), chave);
}

QString youtube(const char *video) {
    return QStringLiteral("https://www.youtube.com/watch?v=") + QLatin1String(video);
}

const QStringList &episodiosPt() {
    static const QStringList l{QStringLiteral("O regresso"),
                               QStringLiteral("Linhas de água"),
                               QStringLiteral("O que ficou por dizer"),
                               QStringLiteral("Maré alta"),
                               QStringLiteral("Sinal fraco"),
                               QStringLiteral("Casa vazia"),
                               QStringLiteral("A última chamada"),
                               QStringLiteral("Fio de luz"),
                               QStringLiteral("Terra batida"),
                               QStringLiteral("Sem testemunhas")};
    return l;
}

const QStringList &episodiosEn() {
    static const QStringList l{QStringLiteral("The Return"),    QStringLiteral("Water Lines"),
                               QStringLiteral("Left Unsaid"),   QStringLiteral("High Tide"),
                               QStringLiteral("Weak Signal"),   QStringLiteral("Empty House"),
                               QStringLiteral("The Last Call"), QStringLiteral("A Thread of Light"),
                               QStringLiteral("Dirt Road"),     QStringLiteral("No Witnesses")};
    return l;
}

struct EstadoDemo {
    std::vector<TituloPtr> titulos;
    std::vector<CanalPtr> canais;
    PessoasPorChave pessoas;
    bool episodiosIngles = false;
    bool enderecoMedia = false;
    QHash<QString, TemporadasSerie> cacheEpisodios;
    bool iniciado = false;
};

EstadoDemo &estado();

// --- the initial set ---------------------------------------------------------

struct TituloInicial {
    const char *id;
    bool serie;
    const char *nome;
    int ano;
    std::array<const char *, 2> generos;
    double rating;
    const char *duracao;
    const char *cert;
    const char *categoria;
    int fontes;
    // Days before now, or a fixed instant (ms since the epoch) when diasAntes < 0.
    int diasAntes;
    qint64 tmdbId;
    const char *estreia;
    qint64 colecaoId;
    const char *colecaoNome;
    const char *trailer;
    const char *pais;
    std::array<const char *, 2> plataformas;
    const char *sementePoster;
    const char *sementeFundo;
    const char *sinopse;
    std::array<const char *, 2> atores;
    const char *realizador;
};

// 2026-08-dd 04:36:06.696 UTC
qint64 instanteAgosto(int mes, int dia) {
    return QDateTime(QDate(2026, mes, dia), QTime(4, 36, 6, 696), Qt::UTC).toMSecsSinceEpoch();
}

const std::array<TituloInicial, 10> &titulosIniciais() {
    static const std::array<TituloInicial, 10> t{{
        {"t1",
         false,
         "Areia Eterna",
         2024,
         {"Ficção Científica", "Aventura"},
         8.4,
         "2h 46m",
         "M12",
         "Estreias 2024",
         2,
         3,
         693134,
         "2024-03-01",
         726871,
         "Areia Eterna — Saga",
         "Way9Dexny3w",
         "US",
         {"HBO Max", "Apple TV+"},
         "duna1",
         "duna1bd",
         "Um herdeiro exilado une-se a um povo do deserto para salvar o planeta que lhe tiraram.",
         {"timo-chalet", "zara-dane"},
         "rui-almada"},
        {"t2",
         false,
         "O Peso da Luz",
         2023,
         {"Drama", "História"},
         8.6,
         "3h 00m",
         "M16",
         "Premiados",
         1,
         40,
         872585,
         "2023-07-21",
         0,
         nullptr,
         "uYPbbksJxIg",
         "US",
         {"Netflix", "Amazon Prime Video"},
         "peso1",
         "pesobd",
         "Um físico carrega o peso da invenção que mudou o século.",
         {"leo-brandao", nullptr},
         "ines-corvo"},
        {"t3",
         true,
         "Sinais do Norte",
         2022,
         {"Drama", "Suspense"},
         7.9,
         "3 temporadas",
         "M14",
         "Séries Originais",
         3,
         -1,
         1399,
         "2022-09-14",
         0,
         nullptr,
         "KPLWWIOCOOQ",
         "GB",
         {"Netflix", nullptr},
         "sig1",
         "sigbd",
         "Numa vila costeira, sinais de rádio antigos reabrem um desaparecimento.",
         {"ana-seixas", nullptr},
         nullptr},
        {"t4",
         false,
         "Guerra Civil",
         2024,
         {"Ação", "Drama"},
         7.5,
         "1h 49m",
         "M16",
         "Estreias 2024",
         1,
         -2,
         929590,
         "2024-04-12",
         0,
         nullptr,
         nullptr,
         "US",
         {"Amazon Prime Video", nullptr},
         "gc1",
         "gcbd",
         "Jornalistas atravessam um país dividido para chegar à capital.",
         {"zara-dane", "leo-brandao"},
         nullptr},
        {"t5",
         false,
         "A Baleia",
         2022,
         {"Drama", nullptr},
         7.7,
         "1h 57m",
         "M14",
         "Premiados",
         2,
         -3,
         785084,
         "2022-12-09",
         0,
         nullptr,
         nullptr,
         "US",
         {"Apple TV+", nullptr},
         "bal1",
         "balbd",
         "Um professor recluso tenta reatar com a filha.",
         {"timo-chalet", nullptr},
         nullptr},
        {"t6",
         true,
         "Herança de Sangue",
         2021,
         {"Drama", "Suspense"},
         8.1,
         "4 temporadas",
         "M16",
         "Séries Originais",
         1,
         -4,
         76331,
         "2021-05-30",
         0,
         nullptr,
         nullptr,
         "US",
         {"HBO Max", nullptr},
         "her1",
         "herbd",
         "Uma família disputa o império que o pai deixou por dividir.",
         {"ana-seixas", "leo-brandao"},
         "rui-almada"},
        {"t7",
         false,
         "Duna: Parte Dois",
         2024,
         {"Ficção Científica", "Aventura"},
         8.8,
         "2h 46m",
         "M12",
         "Estreias 2024",
         2,
         -5,
         693135,
         "2024-02-27",
         726871,
         "Areia Eterna — Saga",
         "Way9Dexny3w",
         "US",
         {"HBO Max", "Apple TV+"},
         "duna2",
         "duna2bd",
         "A guerra pelo deserto chega ao seu ponto sem regresso.",
         {"timo-chalet", "zara-dane"},
         "ines-corvo"},
        {"t8",
         false,
         "Passageiro da Noite",
         2023,
         {"Terror", "Suspense"},
         6.9,
         "1h 41m",
         "M16",
         "Terror e Suspense",
         1,
         -6,
         840430,
         "2023-10-06",
         0,
         nullptr,
         nullptr,
         "US",
         {"Amazon Prime Video", nullptr},
         "pass1",
         "passbd",
         "Um motorista de turno da noite percebe que o passageiro não é quem diz.",
         {nullptr, nullptr},
         nullptr},
        {"t9",
         false,
         "O Terceiro Homem",
         1949,
         {"Suspense", "Film Noir"},
         8.1,
         "1h 44m",
         "M12",
         "Clássicos",
         1,
         90,
         1092,
         "1949-08-31",
         900001,
         "Clássicos Restaurados",
         nullptr,
         "GB",
         {"Sem plataforma oficial", nullptr},
         "terceiro",
         "terceirobd",
         "Na Viena do pós-guerra, um escritor procura a verdade sobre um amigo.",
         {nullptr, nullptr},
         nullptr},
        {"t10",
         true,
         "Costa de Ferro",
         1994,
         {"Drama", nullptr},
         7.6,
         "2 temporadas",
         "M14",
         "Clássicos",
         2,
         120,
         2734,
         "1994-01-17",
         900001,
         "Clássicos Restaurados",
         nullptr,
         "US",
         {"Sem plataforma oficial", nullptr},
         "costa",
         "costabd",
         "Pescadores de uma costa dura enfrentam o fim de uma era.",
         {nullptr, nullptr},
         nullptr},
    }};
    return t;
}

qint64 instanteFixo(int indice) {
    switch (indice) {
    case -1: return instanteAgosto(8, 2);
    case -2: return instanteAgosto(8, 13);
    case -3: return instanteAgosto(6, 15);
    case -4: return instanteAgosto(7, 20);
    case -5: return instanteAgosto(8, 12);
    default: return instanteAgosto(8, 6);
    }
}

QStringList lista(std::initializer_list<const char *> itens) {
    QStringList l;
    for (const char *i : itens) {
        if (i != nullptr) {
            l << QString::fromUtf8(i);
        }
    }
    return l;
}

void construirInicial(EstadoDemo &e, const QDateTime &agora) {
    e.titulos.clear();
    for (const TituloInicial &r : titulosIniciais()) {
        auto t = std::make_shared<Titulo>();
        t->id = QString::fromUtf8(r.id);
        t->tipo = r.serie ? TipoTitulo::serie : TipoTitulo::filme;
        t->title = QString::fromUtf8(r.nome);
        t->year = r.ano;
        t->genres = lista({r.generos[0], r.generos[1]});
        t->rating = r.rating;
        t->popularity = 0;
        t->alterarDetalhes().duration = QString::fromUtf8(r.duracao);
        t->alterarDetalhes().cert = QString::fromUtf8(r.cert);
        t->category = QString::fromUtf8(r.categoria);
        t->synopsis = QString::fromUtf8(r.sinopse);
        t->poster = imagemSemente(QString::fromUtf8(r.sementePoster), 400, 580);
        t->backdrop = imagemSemente(QString::fromUtf8(r.sementeFundo), 1200, 500);
        t->alterarDetalhes().atores = lista({r.atores[0], r.atores[1]});
        t->alterarDetalhes().realizadores = lista({r.realizador});
        t->alterarDetalhes().cast = t->detalhes().atores + t->detalhes().realizadores;
        t->sources = r.fontes;
        t->addedAt = r.diasAntes >= 0
                         ? agora.addDays(-r.diasAntes)
                         : QDateTime::fromMSecsSinceEpoch(instanteFixo(r.diasAntes), Qt::UTC).toLocalTime();
        t->tmdbId = r.tmdbId;
        t->alterarDetalhes().releaseDate = QString::fromUtf8(r.estreia);
        if (r.colecaoNome != nullptr) {
            t->alterarDetalhes().collection = ColecaoTitulo{r.colecaoId, QString::fromUtf8(r.colecaoNome)};
        }
        if (r.trailer != nullptr) {
            t->alterarDetalhes().trailer = youtube(r.trailer);
        }
        t->alterarDetalhes().country = QString::fromUtf8(r.pais);
        for (const char *p : r.plataformas) {
            if (p != nullptr) {
                t->alterarDetalhes().providers.push_back(
                    PlataformaStreaming{QString::fromUtf8(p), std::nullopt});
            }
        }
        e.titulos.push_back(std::move(t));
    }

    e.pessoas.clear();
    struct PessoaInicial {
        const char *chave, *nome, *papel, *semente;
    };
    static const std::array<PessoaInicial, 6> pessoas{{
        {"rui-almada", "Rui Almada", "Realizador", "ruialmada"},
        {"ines-corvo", "Inês Corvo", "Realizador", "inescorvo"},
        {"timo-chalet", "Timo Chalet", "Ator", "timochalet"},
        {"zara-dane", "Zara Dane", "Atriz", "zaradane"},
        {"leo-brandao", "Léo Brandão", "Ator", "leobrandao"},
        {"ana-seixas", "Ana Seixas", "Atriz", "anaseixas"},
    }};
    for (const PessoaInicial &p : pessoas) {
        e.pessoas.insert(QString::fromUtf8(p.chave),
                         InfoPessoa{QString::fromUtf8(p.nome), QString::fromUtf8(p.papel),
                                    imagemSemente(QString::fromUtf8(p.semente), 200, 200)});
    }

    e.canais.clear();
    struct CanalInicial {
        const char *id, *nome, *cat, *agora, *seguinte;
        int progresso;
    };
    static const std::array<CanalInicial, 8> canais{{
        {"c1", "STV Notícias", "Notícias", "Jornal da Noite", "Debate Nacional", 62},
        {"c2", "TVM Geral", "Generalista", "Novela: Laços de Sangue", "Telejornal", 30},
        {"c3", "ESPN Sul", "Desporto", "UFC Fight Night — Análise", "SportsCenter", 80},
        {"c4", "Zap Filmes", "Filmes", "A Baleia", "Guerra Civil", 15},
        {"c5", "Miramar Kids", "Infantil", "Aventuras do Bosque", "Contos da Manhã", 45},
        {"c6", "Canal Gospel MZ", "Religioso", "Louvor ao Vivo", "Reflexão da Tarde", 10},
        {"c7", "DStv Notícias 24", "Notícias", "Últimas do Continente", "Economia Hoje", 70},
        {"c8", "Arena Desporto", "Desporto", "Moçambola: Resumo", "UFC Countdown", 5},
    }};
    for (const CanalInicial &c : canais) {
        auto canal = std::make_shared<Canal>();
        canal->id = QString::fromUtf8(c.id);
        canal->name = QString::fromUtf8(c.nome);
        canal->cat = QString::fromUtf8(c.cat);
        canal->now = QString::fromUtf8(c.agora);
        canal->next = QString::fromUtf8(c.seguinte);
        canal->progress = c.progresso;
        canal->url = enderecoCanalDemo(canal->id);
        e.canais.push_back(std::move(canal));
    }
}

// --- the built set -------------------------------------------------------------

struct Bilingue {
    const char *en;
    const char *pt;
};

struct TituloConstruido {
    const char *id;
    bool serie;
    const char *nome;
    int ano;
    std::array<Bilingue, 2> generos;
    double rating;
    Bilingue duracao;
    const char *cert;
    Bilingue sinopse;
    std::array<const char *, 2> atores;
    const char *realizador;
    Bilingue categoria;
    qint64 colecaoId;
    const char *colecaoNome;
};

constexpr Bilingue kNovidades{"New releases", "Estreias"};
constexpr Bilingue kPremiados{"Award winners", "Premiados"};
constexpr Bilingue kSeries{"Series", "Séries"};
constexpr Bilingue kClassicos{"Classics", "Clássicos"};
constexpr Bilingue kNada{nullptr, nullptr};

const std::array<TituloConstruido, 20> &titulosConstruidos() {
    static const std::array<TituloConstruido, 20> t{{
        {"f1",
         false,
         "Neon Harbor",
         2024,
         {{{"Thriller", "Suspense"}, {"Crime", "Crime"}}},
         8.2,
         {"1h 58m", "1h 58m"},
         "M16",
         {"A dock worker finds a ledger that half the city wants buried.",
          "Um estivador encontra um livro de contas que meia cidade quer enterrado."},
         {"ilse-marren", "tavo-brandt"},
         "mira-solenne",
         kNovidades,
         0,
         nullptr},
        {"f2",
         false,
         "The Quiet Orbit",
         2023,
         {{{"Sci-Fi", "Ficção científica"}, {"Drama", "Drama"}}},
         8.0,
         {"2h 12m", "2h 12m"},
         "M12",
         {"Two astronauts lose contact with Earth and keep talking anyway.",
          "Dois astronautas perdem o contacto com a Terra e continuam a falar."},
         {"nora-quill", "emil-darrow"},
         "jonas-keld",
         kPremiados,
         0,
         nullptr},
        {"f3",
         false,
         "Summer of Kites",
         2022,
         {{{"Family", "Família"}, {"Adventure", "Aventura"}}},
         7.6,
         {"1h 41m", "1h 41m"},
         "M6",
         {"Three cousins build a kite big enough to carry a wish.",
          "Três primos constroem um papagaio capaz de levar um desejo."},
         {"tavo-brandt", "nora-quill"},
         "mira-solenne",
         kNovidades,
         0,
         nullptr},
        {"f4",
         false,
         "Iron Meridian",
         2025,
         {{{"Action", "Ação"}, {"Sci-Fi", "Ficção científica"}}},
         7.4,
         {"2h 05m", "2h 05m"},
         "M12",
         {"A rail engineer races a storm across a frozen continent.",
          "Uma engenheira ferroviária corre contra uma tempestade num continente gelado."},
         {"emil-darrow", "ilse-marren"},
         "jonas-keld",
         kNovidades,
         910001,
         "Iron Meridian"},
        {"f5",
         false,
         "Iron Meridian: Rising",
         2022,
         {{{"Action", "Ação"}, {"Adventure", "Aventura"}}},
         7.1,
         {"1h 52m", "1h 52m"},
         "M12",
         {"How the first meridian line was laid, and who paid for it.",
          "Como foi traçada a primeira linha do meridiano, e quem a pagou."},
         {"ilse-marren", "tavo-brandt"},
         "jonas-keld",
         kNovidades,
         910001,
         "Iron Meridian"},
        {"f6",
         true,
         "Lighthouse Keepers",
         2021,
         {{{"Drama", "Drama"}, {"Mystery", "Mistério"}}},
         8.3,
         {"3 seasons", "3 temporadas"},
         "M14",
         {"A family inherits a lighthouse and the secrets kept in its log.",
          "Uma família herda um farol e os segredos do seu diário."},
         {"nora-quill", "emil-darrow"},
         "mira-solenne",
         kSeries,
         0,
         nullptr},
        {"f7",
         false,
         "A Map of Salt",
         2020,
         {{{"Drama", "Drama"}, {"Romance", "Romance"}}},
         7.8,
         {"1h 49m", "1h 49m"},
         "M12",
         {"A cartographer retraces her mother's last voyage.",
          "Uma cartógrafa refaz a última viagem da mãe."},
         {"ilse-marren", nullptr},
         "mira-solenne",
         kPremiados,
         0,
         nullptr},
        {"f8",
         true,
         "Copper Valley",
         2023,
         {{{"Crime", "Crime"}, {"Drama", "Drama"}}},
         8.0,
         {"2 seasons", "2 temporadas"},
         "M16",
         {"A mining town's sheriff keeps the peace one lie at a time.",
          "O xerife de uma vila mineira mantém a paz uma mentira de cada vez."},
         {"tavo-brandt", "emil-darrow"},
         "jonas-keld",
         kSeries,
         0,
         nullptr},
        {"f9",
         false,
         "Last Train to Aurelia",
         2019,
         {{{"Thriller", "Suspense"}, {"Mystery", "Mistério"}}},
         7.3,
         {"1h 44m", "1h 44m"},
         "M14",
         {"Eight strangers, one sleeper car and a missing conductor.",
          "Oito desconhecidos, uma carruagem-cama e um revisor desaparecido."},
         {"emil-darrow", "nora-quill"},
         "jonas-keld",
         kClassicos,
         0,
         nullptr},
        {"f10",
         false,
         "The Last Telegram",
         1958,
         {{{"Drama", "Drama"}, {"War", "Guerra"}}},
         8.1,
         {"1h 38m", "1h 38m"},
         "M12",
         {"A telegraph operator holds back the one message that would end a war.",
          "Um telegrafista retém a única mensagem que acabaria com uma guerra."},
         {"tavo-brandt", nullptr},
         "mira-solenne",
         kClassicos,
         0,
         nullptr},
        {"f11",
         true,
         "Orbit Station Nine",
         2024,
         {{{"Sci-Fi", "Ficção científica"}, {"Drama", "Drama"}}},
         7.9,
         {"1 season", "1 temporada"},
         "M12",
         {"Life and politics on the last station before deep space.",
          "Vida e política na última estação antes do espaço profundo."},
         {"nora-quill", "ilse-marren"},
         "jonas-keld",
         kSeries,
         0,
         nullptr},
        {"f12",
         false,
         "Echoes of Copper",
         1964,
         {{{"Western", "Western"}, {"Drama", "Drama"}}},
         7.5,
         {"1h 55m", "1h 55m"},
         "M12",
         {"A widow defends her claim against the company that built the town.",
          "Uma viúva defende a sua concessão contra a companhia que fez a vila."},
         {"ilse-marren", "emil-darrow"},
         "jonas-keld",
         kClassicos,
         0,
         nullptr},
        {"f13",
         false,
         "Paper Lanterns",
         2021,
         {{{"Romance", "Romance"}, {"Comedy", "Comédia"}}},
         7.0,
         {"1h 36m", "1h 36m"},
         "M6",
         {"Two rival lantern makers share a stall for one festival night.",
          "Dois fabricantes rivais de lanternas partilham uma banca numa noite de festa."},
         {"tavo-brandt", "nora-quill"},
         "mira-solenne",
         kNovidades,
         0,
         nullptr},
        {"f14",
         false,
         "Hollow Pines",
         2022,
         {{{"Horror", "Terror"}, {"Mystery", "Mistério"}}},
         6.8,
         {"1h 33m", "1h 33m"},
         "M16",
         {"A forest ranger hears her own voice calling from the trees.",
          "Uma guarda-florestal ouve a própria voz a chamar entre as árvores."},
         {"ilse-marren", nullptr},
         "jonas-keld",
         kNovidades,
         0,
         nullptr},
        {"f15",
         true,
         "Harbor Lights",
         2020,
         {{{"Drama", "Drama"}, {"Comedy", "Comédia"}}},
         7.6,
         {"4 seasons", "4 temporadas"},
         "M12",
         {"The regulars of a harbour bar and the town that grows around them.",
          "Os clientes de um bar do porto e a vila que cresce à sua volta."},
         {"emil-darrow", "tavo-brandt"},
         "mira-solenne",
         kSeries,
         0,
         nullptr},
        {"f16",
         false,
         "Starlight Motel",
         1987,
         {{{"Comedy", "Comédia"}, {"Crime", "Crime"}}},
         7.2,
         {"1h 42m", "1h 42m"},
         "M14",
         {"A desert motel, a bag of cash and twelve guests who all want it.",
          "Um motel no deserto, um saco de dinheiro e doze hóspedes que o querem."},
         {"nora-quill", "emil-darrow"},
         "jonas-keld",
         kClassicos,
         0,
         nullptr},
        {"f17",
         false,
         "The Glass Archive",
         2024,
         {{{"Thriller", "Suspense"}, {"Sci-Fi", "Ficção científica"}}},
         7.7,
         {"2h 01m", "2h 01m"},
         "M14",
         {"An archivist discovers records of events that have not happened yet.",
          "Um arquivista descobre registos de acontecimentos que ainda não aconteceram."},
         {"tavo-brandt", "ilse-marren"},
         "mira-solenne",
         kPremiados,
         0,
         nullptr},
        {"f18",
         true,
         "Northern Wires",
         2022,
         {{{"Crime", "Crime"}, {"Thriller", "Suspense"}}},
         8.1,
         {"2 seasons", "2 temporadas"},
         "M16",
         {"Telegraph clerks in a frontier town solve what the police will not.",
          "Telegrafistas numa vila de fronteira resolvem o que a polícia não resolve."},
         {"ilse-marren", "nora-quill"},
         "jonas-keld",
         kSeries,
         0,
         nullptr},
        {"f19",
         false,
         "Iron Meridian: Drift",
         2026,
         {{{"Action", "Ação"}, {"Sci-Fi", "Ficção científica"}}},
         7.0,
         {"2h 10m", "2h 10m"},
         "M12",
         {"The meridian line breaks and the continent starts to move.",
          "A linha do meridiano quebra-se e o continente começa a mover-se."},
         {"emil-darrow", "tavo-brandt"},
         "jonas-keld",
         kNovidades,
         910001,
         "Iron Meridian"},
        {"f20",
         true,
         "Small Hours",
         2023,
         {{{"Comedy", "Comédia"}, {"Drama", "Drama"}}},
         7.4,
         {"1 season", "1 temporada"},
         "M12",
         {"Night-shift workers of a city hospital, between calls.",
          "Os trabalhadores do turno da noite de um hospital, entre chamadas."},
         {"nora-quill", "tavo-brandt"},
         "mira-solenne",
         kSeries,
         0,
         nullptr},
    }};
    return t;
}

QString lingua(const Bilingue &b, bool ingles) {
    return QString::fromUtf8(ingles ? b.en : b.pt);
}

void construirConstruido(EstadoDemo &e, bool ingles, const QDateTime &agora) {
    e.titulos.clear();
    int j = 0;
    for (const TituloConstruido &r : titulosConstruidos()) {
        auto t = std::make_shared<Titulo>();
        t->id = QString::fromUtf8(r.id);
        t->tipo = r.serie ? TipoTitulo::serie : TipoTitulo::filme;
        t->title = QString::fromUtf8(r.nome);
        t->year = r.ano;
        for (const Bilingue &g : r.generos) {
            t->genres << lingua(g, ingles);
        }
        t->alterarDetalhes().duration = lingua(r.duracao, ingles);
        t->synopsis = lingua(r.sinopse, ingles);
        t->category = lingua(r.categoria, ingles);
        t->rating = r.rating;
        t->popularity = 100 - j;
        t->alterarDetalhes().cert = QString::fromUtf8(r.cert);
        t->poster = noAnfitriaoMedia(QStringLiteral("/demo/1/p/%1.webp").arg(t->id));
        t->backdrop = noAnfitriaoMedia(QStringLiteral("/demo/1/b/%1.webp").arg(t->id));
        t->alterarDetalhes().atores = lista({r.atores[0], r.atores[1]});
        t->alterarDetalhes().realizadores = lista({r.realizador});
        t->alterarDetalhes().cast = t->detalhes().atores + t->detalhes().realizadores;
        t->sources = 1;
        t->addedAt = agora.addDays(-(3 * j + 2));
        t->alterarDetalhes().releaseDate = QString::number(r.ano) + QStringLiteral("-06-01");
        if (r.colecaoNome != nullptr) {
            t->alterarDetalhes().collection = ColecaoTitulo{r.colecaoId, QString::fromUtf8(r.colecaoNome)};
        }
        t->alterarDetalhes().country = QStringLiteral("US");
        // Without a media host the list stays empty, and the title plays the demo
        // host's placeholder address (Titulo::urlFonte), as the initial set does.
        if (const QString video = noAnfitriaoMedia(QStringLiteral("/demo/1/v/demo.mp4")); !video.isEmpty()) {
            t->fontesUrl = QStringList{video};
        }
        e.titulos.push_back(std::move(t));
        ++j;
    }

    e.pessoas.clear();
    struct PessoaConstruida {
        const char *chave, *nome, *papel;
    };
    static const std::array<PessoaConstruida, 6> pessoas{{
        {"ilse-marren", "Ilse Marren", "Elenco"},
        {"tavo-brandt", "Tavo Brandt", "Elenco"},
        {"nora-quill", "Nora Quill", "Elenco"},
        {"emil-darrow", "Emil Darrow", "Elenco"},
        {"mira-solenne", "Mira Solenne", "Realizador"},
        {"jonas-keld", "Jonas Keld", "Realizador"},
    }};
    for (const PessoaConstruida &p : pessoas) {
        const QString chave = QString::fromUtf8(p.chave);
        e.pessoas.insert(chave, InfoPessoa{QString::fromUtf8(p.nome), QString::fromUtf8(p.papel),
                                           noAnfitriaoMedia(QStringLiteral("/demo/1/a/%1.webp").arg(chave))});
    }

    e.canais.clear();
    struct CanalConstruido {
        const char *id, *nome;
        Bilingue cat, agora, seguinte;
        int progresso;
    };
    static const std::array<CanalConstruido, 12> canais{{
        {"c1",
         "Aurora News",
         {"News", "Notícias"},
         {"Evening Report", "Jornal da Noite"},
         {"The Debate", "O Debate"},
         62},
        {"c2",
         "Harbor One",
         {"General", "Generalista"},
         {"Harbor Lights", "Harbor Lights"},
         {"City Tonight", "Cidade Hoje"},
         30},
        {"c3",
         "Arena Live",
         {"Sports", "Desporto"},
         {"Matchday Analysis", "Análise do Jogo"},
         {"Highlights", "Resumos"},
         80},
        {"c4",
         "Zuna Cinema",
         {"Movies", "Filmes"},
         {"A Map of Salt", "A Map of Salt"},
         {"Neon Harbor", "Neon Harbor"},
         15},
        {"c5",
         "Kids Orbit",
         {"Kids", "Infantil"},
         {"Forest Adventures", "Aventuras do Bosque"},
         {"Morning Tales", "Contos da Manhã"},
         45},
        {"c6",
         "Nature Atlas",
         {"Documentary", "Documentários"},
         {"Rivers of the World", "Rios do Mundo"},
         {"Deep Blue", "Azul Profundo"},
         10},
        {"c7",
         "World Report 24",
         {"News", "Notícias"},
         {"Latest from the Continent", "Últimas do Continente"},
         {"Economy Today", "Economia Hoje"},
         70},
        {"c9",
         "Zuna Premiere",
         {"Movies", "Filmes"},
         {"Summer of Kites", "Summer of Kites"},
         {"Last Train to Aurelia", "Last Train to Aurelia"},
         55},
        {"c10",
         "Classic Reels",
         {"Movies", "Filmes"},
         {"The Last Telegram", "The Last Telegram"},
         {"Echoes of Copper", "Echoes of Copper"},
         72},
        {"c11",
         "Indie Nights",
         {"Movies", "Filmes"},
         {"Paper Lanterns", "Paper Lanterns"},
         {"Hollow Pines", "Hollow Pines"},
         25},
        {"c12",
         "Cult Screen",
         {"Movies", "Filmes"},
         {"Starlight Motel", "Starlight Motel"},
         {"The Quiet Orbit", "The Quiet Orbit"},
         88},
        {"c8",
         "Arena Sports 2",
         {"Sports", "Desporto"},
         {"League Roundup", "Resumo da Liga"},
         {"Countdown", "Contagem Decrescente"},
         5},
    }};
    const QDateTime agoraUtc = agora.toUTC();
    for (const CanalConstruido &c : canais) {
        auto canal = std::make_shared<Canal>();
        canal->id = QString::fromUtf8(c.id);
        canal->name = QString::fromUtf8(c.nome);
        canal->cat = lingua(c.cat, ingles);
        canal->now = lingua(c.agora, ingles);
        canal->next = lingua(c.seguinte, ingles);
        canal->progress = c.progresso;
        canal->url = videoMedia(QStringLiteral("/demo/1/v/canal.mp4"), enderecoCanalDemo(canal->id));
        const QString logo = noAnfitriaoMedia(QStringLiteral("/demo/1/l/%1.webp").arg(canal->id));
        if (!logo.isEmpty()) {
            canal->logo = logo;
        }
        const int m = 60 * c.progresso / 100;
        canal->inicioPrograma = agoraUtc.addSecs(-60LL * m);
        canal->fimPrograma = agoraUtc.addSecs(60LL * (60 - m));
        e.canais.push_back(std::move(canal));
    }

    if (ingles) {
        e.episodiosIngles = true;
    }
    e.enderecoMedia = true;
}

EstadoDemo &estado() {
    static EstadoDemo e;
    if (!e.iniciado) {
        e.iniciado = true;
        construirInicial(e, QDateTime::currentDateTime());
    }
    return e;
}

} // namespace

const std::vector<TituloPtr> &titulosDemo() {
    return estado().titulos;
}

const std::vector<CanalPtr> &canaisDemo() {
    return estado().canais;
}

const PessoasPorChave &pessoasDemo() {
    return estado().pessoas;
}

void construirTitulosDemo(bool ingles, const QDateTime &agora) {
    construirConstruido(estado(), ingles, agora);
}

quint32 hashEstavel(const QString &texto) {
    quint32 h = 2166136261u;
    for (const char c : texto.toUtf8()) {
        h ^= static_cast<quint8>(c);
        h *= 16777619u;
    }
    return h;
}

TemporadasSerie episodiosDemo(const Titulo &titulo) {
    if (titulo.tipo != TipoTitulo::serie) {
        return {};
    }
    EstadoDemo &e = estado();
    if (const auto it = e.cacheEpisodios.constFind(titulo.id); it != e.cacheEpisodios.constEnd()) {
        return *it;
    }
    static const QRegularExpression padrao(QStringLiteral("(\\d+)\\s*(?:temporada|season)"));
    const qint64 h = hashEstavel(titulo.id);
    int s = 1;
    if (const auto m = padrao.match(titulo.detalhes().duration.toLower()); m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok, 10);
        s = ok ? n : 1;
    }
    const QStringList &nomes = e.episodiosIngles ? episodiosEn() : episodiosPt();
    TemporadasSerie resultado;
    for (int j = 1; j <= s; ++j) {
        Temporada temporada;
        temporada.numero = j;
        const qint64 n = std::llabs(7LL * j + h) % 5 + 6;
        for (int l = 1; l <= n; ++l) {
            Episodio ep;
            ep.chave = QStringLiteral("%1-s%2e%3").arg(titulo.id).arg(j).arg(l);
            ep.temporada = j;
            ep.numero = l;
            ep.titulo = nomes.at(static_cast<qsizetype>(std::llabs(31LL * j + h + l) % nomes.size()));
            ep.duracao = std::chrono::minutes((13 * j + 5 * l) % 12 + 42);
            ep.sinopse =
                e.episodiosIngles
                    ? QStringLiteral("Episode %1 of season %2 of %3.").arg(l).arg(j).arg(titulo.title)
                    : QStringLiteral("Episódio %1 da temporada %2 de %3.").arg(l).arg(j).arg(titulo.title);
            ep.url = e.enderecoMedia
                         ? videoMedia(QStringLiteral("/demo/1/v/demo.mp4"), enderecoEpisodioDemo(ep.chave))
                         : enderecoEpisodioDemo(ep.chave);
            temporada.episodios.push_back(std::move(ep));
        }
        resultado.temporadas.push_back(std::move(temporada));
    }
    e.cacheEpisodios.insert(titulo.id, resultado);
    return resultado;
}

} // namespace zuna
