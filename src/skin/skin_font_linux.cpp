// Skinned text on Linux, with Pango; fontconfig maps "arial" to an Arial-metric font.
#include "skin/skin_font.h"

#include <pango/pangocairo.h>

#include "platform/text.h"

namespace skin {

// Has Pango wrap, align and shorten the text to the given rectangle, then draws it under a clip
// that is undone at the end together with the colour set on the caller's context.
void DrawSkinText(void* graphics, const std::wstring& text, const SkinText& how) {
  auto* cr = static_cast<cairo_t*>(graphics);
  cairo_save(cr);
  cairo_rectangle(cr, how.x, how.y, how.width, how.height);
  cairo_clip(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("arial, sans-serif");
  // An absolute size is in device units, not points, so the font resolution does not alter it; 14
  // pixels become 14 * 1024 = 14336 Pango units.
  pango_font_description_set_absolute_size(font, how.pixels * PANGO_SCALE);
  pango_font_description_set_weight(font, how.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, static_cast<int>(how.width * PANGO_SCALE));
  pango_layout_set_height(layout, static_cast<int>(how.height * PANGO_SCALE));
  pango_layout_set_alignment(layout, how.alignment == Alignment::Near ? PANGO_ALIGN_LEFT : PANGO_ALIGN_CENTER);
  pango_layout_set_wrap(layout, how.trimming == Trimming::EllipsisWord ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
  // The height limit takes effect only with ellipsizing on; Pango still shows at least one line,
  // which the clip cuts if it is too tall.
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  std::string utf8 = text::ToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  cairo_set_source_rgba(cr, ((how.argb >> 16) & 0xFF) / 255.0, ((how.argb >> 8) & 0xFF) / 255.0,
                        (how.argb & 0xFF) / 255.0, ((how.argb >> 24) & 0xFF) / 255.0);
  cairo_move_to(cr, how.x, how.y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_restore(cr);
}

}  // namespace skin
