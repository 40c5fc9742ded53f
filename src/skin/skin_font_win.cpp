// Skinned text on Windows, with GDI+.
#include "skin/skin_font.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

namespace skin {

namespace {

std::unique_ptr<Gdiplus::Font> CreateSkinFont(int pixels, bool bold) {
  int style = bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
  auto font = std::make_unique<Gdiplus::Font>(L"arial", static_cast<Gdiplus::REAL>(pixels), style,
                                              Gdiplus::UnitPixel);
  if (font->GetLastStatus() == Gdiplus::Ok) return font;
  return std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(),
                                         static_cast<Gdiplus::REAL>(pixels), style, Gdiplus::UnitPixel);
}

}  // namespace

void DrawSkinText(void* graphics, const std::wstring& text, const SkinText& how) {
  auto* g = static_cast<Gdiplus::Graphics*>(graphics);
  std::unique_ptr<Gdiplus::Font> font = CreateSkinFont(how.pixels, how.bold);
  // Only whole lines: without the line limit a line that half fits is drawn and cut through.
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsLineLimit);
  format.SetAlignment(how.alignment == Alignment::Near ? Gdiplus::StringAlignmentNear
                                                     : Gdiplus::StringAlignmentCenter);
  format.SetTrimming(how.trimming == Trimming::EllipsisWord ? Gdiplus::StringTrimmingEllipsisWord
                                                             : Gdiplus::StringTrimmingEllipsisCharacter);
  Gdiplus::SolidBrush brush(Gdiplus::Color(how.argb));
  Gdiplus::RectF layout(how.x, how.y, how.width, how.height);
  // GDI+ clips to the layout rectangle itself; the explicit clip keeps Wine's GDI+ inside it too.
  Gdiplus::Region previous;
  g->GetClip(&previous);
  g->SetClip(layout, Gdiplus::CombineModeIntersect);
  g->DrawString(text.c_str(), static_cast<INT>(text.size()), font.get(), layout, &format, &brush);
  g->SetClip(&previous);
}

}  // namespace skin
