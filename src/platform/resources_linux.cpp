// Resources on Linux: a GResource bundle compiled into the binary from the same sources.
#include "platform/resources.h"

#include <gio/gio.h>

#include <map>
#include <mutex>
#include <sstream>

#include "platform/text.h"

namespace resources {

namespace {

// Serves texts and binary data from the bundle under /vorlund/. The first LoadText or OverrideText
// call parses the string table into one map that both then share, while LoadData looks its
// resource up at each call and copies it out.
GBytes* Lookup(const std::string& name) {
  return g_resources_lookup_data(("/vorlund/" + name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE,
                                 nullptr);
}

// strings.tsv holds one "id<TAB>text" line per string; it is parsed once per process.
const std::map<unsigned, std::wstring>& StringTable() {
  static std::map<unsigned, std::wstring> table;
  static std::once_flag once;
  std::call_once(once, [] {
    GBytes* bytes = Lookup("strings.tsv");
    // The once flag is spent even so: the table stays empty and LoadText finds only overridden
    // ids.
    if (!bytes) return;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::istringstream lines(std::string(data, size));
    for (std::string line; std::getline(lines, line);) {
      std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      // The number 12, a tab and "Play" give table[12] = "Play"; a repeated id keeps its last
      // text.
      table[static_cast<unsigned>(std::stoul(line.substr(0, tab)))] =
          text::FromUtf8(line.substr(tab + 1));
    }
    g_bytes_unref(bytes);
  });
  return table;
}

}  // namespace

void OverrideText(unsigned id, const std::wstring& text) {
  // StringTable() parses first, so the bundle's text cannot later overwrite the replacement.
  const_cast<std::map<unsigned, std::wstring>&>(StringTable())[id] = text;
}

std::wstring LoadText(unsigned id) {
  const auto& table = StringTable();
  auto it = table.find(id);
  return it == table.end() ? std::wstring() : it->second;
}

bool LoadData(const wchar_t* type, unsigned id, std::vector<unsigned char>& out) {
  GBytes* bytes = Lookup(text::ToUtf8(type) + "/" + std::to_string(id));
  if (!bytes) return false;
  gsize size = 0;
  const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(bytes, &size));
  // The data belongs to `bytes`, so it is copied before the release below.
  out.assign(data, data + size);
  g_bytes_unref(bytes);
  return true;
}

}  // namespace resources
