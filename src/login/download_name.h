// The file name a download of the game page is saved under: the page's suggestion made safe, and
// a numbered variant when the name is taken.
#pragma once

#include <functional>
#include <string>

namespace download_name {

// The page's suggested name as a plain file name: only the part after the last '/' or '\',
// without control characters, surrounding spaces and dots (a name of dots would climb folders or
// hide the file), cut to a length every file system takes. Empty when nothing usable is left.
std::wstring SafeName(const std::wstring& suggested);

// "a.zip" with number 1 is "a (1).zip"; a name without an extension, or one that starts with
// its only dot, takes the number at its end. Number 0 gives the name itself.
std::wstring Numbered(const std::wstring& name, int number);

// How many numbered names are tried before a download gives up.
constexpr int kMostNumbers = 999;

// The first of name, "name (1)", "name (2)", ... that `claim` succeeds on (claiming creates the
// file, so a name taken meanwhile by another program is skipped, never overwritten); empty when
// none could be claimed.
std::wstring ClaimFree(const std::wstring& name, const std::function<bool(const std::wstring&)>& claim);

}  // namespace download_name
