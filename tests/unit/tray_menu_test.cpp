// The tray menu (151) and the accelerator table (303) as the launcher carries them, and the
// reading of menu and accelerator blocks from the resource script, which the Linux edition uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dialog_template.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/resources.h"
#endif

namespace {

// The form both platform branches reduce a menu item to, so that one test can check either.
struct Entry {
  int id;
  std::wstring text;
};

// The first popup's title and items, and the accelerator entries (key, command, modifiers).
void CarriedResources(std::wstring& title, std::vector<Entry>& items, std::vector<ui::AcceleratorTemplate>& keys) {
#ifdef _WIN32
  // A null module name means the running program, so the test executable itself has to carry these
  // resources.
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(151));
  ASSERT_NE(menu, nullptr);
  wchar_t text[64];
  GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
  title = text;
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    GetMenuStringW(popup, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    items.push_back({static_cast<int>(GetMenuItemID(popup, i)), text});
  }
  // This destroys the popup as well, so its handle must not be used afterwards; the texts and ids
  // have been copied by now. The accelerator table below needs no such call, as the system frees
  // tables loaded from resources.
  DestroyMenu(menu);
  HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(303));
  ASSERT_NE(table, nullptr);
  ACCEL entries[8];
  // Copies at most 8 entries and returns how many it copied. That is room enough to notice an
  // unexpected extra entry, since the test wants exactly one.
  int count = CopyAcceleratorTableW(table, entries, 8);
  for (int i = 0; i < count; ++i) {
    ui::AcceleratorTemplate a;
    a.key = entries[i].key;
    a.command = entries[i].cmd;
    a.control = entries[i].fVirt & FCONTROL;
    a.shift = entries[i].fVirt & FSHIFT;
    a.alt = entries[i].fVirt & FALT;
    // Without this flag the key field holds a character code rather than a virtual-key code, and
    // comparing it with the parsed entries would mean nothing.
    ASSERT_TRUE(entries[i].fVirt & FVIRTKEY);
    keys.push_back(a);
  }
#else
  std::vector<unsigned char> bytes;
  // Menu and accelerators come from the same script text, so it is loaded once and parsed twice.
  ASSERT_TRUE(resources::LoadData(L"DIALOG", 0, bytes));
  const std::string script(bytes.begin(), bytes.end());
  std::vector<ui::MenuItemTemplate> menu;
  ASSERT_TRUE(ui::ParseMenuTemplate(script, 151, menu));
  ASSERT_FALSE(menu.empty());
  title = menu[0].text;
  for (const ui::MenuItemTemplate& item : menu[0].items) items.push_back({item.id, item.text});
  ASSERT_TRUE(ui::ParseAcceleratorTemplate(script, 303, keys));
#endif
}

}  // namespace

TEST(TrayMenu, CarriedMenuAndAccelerators) {
  std::wstring title;
  std::vector<Entry> items;
  std::vector<ui::AcceleratorTemplate> keys;
  // A failed ASSERT in there leaves the helper but not this test. The size assertions below then
  // stop it before a short vector is indexed.
  CarriedResources(title, items, keys);
  EXPECT_EQ(title, L"隐藏/显示(F10)");
  ASSERT_EQ(items.size(), 3u);
  const Entry want[] = {{32775, L"隐藏/显示(F10)"}, {32776, L"清理缓存"}, {32777, L"退出"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i].id, want[i].id);
    EXPECT_EQ(items[i].text, want[i].text);
  }
  ASSERT_EQ(keys.size(), 1u);
  // The code of VK_F5, the same value the script test below gets from the symbolic name.
  EXPECT_EQ(keys[0].key, 116u);
  EXPECT_EQ(keys[0].command, 32778);
  EXPECT_FALSE(keys[0].control || keys[0].shift || keys[0].alt);
}

// The script holds several traps: a comma inside a quoted title, a block numbered 71 that begins
// with the digit of block 7, and two popups whose items must not run together.
TEST(TrayMenu, ScriptBlocks) {
  const std::string script =
      "// menus\n"
      "7 MENU\nBEGIN\n  POPUP \"File, etc\"\n  BEGIN\n    MENUITEM \"Open\", 10\n    MENUITEM \"Exit\", 11\n"
      "  END\n  POPUP \"Help\"\n  BEGIN\n    MENUITEM \"About\", 20\n  END\nEND\n"
      "71 MENU\nBEGIN\n  POPUP \"Other\"\n  BEGIN\n    MENUITEM \"X\", 99\n  END\nEND\n"
      "8 ACCELERATORS\nBEGIN\n  VK_F5, 30, VIRTKEY, NOINVERT\n  \"A\", 31, VIRTKEY, CONTROL, SHIFT\n"
      "  \"b\", 32\nEND\n";
  std::vector<ui::MenuItemTemplate> menu;
  ASSERT_TRUE(ui::ParseMenuTemplate(script, 7, menu));
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].text, L"File, etc");
  ASSERT_EQ(menu[0].items.size(), 2u);
  EXPECT_EQ(menu[0].items[1].id, 11);
  EXPECT_EQ(menu[0].items[1].text, L"Exit");
  ASSERT_EQ(menu[1].items.size(), 1u);
  EXPECT_EQ(menu[1].items[0].id, 20);
  // No block has this number, though the digit occurs inside the item id 99.
  EXPECT_FALSE(ui::ParseMenuTemplate(script, 9, menu));
  EXPECT_FALSE(ui::ParseMenuTemplate(script, 8, menu));  // an accelerator table is no menu

  std::vector<ui::AcceleratorTemplate> keys;
  ASSERT_TRUE(ui::ParseAcceleratorTemplate(script, 8, keys));
  ASSERT_EQ(keys.size(), 2u);  // the character entry without VIRTKEY is not a key of ours
  EXPECT_EQ(keys[0].key, 116u);
  // A letter's virtual-key code equals its upper-case ASCII code, so "A" gives 65.
  EXPECT_EQ(keys[1].key, 65u);
  EXPECT_EQ(keys[1].command, 31);
  EXPECT_TRUE(keys[1].control && keys[1].shift && !keys[1].alt);
}
