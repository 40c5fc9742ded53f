// The record of questions put once per set of settings, rewritten whole by a rename so that a
// start cut short never leaves half a record.
#include "local/asked_once.h"

#include <map>
#include <sstream>

#include "local/file_helpers.h"

namespace {

// One line per question: no line breaks inside its parts.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

bool AskedOnceRecord::TakeTurn(const std::string& question, const std::string& settings) const {
  const std::string key = OneLine(question), value = OneLine(settings);
  std::string text;
  std::map<std::string, std::string> asked;
  if (ReadSmallFile(path_, text)) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t space = line.find(' ');
      if (space != std::string::npos && space > 0) asked[line.substr(0, space)] = line.substr(space + 1);
    }
  }
  auto it = asked.find(key);
  if (it != asked.end() && it->second == value) return false;
  asked[key] = value;
  std::string record;
  for (const auto& [q, s] : asked) record += q + " " + s + "\n";
  ReplaceSmallFile(path_, record);
  return true;
}
