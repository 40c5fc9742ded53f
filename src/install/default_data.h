// The default data carried in the executable (ZIP 269): unpacked into the res folder once per
// data version.
#pragma once

#include <string>

// `dataFolder` is the data folder without a final separator. Does nothing when the settings file
// already carries the current data version; every failure is silent.
void ExtractDefaultData(const std::wstring& dataFolder);
