// The hotkey notice on Linux: light text on a dark plate in the band's free stretch between the
// logo and the buttons, cut short where the stretch is narrow; gone by itself after a few seconds.
#include <pango/pangocairo.h>

#include <algorithm>

#include "mainwnd/razudi_kt_dlg.h"
#include "platform/text.h"

namespace {

constexpr unsigned kShownSeconds = 12;

}  // namespace

void CRazudi_KtDlg::ShowHotkeyNotice(const std::wstring& text) {
  hotkeyNotice = text;
  InvalidateRect(BandRect(), true);
  // Through the window's handle: a window gone by then is not touched.
  g_timeout_add_seconds(kShownSeconds, [](gpointer window) {
    if (auto* self = dynamic_cast<CRazudi_KtDlg*>(ui::CWnd::FromHandle(window))) {
      self->hotkeyNotice.clear();
      self->InvalidateRect(self->BandRect(), true);
    }
    return G_SOURCE_REMOVE;
  }, GetSafeHwnd());
}

void CRazudi_KtDlg::PaintHotkeyNotice(void* dc, int bandWidth) {
  if (hotkeyNotice.empty()) return;
  auto* cr = static_cast<cairo_t*>(dc);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("sans 9");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text::ToUtf8(hotkeyNotice).c_str(), -1);
  constexpr int kMargin = 10;
  const int from = skin::ImageWidth(bandLeft.get()) + kMargin, to = std::min(bandWidth, ButtonsLeft()) - kMargin;
  if (to - from < 6 * kMargin) {
    g_object_unref(layout);
    return;
  }
  pango_layout_set_width(layout, (to - from - 2 * kMargin) * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  const double x = from + (to - from - width) / 2.0, y = (kBandHeight - height) / 2.0;
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.85);
  cairo_rectangle(cr, x - kMargin, 3, width + 2 * kMargin, kBandHeight - 6);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 0.86, 0.4);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}
