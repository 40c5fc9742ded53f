// The player's answers to sites that asked to show notifications, one per origin, kept in a
// small file of the data folder so a site is asked once.
#pragma once

#include <map>
#include <string>
#include <vector>

class SitePermissions {
 public:
  enum class Answer { kNotAsked, kAllowed, kDenied };

  // More sites than a player ever answers; a file with more is cut there.
  static constexpr std::size_t kMostSites = 256;
  static constexpr std::size_t kMostOriginLength = 300;
  static constexpr std::size_t kMostFileBytes = 64 * 1024;

  // "scheme://host" or "scheme://host:port" in the serialized form engines give (ASCII, lower
  // case scheme, no path); anything else is never stored.
  static bool IsOrigin(const std::string& origin);

  // Lines "allow <origin>" or "deny <origin>"; lines of any other form are skipped.
  void Parse(const std::string& bytes);
  std::string Format() const;

  Answer Find(const std::string& origin) const;
  // False when the origin is not one or the store is full.
  bool Set(const std::string& origin, bool allowed);
  std::vector<std::string> Origins(bool allowed) const;

  // The file at `path`: a missing or oversized one reads as no answers. Saving writes a file
  // beside it and renames it over the old one, so a reader never sees half a file.
  void Load(const std::wstring& path);
  bool Save(const std::wstring& path) const;

 private:
  std::map<std::string, bool> answers_;
};
