#pragma once

#include <iosfwd>
#include <string>

namespace wrapple {

// Rasterizes an SVG file into a size x size PNG (the desktop icon). False, with the reason
// on `errors`, when the picture cannot be read or written.
bool RenderSvgToPng(const std::string& svgPath, int size, const std::string& pngPath,
                    std::ostream& errors);

}  // namespace wrapple
