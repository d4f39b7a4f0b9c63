// Inputs shared by the benchmarks: the files the shared peer script builds, when
// ZUNA_PARES_DIR (default /tmp/zuna-peers) holds them, or inputs of the same shape
// and size written by the benchmark itself into a temporary folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace zuna::bench {

double mediana(std::vector<double> v);

// The folder of the shared peer script's inputs.
QString pastaPares();
// `nome` in that folder when it is there, else written once by `gerar` into a temporary folder.
QString entrada(const QString &nome, const std::function<void(const QString &)> &gerar);

QByteArray lerFicheiro(const QString &caminho);
void escrever(const QString &caminho, const QByteArray &dados);

// An M3U list of `n` entries (live, films, episodes; several scripts, quality tags).
QByteArray gerarM3u(int n);
// A panel's six list replies (60,000 live, 80,000 films, 15,000 series) as
// JSON files named after the panel's actions, in the loose typing panels use.
void gerarPainel(const QString &pasta);
// An XMLTV guide of `canais` channels over `dias` days from `inicioGuia`.
inline constexpr qint64 inicioGuia = 1'797'206'400'000; // 2026-12-14T00:00:00Z
void gerarGuia(const QString &caminho, int canais, int dias);

} // namespace zuna::bench
