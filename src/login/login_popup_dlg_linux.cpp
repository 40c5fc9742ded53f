// The login popup on Linux: bitmap 318 as a repeating cairo pattern, and its key pixels as the shape.
#include "login/login_popup_dlg.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include "platform/resources.h"

namespace {

// Bitmap 318, or its drawing at twice the size ("BITMAP@2x") when asked and carried.
GdkPixbuf* LoadBackgroundBitmap(bool twiceTheSize = false) {
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(twiceTheSize ? L"BITMAP@2x" : L"BITMAP", 318, bytes) || bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

void CLoginPopupDlg::MakeBackgroundBrush() {
  FreeBackgroundBrush();
  // On a window of scale factor 2 the panel is drawn from its 2x drawing, at its logical size.
  auto* widget = static_cast<GtkWidget*>(GetSafeHwnd());
  const bool sharp = widget && gtk_widget_get_scale_factor(widget) >= 2;
  GdkPixbuf* pixbuf = sharp ? LoadBackgroundBitmap(true) : nullptr;
  const int scale = pixbuf ? 2 : 1;
  if (!pixbuf) pixbuf = LoadBackgroundBitmap();
  if (!pixbuf) return;
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr);
  g_object_unref(pixbuf);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  backgroundBrush = pattern;
}

void CLoginPopupDlg::FreeBackgroundBrush() {
  if (backgroundBrush) cairo_pattern_destroy(static_cast<cairo_pattern_t*>(backgroundBrush));
  backgroundBrush = nullptr;
}

std::vector<std::uint32_t> CLoginPopupDlg::BackgroundLook(int& width, int& height) {
  width = height = 0;
  GdkPixbuf* pixbuf = LoadBackgroundBitmap();
  if (!pixbuf) return {};
  width = gdk_pixbuf_get_width(pixbuf);
  height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  std::vector<std::uint32_t> look(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const guchar* p = data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * channels;
      look[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
    }
  g_object_unref(pixbuf);
  return look;
}
