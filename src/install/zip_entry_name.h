// Archive entry names made safe to use below the extraction folder.
#pragma once

#include <string>

// Drops, until nothing changes, a leading drive prefix ("x:"), a leading separator, a leading
// climb ("..\" or "../") and everything up to and including the first inner climb ("\..\",
// "\../", "/../", "/..\"). Gives an empty text for a name that still names a place above the
// folder (a lone ".." or one ending in a climb), and for a name holding a control character
// (U+0000 to U+001F, U+007F to U+009F); such an entry is skipped.
std::wstring MakeEntryNameSafe(std::wstring name);
