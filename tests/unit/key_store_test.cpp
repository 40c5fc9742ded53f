/*
 * Writes keys and strings through key_store and app_profile, reads them back, and looks at the
 * stored form with the platform's own means. On Windows this touches the real registry, so most
 * keys get random names and a guard that deletes them. Elsewhere keys are folders, and
 * XDG_CONFIG_DIRS and XDG_CONFIG_HOME must be set before the run because the folder test reads
 * both without a null check.
 */
#include "platform/key_store.h"

#include <gtest/gtest.h>

#include <random>

#include "local/app_profile.h"
#include "local/layout.h"
#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

using key_store::Key;
using key_store::Root;

namespace {

// The random number makes it unlikely that a key left by another run exists already, which would
// turn the `created` checks false.
std::wstring UniqueName(const wchar_t* stem) {
  std::random_device seed;
  return stem + std::to_wstring(seed());
}

// Removes the test's key again (the registry keeps what a test wrote; a scratch folder does not).
struct KeyCleanup {
  Root root;
  // Full path below the root, since the whole tree under it is deleted.
  std::wstring path;
  // Runs also when a failed ASSERT leaves the test early. Declare the guard before the Key
  // objects: locals are destroyed in reverse order, so their handles are gone before the tree is
  // deleted.
  ~KeyCleanup() {
#ifdef _WIN32
    RegDeleteTreeW(root == Root::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, path.c_str());
#endif
  }
};

}  // namespace

TEST(KeyStore, SubkeysAreCreatedOnceAndKeepTheirStrings) {
  for (Root root : {Root::User, Root::Machine}) {
    const std::wstring parentPath = root == Root::Machine ? L"SOFTWARE" : L"Software";
    const std::wstring name = UniqueName(L"VorlundKeyStoreTest");
    KeyCleanup cleanup{root, parentPath + L"\\" + name};
    std::unique_ptr<Key> parent = Key::Open(root, parentPath, true);
    ASSERT_TRUE(parent);
    bool created = false;
    std::unique_ptr<Key> key = parent->CreateSubkey(name, created);
    ASSERT_TRUE(key);
    EXPECT_TRUE(created);
    const struct {
      const wchar_t* name;
      std::wstring value;
    } values[] = {
        {L"Path", L"C:\\users\\玩家\\AppData\\Roaming\\telvo_0\\telvo_0\\vorlund.exe"},
        {L"UninstallString", L"/home/a b/.local/share/telvo_0/telvo_0/vorlund -u"},
        {L"DisplayName", L"Vorlund"},
        {L"Empty", L""},
        {L"Spaces", L"  around  "},
        {L"Lines", L"one\ntwo"},
    };
    for (const auto& v : values) EXPECT_TRUE(key->SetString(v.name, v.value)) << text::ToUtf8(v.name);
    // A second call must open the existing key and report `created` as false; the reads below show
    // that it did not empty the key.
    std::unique_ptr<Key> again = parent->CreateSubkey(name, created);
    ASSERT_TRUE(again);
    EXPECT_FALSE(created);
    // Opened by path while `key` is still alive, so written values must be visible to others
    // before the writing object is destroyed.
    std::unique_ptr<Key> reader = Key::Open(root, parentPath + L"\\" + name, false);
    ASSERT_TRUE(reader);
    for (const auto& v : values) {
      std::wstring got;
      EXPECT_TRUE(reader->GetString(v.name, got)) << text::ToUtf8(v.name);
      EXPECT_EQ(got, v.value) << text::ToUtf8(v.name);
    }
    std::wstring missing;
    EXPECT_FALSE(reader->GetString(L"NotThere", missing));
    // Opening with false must not create what is missing.
    EXPECT_FALSE(Key::Open(root, parentPath + L"\\" + name + L"\\NotThere", false));
  }
}

#ifdef _WIN32
TEST(KeyStore, MachineKeysAreWrittenInThe64BitViewAsStringsWithTheirNull) {
  const std::wstring name = UniqueName(L"VorlundKeyStoreTest");
  KeyCleanup cleanup{Root::Machine, L"SOFTWARE\\" + name};
  bool created = false;
  // The parent is a temporary that is gone after this statement, so the subkey has to work without
  // it.
  std::unique_ptr<Key> key = Key::Open(Root::Machine, L"SOFTWARE", true)->CreateSubkey(name, created);
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->SetString(L"Publisher", L"Halvex"));
  HKEY raw = nullptr;
  // Read with the system's own call: the 64-bit flag makes a 32-bit build look at the same view
  // instead of the redirected one.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\" + name).c_str(), 0,
                          KEY_READ | KEY_WOW64_64KEY, &raw), ERROR_SUCCESS);
  DWORD type = 0, bytes = 0;
  wchar_t data[16] = L"";
  // In and out: the buffer's capacity in bytes before the call, the size of the stored data after
  // it.
  bytes = sizeof(data);
  EXPECT_EQ(RegQueryValueExW(raw, L"Publisher", nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Six letters and the null make 7 characters, 14 bytes on Windows.
  EXPECT_EQ(bytes, 7 * sizeof(wchar_t));
  EXPECT_STREQ(data, L"Halvex");
  RegCloseKey(raw);
}
#else
TEST(KeyStore, KeysAreFoldersBelowTheConfigurationFolders) {
  bool created = false;
  std::unique_ptr<Key> key = Key::Open(Root::Machine, L"SOFTWARE\\Vorlund Layout", true);
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->CreateSubkey(L"Entry", created));
  ASSERT_TRUE(key->CreateSubkey(L"Entry", created)->SetString(L"Path", L"/x y/vorlund"));
  // The variable may hold a list of folders by its standard; this test needs it to name just one.
  const std::string machine = std::string(std::getenv("XDG_CONFIG_DIRS")) + "/vorlund-keys";
  EXPECT_EQ(test_support::ReadBytes(text::FromUtf8(machine + "/SOFTWARE/Vorlund Layout/Entry/.values")),
            "[Values]\nPath=/x y/vorlund\n");
  // No value is written here: opening with true must by itself leave the folder behind.
  ASSERT_TRUE(Key::Open(Root::User, L"Software\\Layout", true));
  EXPECT_TRUE(files::IsFolder(text::FromUtf8(std::string(std::getenv("XDG_CONFIG_HOME")) +
                                             "/vorlund-keys/Software/Layout")));
}

// Each part of a path becomes a folder name here, so ".." would climb out and "/" would add a
// level. A doubled backslash is refused as well, as it leaves an empty part.
TEST(KeyStore, NamesThatWouldLeaveTheStoreAreRefused) {
  for (const wchar_t* path : {L"Software\\..\\..\\escape", L"..", L"Software\\.", L"Software\\\\x",
                              L"Software\\a/b", L""}) {
    EXPECT_FALSE(Key::Open(Root::User, path, true)) << text::ToUtf8(path);
  }
  bool created = false;
  std::unique_ptr<Key> key = Key::Open(Root::User, L"Software", true);
  ASSERT_TRUE(key);
  for (const wchar_t* name : {L"..", L".", L"a/b", L""}) {
    EXPECT_FALSE(key->CreateSubkey(name, created)) << text::ToUtf8(name);
  }
  // A value is stored as a name=value line, so "a=b" set to x would read back as a with the value
  // b=x.
  EXPECT_FALSE(key->SetString(L"a=b", L"x"));
}
#endif

TEST(AppProfile, ValuesLiveUnderTheApplicationsKey) {
  const std::wstring section = UniqueName(L"Section");
  KeyCleanup cleanup{Root::User, L"Software\\" + std::wstring(layout::kProfileRegistryKey) +
                                     L"\\unit_tests\\" + section};
  // Nothing is written yet, so the missing key must give the caller's default.
  EXPECT_EQ(app_profile::GetString(section, L"Path", L"no find!"), L"no find!");
  ASSERT_TRUE(app_profile::WriteString(section, L"Path", L"C:\\安装\\vorlund.exe"));
  EXPECT_EQ(app_profile::GetString(section, L"Path", L"no find!"), L"C:\\安装\\vorlund.exe");
  // The key name is spelled out, not taken from layout, so a change of that constant fails here;
  // values stored under the old name would no longer be found.
  std::unique_ptr<Key> key = Key::Open(
      Root::User, L"Software\\应用程序向导生成的本地应用程序\\unit_tests\\" + section, false);
  ASSERT_TRUE(key);
  std::wstring value;
  EXPECT_TRUE(key->GetString(L"Path", value));
  EXPECT_EQ(value, L"C:\\安装\\vorlund.exe");
}
