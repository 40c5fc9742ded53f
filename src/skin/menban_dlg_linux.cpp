// The overlay panel's painting on Linux, with cairo and Pango.
#include "skin/menban_dlg.h"

#include <cairo.h>

#include "platform/resources.h"
#include "skin/picture_scale_linux.h"
#include "skin/skin_font.h"

// Composes the panel in an opaque bitmap and puts it on the target in one step, so half-drawn
// states are not seen. White goes down first, then the repeated tile, the current frame and the
// text. The bitmap takes the target's scale, while drawing stays in logical pixels.
void CMenbanDlg::Paint(void* target) {
  auto* cr = static_cast<cairo_t*>(target);
  ui::CRect client = GetClientRect();
  const int w = client.Width(), h = client.Height();
  const int scale = skin::ScaleOf(cr);
  cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * scale, h * scale);
  cairo_surface_set_device_scale(bitmap, scale, scale);
  cairo_t* memory = cairo_create(bitmap);
  cairo_set_source_rgb(memory, 1, 1, 1);
  cairo_paint(memory);
  if (tile && skin::ImageWidth(tile.get()) > 0) {
    cairo_pattern_t* texture = cairo_pattern_create_for_surface(tile.get());
    cairo_pattern_set_extend(texture, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t origin;
    // The matrix maps drawing coordinates back to the tile, so the negative offset starts the tile
    // at the client area's corner.
    cairo_matrix_init_translate(&origin, -client.left, -client.top);
    cairo_pattern_set_matrix(texture, &origin);
    cairo_set_source(memory, texture);
    cairo_rectangle(memory, client.left, client.top, w, h);
    cairo_fill(memory);
    cairo_pattern_destroy(texture);
  }
  if (skin::Image* frame = frames[currentFrame].get()) {
    ui::CRect at = FrameRect(w, h);
    cairo_set_source_surface(memory, skin::PictureForScale(frame, scale), at.left, at.top);
    cairo_paint(memory);
  }
  // The 200 x 31 text box is centred in whole pixels: a 400 x 300 panel has it at (100, 134).
  skin::DrawSkinText(memory, resources::LoadText(116),
                     {static_cast<float>((w - 200) / 2), static_cast<float>((h - 31) / 2), 200, 31, 14, false,
                      0xFFFFF5D3, skin::Trimming::EllipsisWord});
  cairo_destroy(memory);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, bitmap, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(bitmap);
}
