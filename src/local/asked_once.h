// Which questions the launcher already put to the player, each for one set of settings: a small
// file of "<question> <settings>" lines, so that a question is put once per set, not at every start.
#pragma once

#include <string>
#include <utility>

class AskedOnceRecord {
 public:
  explicit AskedOnceRecord(std::wstring path) : path_(std::move(path)) {}

  // `question` is one word. True when it was not put yet for `settings`; the set is then remembered as the one
  // asked for (a later set replaces it). False when it was put for exactly this set.
  bool TakeTurn(const std::string& question, const std::string& settings) const;

 private:
  std::wstring path_;
};
