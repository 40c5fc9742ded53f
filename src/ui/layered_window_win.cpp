// Layered windows on Windows: UpdateLayeredWindow and SetLayeredWindowAttributes.
#include "ui/layered_window.h"

#include <windows.h>

#include <cstring>

namespace ui {

namespace {

// Pushes the pixels as the window's look, at `destination` (null: where it is).
bool PushLook(CWnd& wnd, const POINT* destination, int width, int height, const std::uint32_t* pixels) {
  HWND hwnd = static_cast<HWND>(wnd.GetSafeHwnd());
  if (!hwnd || width <= 0 || height <= 0 || !pixels) return false;
  HDC screen = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool pushed = false;
  if (bitmap && bits) {
    // Rows of 32-bit pixels need no padding, so one copy moves the picture: 3 x 2 pixels are 24
    // bytes. In memory 0xAARRGGBB lies as blue, green, red, alpha, the byte order the bitmap uses.
    std::memcpy(bits, pixels, static_cast<std::size_t>(width) * height * 4);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The system's call fails on a window without this style, so it has to be set first.
    if (!(wnd.GetExStyle() & WS_EX_LAYERED)) wnd.ModifyStyleEx(0, WS_EX_LAYERED);
    POINT target = destination ? *destination : POINT{0, 0};
    SIZE size{width, height};
    POINT source{0, 0};
    // A constant alpha of 255 leaves the picture's own alpha as the only transparency.
    // AC_SRC_ALPHA takes the colours as already multiplied by it.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    pushed = ::UpdateLayeredWindow(hwnd, screen, destination ? &target : nullptr, &size, memory, &source, 0, &blend,
                                   ULW_ALPHA) != FALSE;
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back before
    // the cleanup.
    SelectObject(memory, previous);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, screen);
  return pushed;
}

}  // namespace

bool UpdateLayeredWindow(CWnd& wnd, CPoint at, int width, int height, const std::uint32_t* pixels, int) {
  const POINT destination{at.x, at.y};
  return PushLook(wnd, &destination, width, height, pixels);
}

bool ReplaceLayeredLook(CWnd& wnd, int width, int height, const std::uint32_t* pixels, int) {
  return PushLook(wnd, nullptr, width, height, pixels);
}

void ShowLookFrom(CWnd&, CPoint) {}
CPoint ShownLookOffset(const CWnd&) { return {}; }

int LayeredLookScale(const CWnd&) { return 1; }

void SetLayeredColorKey(CWnd& wnd, std::uint32_t keyRgb, unsigned char alpha, int, int, const std::uint32_t*) {
  HWND hwnd = static_cast<HWND>(wnd.GetSafeHwnd());
  if (!hwnd) return;
  wnd.ModifyStyleEx(0, WS_EX_LAYERED);
  // COLORREF keeps red in the lowest byte, so the key's bytes swap ends: 0xFF8000 becomes
  // 0x0080FF.
  COLORREF key = RGB((keyRgb >> 16) & 0xFF, (keyRgb >> 8) & 0xFF, keyRgb & 0xFF);
  // With both flags, pixels of the key colour vanish and the others are blended at `alpha`.
  SetLayeredWindowAttributes(hwnd, key, alpha, LWA_COLORKEY | LWA_ALPHA);
}

}  // namespace ui
