// The running player's window "Zuna" as a user meets it under Xvfb: where it
// is, a key pressed on it (xdotool), the screen as the X server shows it
// (ffmpeg's screen grab), whether its middle shows a picture, and a QR code on
// it read back (zbarimg).
#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace zuna::teste {

struct GeometriaJanela {
    int x = -1, y = -1, largura = -1, altura = -1;
    bool visivel = false;
};

// Asks the X server (xwininfo) where the window named "Zuna" is.
std::optional<GeometriaJanela> geometriaJanelaZuna();
// A key pressed on the window "Zuna", as a user at its keyboard would.
bool premirNaJanelaZuna(const QString &tecla);
// The screen through ffmpeg's screen grab; null when it fails.
QImage capturarEcra();
// The screen once two grabs in a row agree (what was to be drawn is drawn),
// or the last grab after `limiteMs` (a screen with a looping animation never
// holds still). Events run between the grabs.
QImage capturarEcraQuieto(int limiteMs = 5000);
// Points of the window's middle band that are not near black (a video's picture).
int pontosComImagem(const QImage &ecra, const GeometriaJanela &g);
// The text of the QR code in the image; empty when zbarimg finds none.
QString lerCodigoQr(const QImage &imagem);

} // namespace zuna::teste
