// Reading a 200 MB XMLTV guide for 2,000 channels with the refresh's window
// (48 hours, 144 programmes per channel). The guide is written to a temporary
// file first and read back in network-sized chunks, as a download feeds it.
#include "net/gzip_limitado.h"
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr int canais = 2'000;
constexpr qint64 hora = 3'600'000;
const qint64 inicioGuia = 1'767'225'600'000; // 2026-01-01T00:00:00Z

QByteArray data(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           " +0000";
}

// About `bytes` of guide: every channel gets consecutive 45-minute programmes
// from the guide's start on, channel after channel as real guides list them.
QString gerarGuia(const QString &pasta, qint64 bytes) {
    const QString caminho = pasta + QStringLiteral("/guia.xml");
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) {
        return {};
    }
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n");
    for (int c = 0; c < canais; ++c) {
        f.write("<channel id=\"canal" + QByteArray::number(c) + ".tv\"><display-name>Canal " + QByteArray::number(c) +
                "</display-name></channel>\n");
    }
    const QByteArray desc =
        "<desc lang=\"pt\">Episódio em que a equipa enfrenta um novo desafio &amp; descobre segredos antigos "
        "escondidos na cidade, com convidados especiais e música ao vivo.</desc>\n"
        "<category lang=\"pt\">Entretenimento</category>\n";
    const qint64 porCanal = bytes / canais;
    for (int c = 0; c < canais; ++c) {
        const QByteArray id = "canal" + QByteArray::number(c) + ".tv";
        qint64 escritos = 0;
        for (int p = 0; escritos < porCanal; ++p) {
            const qint64 de = inicioGuia + p * 45 * 60'000;
            QByteArray e = "<programme start=\"" + data(de) + "\" stop=\"" + data(de + 45 * 60'000) + "\" channel=\"" +
                           id + "\">\n<title lang=\"pt\">Programa " + QByteArray::number(p) + " do " + id +
                           "</title>\n" + desc + "</programme>\n";
            escritos += e.size();
            f.write(e);
        }
    }
    f.write("</tv>\n");
    return caminho;
}

// The same guide as served gzip-compressed: inflated under the text cap while read.
QString comprimir(const QString &caminho) {
    const QString destino = caminho + QStringLiteral(".gz");
    QFile f(caminho);
    gzFile gz = gzopen(destino.toLocal8Bit().constData(), "wb6");
    if (!gz || !f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bloco(1 << 20, '\0');
    qint64 n = 0;
    while ((n = f.read(bloco.data(), bloco.size())) > 0) {
        gzwrite(gz, bloco.constData(), static_cast<unsigned>(n));
    }
    gzclose(gz);
    return destino;
}

void lerGuiaDe(benchmark::State &estado, bool comprimido) {
    QTemporaryDir pasta;
    const QString xml = gerarGuia(pasta.path(), 200LL * 1024 * 1024);
    const QString caminho = comprimido ? comprimir(xml) : xml;
    const qint64 tamanhoTexto = QFileInfo(xml).size();
    const qint64 tamanho = QFileInfo(caminho).size();
    // Two days into the guide: most of it lies outside the window.
    const qint64 agora = inicioGuia + 48 * hora;
    qsizetype lidos = 0, naJanela = 0;
    for (auto _ : estado) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            estado.SkipWithError("sem ficheiro");
            return;
        }
        zuna::LeitorXmltv leitor(agora, 48, 144);
        zuna::InflacaoGzip inflacao(1024LL * 1024 * 1024);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QByteArray pedaco(64 * 1024, '\0');
        QByteArray inflado;
        while (true) {
            const qint64 n = f.read(pedaco.data(), pedaco.size());
            if (n <= 0) {
                break;
            }
            QByteArrayView texto(pedaco.constData(), n);
            if (comprimido) {
                inflado.clear();
                inflacao.alimentar(pedaco.constData(), n, inflado);
                texto = inflado;
            }
            const QString decodificado = utf8.decode(texto);
            leitor.alimentar(decodificado);
        }
        const zuna::MapaGuia guia = leitor.concluir();
        const zuna::JanelaGuia janela = zuna::janelaGuia(guia, agora);
        lidos = 0;
        for (const auto &lista : guia.programas) {
            lidos += lista.size();
        }
        naJanela = janela.size();
    }
    estado.SetBytesProcessed(estado.iterations() * tamanhoTexto);
    estado.SetLabel(std::to_string(tamanhoTexto / (1024 * 1024)) + " MiB de texto (" +
                    std::to_string(tamanho / (1024 * 1024)) + " MiB lidos), " + std::to_string(lidos) +
                    " programas retidos, " + std::to_string(naJanela) + " canais na janela");
}

void lerGuia(benchmark::State &estado) {
    lerGuiaDe(estado, false);
}

void lerGuiaGzip(benchmark::State &estado) {
    lerGuiaDe(estado, true);
}

BENCHMARK(lerGuia)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(lerGuiaGzip)->Unit(benchmark::kMillisecond)->Iterations(2);

// Hostile guides of 1.5 MiB: programme openings that never close, with and
// without the end of their start tag. A reader that rescans the rest of the
// text for each opening takes minutes here; ours reads them in one pass.
void lerAberturasSemFecho(benchmark::State &estado) {
    const QString abertura = estado.range(0) == 0 ? QStringLiteral("<programme start=\"20260101000000\" channel=\"c\"><title>x")
                                                  : QStringLiteral("<programme ");
    QString texto;
    while (texto.size() < 3 * 512 * 1024) {
        texto += abertura;
    }
    qsizetype canais = 0;
    for (auto _ : estado) {
        zuna::LeitorXmltv leitor(inicioGuia, 48, 144);
        for (qsizetype i = 0; i < texto.size(); i += 65536) {
            leitor.alimentar(QStringView(texto).mid(i, 65536));
        }
        canais = leitor.concluir().tamanho();
    }
    estado.SetBytesProcessed(estado.iterations() * texto.size());
    estado.SetLabel(std::to_string(texto.size() / 1024) + " Ki caracteres, " + std::to_string(canais) + " canais");
}
BENCHMARK(lerAberturasSemFecho)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A programme whose channel is 1 MB of "&", fed in network-sized chunks. A
// reader that looks for ";" up to the value's end after every "&" is
// quadratic here (28 s); ours looks within an entity's longest length. With
// argument 1 the reader also has a check that reads the clock, as a
// download's deadline does.
void lerCanalDeEComerciais(benchmark::State &estado) {
    const QString texto = QStringLiteral("<tv><programme start=\"20260101000000 +0000\" channel=\"") +
                          QString(1'000'000, u'&') + QStringLiteral("\"><title>T</title></programme></tv>");
    qsizetype canais = 0;
    qint64 verificacoes = 0;
    for (auto _ : estado) {
        zuna::LeitorXmltv leitor(inicioGuia, 48, 144);
        if (estado.range(0) == 1) {
            leitor.definirVerificacao([&verificacoes] {
                ++verificacoes;
                benchmark::DoNotOptimize(QDateTime::currentMSecsSinceEpoch());
            });
        }
        for (qsizetype i = 0; i < texto.size(); i += 65536) {
            leitor.alimentar(QStringView(texto).mid(i, 65536));
        }
        canais = leitor.concluir().tamanho();
    }
    estado.SetBytesProcessed(estado.iterations() * texto.size());
    estado.SetLabel(std::to_string(texto.size() / 1024) + " Ki caracteres, " + std::to_string(canais) + " canal, " +
                    std::to_string(verificacoes / estado.iterations()) + " verificações");
}
BENCHMARK(lerCanalDeEComerciais)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A programme whose title is half a million "<" and then CDATA openings that
// never close, about 1 MB in all, fed the same way. A reader that looks for a
// tag's ">" or a section's "]]>" anew from every "<" or opening is quadratic
// here; ours gives up at the first one with nothing after it. Argument 1 adds
// the clock-reading check.
void lerTituloDeAberturas(benchmark::State &estado) {
    const QString titulo = QString(500'000, u'<') + QStringLiteral("<![CDATA[").repeated(55'000);
    const QString texto =
        QStringLiteral("<tv><programme start=\"20260101000000 +0000\" channel=\"c\"><title>") + titulo +
        QStringLiteral("</title></programme></tv>");
    qsizetype programas = 0;
    qint64 verificacoes = 0;
    for (auto _ : estado) {
        zuna::LeitorXmltv leitor(inicioGuia, 48, 144);
        if (estado.range(0) == 1) {
            leitor.definirVerificacao([&verificacoes] {
                ++verificacoes;
                benchmark::DoNotOptimize(QDateTime::currentMSecsSinceEpoch());
            });
        }
        for (qsizetype i = 0; i < texto.size(); i += 65536) {
            leitor.alimentar(QStringView(texto).mid(i, 65536));
        }
        programas = leitor.concluir().programas.value(QStringLiteral("c")).size();
    }
    estado.SetBytesProcessed(estado.iterations() * texto.size());
    estado.SetLabel(std::to_string(texto.size() / 1024) + " Ki caracteres, " + std::to_string(programas) +
                    " programa, " + std::to_string(verificacoes / estado.iterations()) + " verificações");
}
BENCHMARK(lerTituloDeAberturas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
