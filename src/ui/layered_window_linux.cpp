// Layered windows on Linux: a visual with alpha for the picture, and X shapes for what must be
// see-through: the input shape from the alpha (the pointer passes transparent pixels), the bounding
// shape while no compositor blends the alpha, and the key colour's shape.
#include "ui/layered_window.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "ui/controls_linux.h"

namespace ui {

namespace {

const char kLookKey[] = "vorlund.layered-look";
const char kShapeKey[] = "vorlund.layered-shape";
const char kInsideShapeKey[] = "vorlund.inside-shape";
const char kOffsetKey[] = "vorlund.look-offset";

// The window pixels, of `scale` x `scale` look pixels each, of which `keep` accepts any: a region
// made of one rectangle per run of a row.
template <class Keep>
cairo_region_t* RegionOf(int width, int height, const std::uint32_t* pixels, Keep keep, int scale = 1) {
  const std::size_t stride = static_cast<std::size_t>(width) * scale;
  auto kept = [&](int x, int y) {
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx)
        if (keep(pixels[(static_cast<std::size_t>(y) * scale + dy) * stride + static_cast<std::size_t>(x) * scale + dx]))
          return true;
    return false;
  };
  // Made in one go from all the runs: a union per run costs more the larger the region grows.
  std::vector<cairo_rectangle_int_t> runs;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width;) {
      while (x < width && !kept(x, y)) ++x;
      int start = x;
      while (x < width && kept(x, y)) ++x;
      if (x > start) runs.push_back(cairo_rectangle_int_t{start, y, x - start, 1});
    }
  }
  return cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

// The part of the look at the window's top-left corner: (0, 0) but in a window given less room.
CPoint LookOffset(GtkWidget* window) {
  const auto* offset = static_cast<const CPoint*>(g_object_get_data(G_OBJECT(window), kOffsetKey));
  return offset ? *offset : CPoint{};
}

// The pointer passes the look's transparent pixels; without a compositor X shows alpha as opaque,
// so the bounding shape cuts them too.
void ApplyShapes(GtkWidget* window) {
  auto* shape = static_cast<cairo_region_t*>(g_object_get_data(G_OBJECT(window), kShapeKey));
  if (!shape) return;
  const CPoint offset = LookOffset(window);
  cairo_region_t* shown = cairo_region_copy(shape);
  cairo_region_translate(shown, -offset.x, -offset.y);
  gtk_widget_input_shape_combine_region(window, shown);
  bool composited = gdk_screen_is_composited(gtk_widget_get_screen(window));
  gtk_widget_shape_combine_region(window, composited ? nullptr : shown);
  cairo_region_destroy(shown);
}

void OnCompositedChanged(GdkScreen*, gpointer window) { ApplyShapes(GTK_WIDGET(window)); }

// Runs after the window and its children have drawn: the picture is the window's whole look, as
// a layered window shows none of its controls. Dialogs that live inside the window are drawn
// again above it: they are part of what the player sees.
gboolean OnLayeredDraw(GtkWidget* window, cairo_t* cr, gpointer) {
  auto* look = static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(window), kLookKey));
  if (!look) return FALSE;
  const CPoint offset = LookOffset(window);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, look, -offset.x, -offset.y);
  cairo_paint(cr);
  cairo_restore(cr);
  auto* surface = static_cast<GtkWidget*>(SurfaceOf(window));
  if (!surface) return FALSE;
  GList* children = gtk_container_get_children(GTK_CONTAINER(surface));
  for (GList* c = children; c; c = c->next) {
    auto* child = GTK_WIDGET(c->data);
    if (!g_object_get_data(G_OBJECT(child), kInsideDialogKey) || !gtk_widget_get_visible(child)) continue;
    cairo_save(cr);
    if (auto* shape = static_cast<cairo_region_t*>(g_object_get_data(G_OBJECT(child), kInsideShapeKey))) {
      GtkAllocation at{};
      gtk_widget_get_allocation(child, &at);
      cairo_translate(cr, at.x, at.y);
      gdk_cairo_region(cr, shape);
      cairo_clip(cr);
      cairo_translate(cr, -at.x, -at.y);
    }
    gtk_container_propagate_draw(GTK_CONTAINER(surface), child, cr);
    cairo_restore(cr);
  }
  g_list_free(children);
  return FALSE;
}

// A surface of `width` x `height` window pixels from `scale` times as many look pixels each way.
cairo_surface_t* SurfaceOfPixels(int width, int height, const std::uint32_t* pixels, int scale) {
  width *= scale;
  height *= scale;
  cairo_surface_t* look = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_set_device_scale(look, scale, scale);
  cairo_surface_flush(look);
  unsigned char* data = cairo_image_surface_get_data(look);
  const int stride = cairo_image_surface_get_stride(look);
  for (int y = 0; y < height; ++y)
    std::copy(pixels + static_cast<std::size_t>(y) * width, pixels + static_cast<std::size_t>(y + 1) * width,
              reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride));
  cairo_surface_mark_dirty(look);
  return look;
}

void FreeRegion(gpointer region) { cairo_region_destroy(static_cast<cairo_region_t*>(region)); }
void FreeSurface(gpointer surface) { cairo_surface_destroy(static_cast<cairo_surface_t*>(surface)); }

}  // namespace

bool UpdateLayeredWindow(CWnd& wnd, CPoint at, int width, int height, const std::uint32_t* pixels, int scale) {
  scale = std::max(scale, 1);
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!window || !GTK_IS_WINDOW(window) || width <= 0 || height <= 0 || !pixels) return false;
  if (!gtk_widget_get_realized(window)) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
      gtk_widget_set_visual(window, rgba);
  }
  cairo_surface_t* look = SurfaceOfPixels(width, height, pixels, scale);
  bool first = g_object_get_data(G_OBJECT(window), kLookKey) == nullptr;
  g_object_set_data_full(G_OBJECT(window), kLookKey, look, &FreeSurface);

  cairo_region_t* shape = RegionOf(width, height, pixels, [](std::uint32_t p) { return (p >> 24) != 0; }, scale);
  g_object_set_data_full(G_OBJECT(window), kShapeKey, shape, &FreeRegion);
  ApplyShapes(window);
  if (first) {
    g_signal_connect_after(window, "draw", G_CALLBACK(&OnLayeredDraw), nullptr);
    g_signal_connect_object(gtk_widget_get_screen(window), "composited-changed", G_CALLBACK(&OnCompositedChanged),
                            window, GConnectFlags(0));
  }
  wnd.ModifyStyleEx(0, kWsExLayered);
  wnd.SetWindowPos(at.x, at.y, width, height, kSwpNoZOrder | kSwpNoActivate);
  gtk_widget_queue_draw(window);
  return true;
}

bool ReplaceLayeredLook(CWnd& wnd, int width, int height, const std::uint32_t* pixels, int scale) {
  scale = std::max(scale, 1);
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!window || !GTK_IS_WINDOW(window) || width <= 0 || height <= 0 || !pixels) return false;
  if (!g_object_get_data(G_OBJECT(window), kLookKey)) return false;
  g_object_set_data_full(G_OBJECT(window), kLookKey, SurfaceOfPixels(width, height, pixels, scale), &FreeSurface);
  gtk_widget_queue_draw(window);
  return true;
}

CPoint ShownLookOffset(const CWnd& wnd) {
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  return window && GTK_IS_WINDOW(window) ? LookOffset(window) : CPoint{};
}

void ShowLookFrom(CWnd& wnd, CPoint offset) {
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!window || !GTK_IS_WINDOW(window)) return;
  const CPoint was = LookOffset(window);
  if (was.x == offset.x && was.y == offset.y) return;
  g_object_set_data_full(G_OBJECT(window), kOffsetKey, new CPoint(offset),
                         [](gpointer p) { delete static_cast<CPoint*>(p); });
  ApplyShapes(window);
  gtk_widget_queue_draw(window);
}

int LayeredLookScale(const CWnd& wnd) {
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  return window ? std::clamp(gtk_widget_get_scale_factor(window), 1, 4) : 1;
}

// A dialog inside another window is cut to its shape and made see-through in the same way: the
// shape clips its window, the opacity applies to the box and all it holds.
void SetLayeredColorKey(CWnd& wnd, std::uint32_t keyRgb, unsigned char alpha, int width, int height,
                        const std::uint32_t* look) {
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!window || !(GTK_IS_WINDOW(window) || g_object_get_data(G_OBJECT(window), kInsideDialogKey))) return;
  wnd.ModifyStyleEx(0, kWsExLayered);
  wnd.SetLayeredAlpha(alpha);
  if (!look || width <= 0 || height <= 0) return;
  keyRgb &= 0xFFFFFF;
  cairo_region_t* shape = RegionOf(width, height, look, [keyRgb](std::uint32_t p) { return (p & 0xFFFFFF) != keyRgb; });
  gtk_widget_shape_combine_region(window, shape);
  gtk_widget_input_shape_combine_region(window, shape);
  // A dialog inside is drawn by its window's layered drawing, which clips it to this shape.
  if (!GTK_IS_WINDOW(window)) g_object_set_data_full(G_OBJECT(window), kInsideShapeKey, shape, &FreeRegion);
  else cairo_region_destroy(shape);
}

}  // namespace ui
