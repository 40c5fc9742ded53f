// Linux: pictures for windows of scale factor 2, drawn at twice the size and kept beside the
// picture they stand for, and off-screen surfaces as sharp as the window they end up in.
#pragma once

#include <cairo.h>

namespace skin {

// Attaches the twice-the-size drawing of the "PNG" resource `id` (bundled as "PNG@2x"), when the
// build carries one, to `picture`; it lives as long as the picture.
void AttachDoubleSize(cairo_surface_t* picture, unsigned id);

// What to draw `picture` with on a surface of scale factor `scale`: its twice-the-size drawing
// (device scale 2, so it covers the same logical size) when it has one and scale is 2 or more,
// else the picture itself.
cairo_surface_t* PictureForScale(cairo_surface_t* picture, int scale);

// The scale factor of the surface `cr` draws on: 1 for an ordinary surface, 2 for a window at
// GDK_SCALE=2.
int ScaleOf(cairo_t* cr);

// A cleared ARGB32 surface of `width` x `height` logical pixels at `scale` device pixels each.
cairo_surface_t* CreateScaledSurface(int width, int height, int scale);

// The logical size of an image surface (its pixels divided by its device scale).
int LogicalWidth(cairo_surface_t* surface);
int LogicalHeight(cairo_surface_t* surface);

}  // namespace skin
