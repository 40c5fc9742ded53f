// The version service's answer: its text, whether it announces an update, and the address in it.
#pragma once

#include <string>

// The answer's bytes up to the first NUL, read as UTF-8.
std::wstring VersionAnswerText(const std::string& body);

// An update is announced by an answer of at least 6 UTF-16 units whose decimal reading is not
// negative; the answer is then the download address.
bool AnnouncesUpdate(const std::wstring& answer);

// The announced address without the line breaks that may follow it.
std::wstring DownloadAddress(std::wstring announced);
