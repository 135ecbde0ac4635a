#pragma once
#include "capture/pair_recognition.h"

// RecognizePair as it was when every pixel was converted twice, once for the hue view and once
// more for the vote: what the one-pass recognition must match bit for bit, and what the
// benchmarks measure it against.
ColorPair RecognizePairConvertingTwice(const ImageBuffer& capture, const ReferenceHues& hues,
                                       ImageBuffer* hueView, ImageBuffer* classView);
// The rows RecognizeClearPair fills, counted one pixel at a time over the voting areas' columns
// of every row.
CellRows CellRowsPixelByPixel(const ImageBuffer& capture, const ReferenceHues& hues);
