// Unpacking a ZIP archive held in memory into a folder (zlib's minizip reader).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Extracts every entry of `archive` below `folder`, in archive order, each under its name made
// safe (MakeEntryNameSafe), with the entry's times and attributes. `skip` sees each safe name
// first and may keep an entry from being written. False when the archive cannot be opened at
// all; failures of single entries are silent and leave their target as it was.
bool ExtractArchive(const std::vector<unsigned char>& archive, const std::wstring& folder,
                    const std::function<bool(const std::wstring& safeName)>& skip);
