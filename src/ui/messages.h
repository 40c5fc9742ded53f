// Window message, notification, key and hit-test numbers, the same on both editions.
#pragma once

#include <cstdint>

namespace ui {

// Window messages (the numbers the Windows edition receives; the Linux edition uses the same).
constexpr unsigned kWmDestroy = 0x0002;
constexpr unsigned kWmSize = 0x0005;
// Painting: kWmEraseBkgnd carries the context in wParam (HDC on Windows, cairo_t on Linux);
// kWmPaint carries the cairo_t on Linux, while on Windows the handler opens its paint context.
constexpr unsigned kWmPaint = 0x000F;
constexpr unsigned kWmClose = 0x0010;
constexpr unsigned kWmEraseBkgnd = 0x0014;
constexpr unsigned kWmSetCursor = 0x0020;
constexpr unsigned kWmDrawItem = 0x002B;
constexpr unsigned kWmWindowPosChanged = 0x0047;
constexpr unsigned kWmContextMenu = 0x007B;
constexpr unsigned kWmNcHitTest = 0x0084;
constexpr unsigned kWmKeyDown = 0x0100;
constexpr unsigned kWmCommand = 0x0111;
constexpr unsigned kWmSysCommand = 0x0112;
constexpr unsigned kWmTimer = 0x0113;
constexpr unsigned kWmCtlColorBtn = 0x0135;
// A dialog asks itself for its background brush (HBRUSH on Windows, cairo_pattern_t on Linux).
constexpr unsigned kWmCtlColorDlg = 0x0136;
constexpr unsigned kWmMouseMove = 0x0200;
constexpr unsigned kWmLButtonDown = 0x0201;
constexpr unsigned kWmLButtonUp = 0x0202;
constexpr unsigned kWmLButtonDblClk = 0x0203;
constexpr unsigned kWmMouseHover = 0x02A1;
constexpr unsigned kWmMouseLeave = 0x02A3;
constexpr unsigned kWmUser = 0x0400;
// A child's colour request handed back to the child itself (the parent reflects it).
constexpr unsigned kWmReflectCtlColor = 0xBC00 + kWmCtlColorBtn;
// An owner-drawn child's paint request handed back to the child.
constexpr unsigned kWmReflectDrawItem = 0xBC00 + kWmDrawItem;

// Button notifications carried in the high word of kWmCommand's wParam.
constexpr unsigned kBnClicked = 0;
constexpr unsigned kBnDoubleClicked = 5;

// Command ids of the dialog's own buttons.
constexpr unsigned kIdOk = 1;
constexpr unsigned kIdCancel = 2;

// Virtual keys.
constexpr unsigned kVkTab = 0x09;
constexpr unsigned kVkReturn = 0x0D;
constexpr unsigned kVkSpace = 0x20;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkF5 = 0x74;

// System commands (kWmSysCommand's wParam).
constexpr unsigned kScClose = 0xF060;

// Hit-test answers.
constexpr long kHtClient = 1;
constexpr long kHtCaption = 2;

// Owner-draw item state.
constexpr unsigned kOdsSelected = 0x0001;

// Mouse tracking requests.
constexpr unsigned kTmeHover = 0x00000001;
constexpr unsigned kTmeLeave = 0x00000002;

// Window styles that the class library interprets on both editions.
constexpr unsigned long kWsPopup = 0x80000000UL;
constexpr unsigned long kWsChild = 0x40000000UL;
constexpr unsigned long kWsVisible = 0x10000000UL;
constexpr unsigned long kWsClipChildren = 0x02000000UL;
constexpr unsigned long kWsCaption = 0x00C00000UL;
constexpr unsigned long kWsSysMenu = 0x00080000UL;
constexpr unsigned long kWsMinimizeBox = 0x00020000UL;
constexpr unsigned long kWsExLayered = 0x00080000UL;
constexpr unsigned long kBsOwnerDraw = 0x0000000BUL;

// Show commands.
constexpr int kSwHide = 0;
constexpr int kSwShow = 5;
constexpr int kSwMinimize = 6;
constexpr int kSwRestore = 9;

// Window placement flags.
constexpr unsigned kSwpNoSize = 0x0001;
constexpr unsigned kSwpNoMove = 0x0002;
constexpr unsigned kSwpNoZOrder = 0x0004;
constexpr unsigned kSwpNoActivate = 0x0010;
constexpr unsigned kSwpFrameChanged = 0x0020;

constexpr unsigned LoWord(unsigned long v) { return static_cast<unsigned>(v & 0xFFFF); }
constexpr unsigned HiWord(unsigned long v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
constexpr std::intptr_t MakeLParam(int lo, int hi) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) |
                                    static_cast<std::uint32_t>(lo & 0xFFFF));
}
// Signed coordinates packed in a mouse message's lParam.
constexpr int PointX(std::intptr_t lParam) { return static_cast<short>(lParam & 0xFFFF); }
constexpr int PointY(std::intptr_t lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

}  // namespace ui
