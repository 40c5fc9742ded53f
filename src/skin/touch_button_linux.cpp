// The image button's looks on Linux: cairo surfaces over the pixels the parent drew beneath.
#include "skin/touch_button.h"

#include <cairo.h>

#include "skin/brighten.h"
#include "skin/mem_dc.h"
#include "skin/picture_scale_linux.h"

namespace {

// Builds the button's looks as cairo surfaces and paints the current one. Compose copies the
// pixels under the button once, and MakeLook lays each picture over that copy in one shared
// off-screen context, then saves the result in a surface of its own. The button owns these
// surfaces until Release. DrawItem copies out the look that ChooseLook names. A surface needs just
// the context field of MemoryContext, so the other two stay null.
cairo_surface_t* S(void* p) { return static_cast<cairo_surface_t*>(p); }

// A copy of the picture with red, green and blue brightened (on straight, not premultiplied, values).
cairo_surface_t* Brightened(cairo_surface_t* picture) {
  int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(picture, &sx, &sy);
  cairo_surface_set_device_scale(copy, sx, sy);
  // Cairo must finish its drawing before the pixels are touched directly, and
  // cairo_surface_mark_dirty afterwards tells it that they changed.
  cairo_surface_flush(copy);
  unsigned char* data = cairo_image_surface_get_data(copy);
  int stride = cairo_image_surface_get_stride(copy);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      // A fully transparent pixel has no colour to recover, and the division by alpha below would
      // fail.
      if (a == 0) continue;
      std::uint32_t out = a << 24;
      for (int shift = 16; shift >= 0; shift -= 8) {
        std::uint32_t premultiplied = (p >> shift) & 0xFF;
        // Adding half the divisor rounds to nearest. With alpha 128 and a stored 64 this gives
        // (16320 + 64) / 128 = 128; if that brightened to 140, the line below would store (17920 +
        // 127) / 255 = 70.
        auto straight = static_cast<std::uint8_t>((premultiplied * 255 + a / 2) / a);
        std::uint32_t bright = skin::Brighten(straight);
        out |= ((bright * a + 127) / 255) << shift;
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(copy);
  return copy;
}

CTouchButton::MemoryContext MakeLook(cairo_t* offScreen, cairo_surface_t* background, int w, int h, int scale,
                                     cairo_surface_t* picture) {
  cairo_save(offScreen);
  // Replacing instead of blending wipes out the previous look, since the off-screen context is
  // used for all three.
  cairo_set_operator(offScreen, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(offScreen, background, 0, 0);
  cairo_paint(offScreen);
  cairo_set_operator(offScreen, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(offScreen, picture, 0, 0);
  // The picture sits unstretched at the top left; beyond its logical size the background stays
  // visible.
  cairo_rectangle(offScreen, 0, 0, skin::LogicalWidth(picture), skin::LogicalHeight(picture));
  cairo_fill(offScreen);
  cairo_restore(offScreen);
  cairo_surface_t* look = skin::CreateScaledSurface(w, h, scale);
  cairo_t* cr = cairo_create(look);
  cairo_set_source_surface(cr, cairo_get_target(offScreen), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return CTouchButton::MemoryContext{look, nullptr, nullptr};
}

}  // namespace

// Resetting the fields makes a second call harmless, and Compose takes a null context to mean not
// made yet.
void CTouchButton::Release(MemoryContext& dc) {
  if (dc.context) cairo_surface_destroy(S(dc.context));
  dc = MemoryContext();
}

void CTouchButton::Compose(void* request) {
  auto* cr = static_cast<cairo_t*>(request);
  ui::CRect client = GetClientRect();
  int w = client.Width(), h = client.Height();
  // A window at scale factor 2 gets the pictures drawn at twice the size, and looks as sharp.
  const int scale = skin::ScaleOf(cr);
  CMyMemDC memory(request, client);
  auto* offScreen = static_cast<cairo_t*>(memory.GetContext());
  if (!backgroundDC.context) {
    // What the parent has drawn under the button in this paint, read back from the target.
    double x = 0, y = 0;
    // Finds the button's origin in the target. If it is at 30, 40, the source is shifted by -30,
    // -40, and that point lands at 0, 0 of the copy.
    cairo_user_to_device(cr, &x, &y);
    cairo_surface_t* background = skin::CreateScaledSurface(w, h, scale);
    cairo_t* copy = cairo_create(background);
    // Device space here is before the target's device scale: the same logical units.
    cairo_set_source_surface(copy, cairo_get_target(cr), -x, -y);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_paint(copy);
    cairo_destroy(copy);
    backgroundDC.context = background;
  }
  if (!normalDC.context) {
    normalDC = MakeLook(offScreen, S(backgroundDC.context), w, h, scale,
                        skin::PictureForScale(normalPicture->bitmap, scale));
    if (!pressedDC.context)
      pressedDC = MakeLook(offScreen, S(backgroundDC.context), w, h, scale,
                           skin::PictureForScale(pressedPicture->bitmap, scale));
    if (!hoverDC.context) {
      cairo_surface_t* bright = Brightened(skin::PictureForScale(hoverPicture->bitmap, scale));
      hoverDC = MakeLook(offScreen, S(backgroundDC.context), w, h, scale, bright);
      // The brightened copy is needed only while MakeLook paints from it; hoverDC holds a separate
      // surface.
      cairo_surface_destroy(bright);
    }
  }
  if (!currentDC) currentDC = &normalDC;
  composed = true;
}

void CTouchButton::DrawItem(const ui::DrawItemInfo& item) {
  MemoryContext* look = ChooseLook(item.state);
  if (!look->context) return;
  auto* cr = static_cast<cairo_t*>(item.dc);
  cairo_save(cr);
  // The look already contains the background, so it replaces the pixels; blending would mix
  // translucent parts with what is there.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, S(look->context), 0, 0);
  cairo_rectangle(cr, 0, 0, item.rect.Width(), item.rect.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}
