// The question box's painting on Linux, with cairo and Pango.
#include "skin/custom_message_box.h"

#include <cairo.h>

#include "skin/picture_scale_linux.h"
#include "skin/skin_font.h"

// Composes background, title and message on an off-screen surface, then copies it to the window's
// context in one step, so no half-drawn state shows. The surface has scale times as many pixels
// each way, while its device scale lets the drawing keep using unscaled coordinates.
void CCustomMessageBox::Paint(void* target) {
  auto* cr = static_cast<cairo_t*>(target);
  ui::CRect client = GetClientRect();
  const int scale = skin::ScaleOf(cr);
  cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.Width() * scale, client.Height() * scale);
  cairo_surface_set_device_scale(bitmap, scale, scale);
  cairo_t* memory = cairo_create(bitmap);
  if (background) {
    cairo_set_source_surface(memory, skin::PictureForScale(background.get(), scale), -2, -2);
    cairo_paint(memory);
  }
  skin::DrawSkinText(memory, title, {85, 7, 100, 25, 13, true, 0xFFFFFFFF, skin::Trimming::EllipsisCharacter});
  skin::DrawSkinText(memory, message, {28, 33, 220, 30, 11, false, 0xFFFFECF7, skin::Trimming::EllipsisCharacter});
  cairo_destroy(memory);
  cairo_save(cr);
  // SOURCE replaces the target's pixels instead of blending; the save and restore keep this
  // setting from the caller's later drawing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, bitmap, 0, 0);
  cairo_rectangle(cr, 0, 0, client.Width(), client.Height());
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(bitmap);
}
