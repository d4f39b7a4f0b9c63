// A Gaussian blur of a picture, for backdrops drawn out of focus. It runs on
// any thread (a worker: it takes tens of milliseconds on a full-width
// picture) over a copy, and what lies beyond the picture's edges counts as
// transparent, so the blurred copy fades out at its borders.
#pragma once

#include <QImage>

namespace zuna {

// `imagem` blurred with a Gaussian of standard deviation `sigma`, in the
// picture's own pixels, as premultiplied ARGB. A large sigma is applied to a
// copy scaled down until it is 3 pixels (the same blur at a small part of the
// work): the result is then smaller than `imagem`, with its proportions, and
// is meant to be drawn over the same box. A sigma not above 0 returns `imagem`.
Q_DECL_EXPORT QImage desfocarGaussiano(const QImage &imagem, double sigma);

} // namespace zuna
