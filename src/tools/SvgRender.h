// Draws what a store holds as a standalone SVG picture, written as it goes.
#pragma once

#include <ostream>

#include "JwwGaibu.h"

struct SvgOptions {
    int width = 1000;              // picture width in pixels; the height follows the drawing
    bool blackBackground = false;  // white otherwise
};

// Writes the picture of every entity in the order list, grouped by layer group and layer, the view
// fitted to the drawing. Returns the number of entities drawn, or -1 when the output failed.
long long RenderSvg(const TJGdata& d, const SvgOptions& o, std::ostream& out);
