// The notification answers per site: a bounded reader and an atomic writer of their file.
#include "local/site_permissions.h"

#include "local/file_helpers.h"

namespace {

// Keeps one yes or no per site origin in a map and carries it to and from a text file. Load reads
// the file within a size limit and hands it to Parse; Save writes the text from Format through a
// rename. Parse and Set both admit only what IsOrigin accepts, so no stored origin holds a space
// or line break that would upset the line format. Set changes memory only, until Save is called.
bool IsSchemeChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Host names in punycode, IPv4 and bracketed IPv6 addresses, and a port.
bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == ':' || c == '[' || c == ']';
}

}  // namespace

bool SitePermissions::IsOrigin(const std::string& origin) {
  if (origin.size() > kMostOriginLength) return false;
  std::size_t sep = origin.find("://");
  if (sep == std::string::npos || sep == 0 || origin[0] < 'a' || origin[0] > 'z') return false;
  for (std::size_t i = 0; i < sep; ++i)
    if (!IsSchemeChar(origin[i])) return false;
  std::string host = origin.substr(sep + 3);
  if (host.empty() || host[0] == ':') return false;
  for (char c : host)
    if (!IsHostChar(c)) return false;
  return true;
}

void SitePermissions::Parse(const std::string& bytes) {
  answers_.clear();
  std::size_t start = 0;
  // The limit counts different origins, not lines, so repeated lines do not use it up.
  while (start < bytes.size() && answers_.size() < kMostSites) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a line end still counts; start then passes the end of the text and the
    // loop stops.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string word = line.substr(0, space), origin = line.substr(space + 1);
    if ((word != "allow" && word != "deny") || !IsOrigin(origin)) continue;
    // When an origin occurs twice, the later line wins.
    answers_[origin] = word == "allow";
  }
}

std::string SitePermissions::Format() const {
  std::string out;
  for (const auto& [origin, allowed] : answers_) out += (allowed ? "allow " : "deny ") + origin + "\n";
  return out;
}

SitePermissions::Answer SitePermissions::Find(const std::string& origin) const {
  auto found = answers_.find(origin);
  if (found == answers_.end()) return Answer::kNotAsked;
  return found->second ? Answer::kAllowed : Answer::kDenied;
}

bool SitePermissions::Set(const std::string& origin, bool allowed) {
  if (!IsOrigin(origin)) return false;
  // A full store still lets the answer of a known origin be changed, since that adds no entry.
  if (answers_.size() >= kMostSites && answers_.count(origin) == 0) return false;
  answers_[origin] = allowed;
  return true;
}

std::vector<std::string> SitePermissions::Origins(bool allowed) const {
  std::vector<std::string> out;
  for (const auto& [origin, answer] : answers_)
    if (answer == allowed) out.push_back(origin);
  return out;
}

void SitePermissions::Load(const std::wstring& path) {
  std::string bytes;
  // A failed read can leave the first part of the file in bytes, which must not be parsed as if it
  // were the whole.
  if (!ReadSmallFile(path, bytes, kMostFileBytes)) bytes.clear();
  Parse(bytes);
}

bool SitePermissions::Save(const std::wstring& path) const { return ReplaceSmallFile(path, Format()); }
