// The class library's shared parts: message maps, dialog templates and dialog units.
#include <gtest/gtest.h>

#include "ui/dialog_template.h"
#include "ui/message_map.h"
#include "ui/wnd.h"

namespace {

// Checks how messages travel through a derived window's map and then its base's, and how dialog
// scripts are parsed and their units turned into pixels. The handlers append a word to seen, so a
// case can compare the order of the calls as well as the result.
class Base : public ui::CWnd {
 public:
  std::string seen;

 protected:
  bool OnTimer(ui::Message& m) {
    seen += "base-timer ";
    m.result = 7;
    return true;
  }
  bool OnPaint(ui::Message&) {
    seen += "base-paint ";
    return true;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Base, ui::CWnd)
  ON_MESSAGE(ui::kWmTimer, OnTimer)
  ON_MESSAGE(ui::kWmPaint, OnPaint)
END_MESSAGE_MAP()

class Derived : public Base {
 protected:
  bool OnTimer(ui::Message& m) {
    seen += "derived-timer ";
    // False passes the message on: timer 1 also reaches Base, which sets 7, while 5000 stops here
    // and the result stays 0.
    return m.wParam == 5000;  // other timers go on to the base class
  }
  void OnClose() { seen += "close "; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Derived, Base)
  ON_MESSAGE(ui::kWmTimer, OnTimer)
  ON_BN_CLICKED(1001, OnClose)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedTableFirstThenBaseThenDefault) {
  // The high word of a command's wParam carries the notification code, so a double-click on 1001
  // doesn't match the click entry.
  struct Case {
    ui::Message m;
    std::string seen;
    std::intptr_t result;
  } cases[] = {
      {{ui::kWmTimer, 5000, 0, 0}, "derived-timer ", 0},
      {{ui::kWmTimer, 1, 0, 0}, "derived-timer base-timer ", 7},
      {{ui::kWmPaint, 0, 0, 0}, "base-paint ", 0},
      {{ui::kWmCommand, 1001, 0, 0}, "close ", 0},
      {{ui::kWmCommand, (ui::kBnDoubleClicked << 16) | 1001, 0, 0}, "", 0},  // another notification
      {{ui::kWmCommand, 1002, 0, 0}, "", 0},
      {{ui::kWmMouseHover, 0, 0, 0}, "", 0},
  };
  // A new window for each case starts with seen empty.
  for (Case& c : cases) {
    Derived wnd;
    EXPECT_EQ(wnd.WindowProc(c.m), c.result) << c.m.message;
    EXPECT_EQ(wnd.seen, c.seen) << c.m.message << " " << c.m.wParam;
  }
}

const char kScript[] =
    "// comment\n"
    "164 DIALOGEX 0, 0, 280, 115\n"
    "STYLE DS_SETFONT | DS_FIXEDSYS | WS_POPUP | WS_SYSMENU\n"
    "FONT 8, \"MS Shell Dlg\", 400, 0, 0x1\n"
    "BEGIN\n"
    "    PUSHBUTTON      \"\", 1001, 239, 8, 16, 12\n"
    "    DEFPUSHBUTTON   \"确定, 好\", 1, 66, 76, 50, 14\n"
    "    CONTROL         \"\", 1016, \"Button\", BS_OWNERDRAW | WS_TABSTOP, 10, 20, 30, 40\n"
    "END\n"
    "\n"
    "274 DIALOGEX 0, 0, 316, 183\n"
    "STYLE WS_POPUP | WS_VISIBLE | NOT WS_VISIBLE | WS_SYSMENU\n"
    "EXSTYLE WS_EX_LAYERED\n"
    "BEGIN\n"
    "END\n";

TEST(DialogTemplate, ReadsSizesStylesFontAndControls) {
  ui::DialogTemplate t;
  ASSERT_TRUE(ui::ParseDialogTemplate(kScript, 164, t));
  EXPECT_EQ(t.units, (ui::CRect{0, 0, 280, 115}));
  // WS_POPUP, WS_SYSMENU, then DS_SETFONT (0x40) with DS_FIXEDSYS (0x08).
  EXPECT_EQ(t.style, 0x80000000UL | 0x00080000UL | 0x48UL);
  EXPECT_EQ(t.fontFace, L"MS Shell Dlg");
  EXPECT_EQ(t.fontPoints, 8);
  ASSERT_EQ(t.controls.size(), 3u);
  EXPECT_EQ(t.controls[0].id, 1001);
  // The script gives position and size, the rectangle holds edges: 239 + 16 = 255, 8 + 12 = 20.
  EXPECT_EQ(t.controls[0].units, (ui::CRect{239, 8, 255, 20}));
  // The comma inside the quotes must not split the field.
  EXPECT_EQ(t.controls[1].text, L"确定, 好");
  EXPECT_EQ(t.controls[1].style, 1UL);
  EXPECT_EQ(t.controls[2].className, L"BUTTON");
  EXPECT_EQ(t.controls[2].style, 0xBUL | 0x00010000UL);
  EXPECT_EQ(t.controls[2].units, (ui::CRect{10, 20, 40, 60}));

  // t still holds the first dialog, so this parse must also clear its three controls.
  ASSERT_TRUE(ui::ParseDialogTemplate(kScript, 274, t));
  EXPECT_EQ(t.units, (ui::CRect{0, 0, 316, 183}));
  // NOT WS_VISIBLE takes back the bit named just before it.
  EXPECT_EQ(t.style, 0x80000000UL | 0x00080000UL);
  EXPECT_EQ(t.exStyle, 0x00080000UL);
  EXPECT_TRUE(t.controls.empty());

  EXPECT_FALSE(ui::ParseDialogTemplate(kScript, 101, t));
  // 16 is only the start of 164; an id must match whole.
  EXPECT_FALSE(ui::ParseDialogTemplate(kScript, 16, t));
}

// Across, pixels are units * baseX / 4; down, units * baseY / 8, rounded to the nearest: 255 * 6 /
// 4 = 382.5 gives 383.
TEST(DialogTemplate, DialogUnitsToPixelsRoundLikeTheDialogManager) {
  struct Case {
    ui::CRect units;
    int baseX, baseY;
    ui::CRect pixels;
  } cases[] = {
      {{0, 0, 280, 115}, 6, 13, {0, 0, 420, 187}},   // 115 * 13 / 8 = 186.875
      {{239, 8, 255, 20}, 6, 13, {359, 13, 383, 33}},  // 358.5 rounds up, 32.5 rounds up
      {{0, 0, 316, 183}, 7, 16, {0, 0, 553, 366}},
      {{-4, -8, 4, 8}, 6, 13, {-6, -13, 6, 13}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::DialogUnitsToPixels(c.units, c.baseX, c.baseY), c.pixels) << c.units.right;
}

}  // namespace
