#include "platform/resources.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

TEST(StringTable, EveryTextOfTheSystem) {
  struct Case {
    unsigned id;
    std::wstring text;
  } cases[] = {
      {102, L"Vorlund"},
      {105, L"Halvex"},
      {107, L"Vorlund登录器"},
      {109, L"卸载-Vorlund"},
      {114, text::FromUtf8(VORLUND_LOGIN_URL)},
      {116, L"缓存清理中，请稍后……"},
      {117, L"telvo_0"},
      {118, L"\\ktrwmtmp.exe"},
      {119, L"\\telvo_0\\"},
      {120, L"\\cache\\ktrwmtmpu.exe"},
      {124, L"telvo_0"},
      {125, L"Halvex"},
      {191, text::FromUtf8(VORLUND_VERSION_SERVICE)},
      {192, L"getClientVersion.php?p=telvo_0&g=rwm&v="},
      {197, L"res//systemset.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(resources::LoadText(c.id), c.text) << c.id;
  std::wstring stats = resources::LoadText(106);
  EXPECT_NE(stats.find(L"/log_4.htm?tgInfo="), std::wstring::npos);
  EXPECT_EQ(resources::LoadText(191).back() != L'/', true);
}

TEST(StringTable, MissingIdsAreEmpty) {
  for (unsigned id : {0u, 1u, 103u, 198u, 65535u}) EXPECT_EQ(resources::LoadText(id), L"") << id;
}

TEST(Resources, DefaultDataArchiveIsTheBuiltOne) {
  std::vector<unsigned char> zip;
  ASSERT_TRUE(resources::LoadData(L"ZIP", 269, zip));
  std::string built = test_support::ReadBytes(text::FromUtf8(VORLUND_ZIP_PATH));
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(std::string(zip.begin(), zip.end()), built);
  std::vector<unsigned char> none;
  EXPECT_FALSE(resources::LoadData(L"ZIP", 270, none));
  EXPECT_FALSE(resources::LoadData(L"PNG", 1, none));
}

TEST(Resources, PicturesByIdAndType) {
  std::vector<unsigned char> png;
  ASSERT_TRUE(resources::LoadData(L"PNG", 319, png));
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(resources::LoadData(L"PNG", 304, png));
}

TEST(Resources, IconIsThere) {
#ifndef _WIN32
  std::vector<unsigned char> icon;
  EXPECT_TRUE(resources::LoadData(L"ICON", 273, icon));
#else
  EXPECT_NE(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(273), IMAGE_ICON, 32, 32, 0),
            nullptr);
#endif
}
