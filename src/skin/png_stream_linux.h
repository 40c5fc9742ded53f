// Linux: PNG bytes decoded into a cairo image surface.
#pragma once

#include <cairo.h>

#include <vector>

namespace skin {

// A new ARGB surface, or none when the bytes are not a decodable PNG picture.
cairo_surface_t* DecodePng(const std::vector<unsigned char>& bytes);

}  // namespace skin
