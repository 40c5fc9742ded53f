// Resources carried inside the executable: the string table, pictures, the default-data archive.
#pragma once

#include <string>
#include <vector>

namespace resources {

// The text of string `id`; empty when the table has no such id.
std::wstring LoadText(unsigned id);

// Test programs: `text` stands for string `id` in this process from now on (the launcher never
// calls it).
void OverrideText(unsigned id, const std::wstring& text);

// The bytes of resource `id` of `type` ("PNG", "ZIP"); false when there is none.
bool LoadData(const wchar_t* type, unsigned id, std::vector<unsigned char>& out);

}  // namespace resources
