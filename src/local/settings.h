// The settings file systemset.ini in the data folder, read and written one key at a time.
#pragma once

#include <string>

// The per-user data folder with a final separator; computed once per process (again only while
// the kept text is empty).
std::wstring GetDataFolder();

constexpr int kSettingBufferSize = 260;

// Fills `buffer` (kSettingBufferSize units) with the key's value, or `defaultValue` when the
// file, the section or the key is missing; cut to 259 units and terminated.
void ReadSystemSet(std::wstring section, std::wstring key, std::wstring defaultValue,
                   wchar_t* buffer);

// Writes one key; a failure changes nothing and is not reported.
void WriteSystemSet(std::wstring section, std::wstring key, const wchar_t* value);

// Flag rule of the settings file: only the text "0" is off.
inline bool IsFlagOn(const std::wstring& value) { return value != L"0"; }
