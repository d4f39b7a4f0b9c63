/*
 * Imitates the provider with a table of search results and replies registered on a local server.
 * The constructor's handler takes only the search path and reads the table at each request, so
 * results can change between searches; other paths get their registered reply or the 404. For a
 * whole download, a test first serves the file, puts the address it gets back into
 * respostaDescarga(), and hands that reply to responderDescarga().
 */
#include "open_subtitles_falso.h"

namespace zuna::teste {

OpenSubtitlesFalso::OpenSubtitlesFalso(QObject *parent) : QObject(parent) {
    servidor_.definirManipulador([this](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
        if (p.caminho() != QLatin1String("/api/v1/subtitles")) {
            // No value leaves the request to the replies registered for subtitle files and
            // downloads.
            return std::nullopt;
        }
        const QString lingua = p.consulta().queryItemValue(QStringLiteral("languages"));
        nlohmann::ordered_json dados = nlohmann::ordered_json::array();
        // The parameter is looked up whole: "pt,en" is one key and does not join the results of
        // "pt" and "en". An unknown key gives a 200 with an empty "data".
        for (const auto &e : resultados_.value(lingua)) {
            dados.push_back(e);
        }
        // All the entries go in this single page, even when there are more than the 60 it states.
        const nlohmann::ordered_json corpo{{"total_pages", 1},
                                           {"total_count", dados.size()},
                                           {"per_page", 60},
                                           {"page", 1},
                                           {"data", dados}};
        return RespostaTeste::json(QByteArray::fromStdString(corpo.dump()));
    });
    servidor_.definirRespostaOmissao(RespostaTeste::json(R"({"message":"not found"})", 404));
}

QString OpenSubtitlesFalso::endereco() const {
    return servidor_.base();
}

nlohmann::ordered_json OpenSubtitlesFalso::entrada(const EntradaLegendaFalsa &e) {
    // The entry's id differs from the file's: file 7 is listed under the text "1007", while
    // "file_id" stays the number 7, so a client that mixes them up asks for the wrong file.
    return {{"id", std::to_string(e.idFicheiro + 1000)},
            {"type", "subtitle"},
            {"attributes",
             {{"subtitle_id", std::to_string(e.idFicheiro + 1000)},
              {"language", e.lingua.toStdString()},
              {"download_count", e.descargas},
              {"new_download_count", 0},
              {"hearing_impaired", e.deficienciaAuditiva},
              {"hd", true},
              {"fps", 23.976},
              {"votes", 0},
              {"ratings", 0.0},
              {"from_trusted", e.confiavel},
              {"foreign_parts_only", false},
              {"upload_date", "2024-01-02T03:04:05Z"},
              {"ai_translated", false},
              {"machine_translated", e.traducaoAutomatica},
              {"release", e.release.toStdString()},
              {"url", "https://www.opensubtitles.com/en/subtitles/legacy"},
              {"files", {{{"file_id", e.idFicheiro}, {"cd_number", 1}, {"file_name", e.nomeFicheiro.toStdString()}}}}}}};
}

void OpenSubtitlesFalso::definirResultados(const QString &lingua, const QList<nlohmann::ordered_json> &entradas) {
    // Replaces the language's earlier entries rather than adding to them.
    resultados_.insert(lingua, entradas);
}

QString OpenSubtitlesFalso::servirFicheiro(const QString &caminho, const QByteArray &corpo) {
    servidor_.responder(caminho, RespostaTeste::texto(corpo, "application/x-subrip"));
    return servidor_.url(caminho).toString();
}

RespostaTeste OpenSubtitlesFalso::respostaDescarga(const QString &link, std::optional<int> restantes,
                                                   std::optional<QString> renovaEm, int estado) {
    nlohmann::ordered_json corpo{{"link", link.toStdString()},
                                 {"file_name", "legenda.srt"},
                                 {"requests", 1},
                                 {"message", "Your quota will be renewed in 23 hours"}};
    // An empty link removes the key altogether, for replies that grant no download.
    if (link.isEmpty()) {
        corpo.erase("link");
    }
    // Without a value the key is absent, while 0 is sent as a count of 0, so a test can tell an
    // unknown quota from a spent one.
    if (restantes) {
        corpo["remaining"] = *restantes;
    }
    // Both reset fields appear together, but only the UTC one follows the argument; the readable
    // text is fixed.
    if (renovaEm) {
        corpo["reset_time"] = "23 hours and 59 minutes";
        corpo["reset_time_utc"] = renovaEm->toStdString();
    }
    return RespostaTeste::json(QByteArray::fromStdString(corpo.dump()), estado);
}

void OpenSubtitlesFalso::responderDescarga(const QList<RespostaTeste> &respostas) {
    servidor_.responderSequencia(QStringLiteral("/api/v1/download"), respostas);
}

} // namespace zuna::teste
