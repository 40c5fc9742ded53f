// Small file helpers: a file's MD5 digest, an executable's version text, a folder's emptiness,
// the whole of a small record file.
#pragma once

#include <cstddef>
#include <string>

// Appends the file's MD5 digest as 32 lower-case hex digits to `out`; 1 on success, 0 on any
// failure. The file is digested in blocks, so memory stays flat for any size.
int GetFileMd5(const std::wstring& path, std::wstring& out);

class Md5;
// Appends the digest of what `md5` was fed as 32 lower-case hex digits to `out`; 1 on success.
int FinishMd5Text(Md5& md5, std::wstring& out);

// The FileVersion text of the file's version information (one per translation, joined); ""
// when the file is missing, "None VerSion Supprot" when it has no version information.
std::wstring GetFileVersionText(const std::wstring& path);

// True when the folder holds nothing but "." and ".." (or cannot be searched).
bool IsFolderEmpty(const std::wstring& path);

// The whole of a small file (a record, a marker) into `out`; false when it cannot be read or is
// longer than `limit` bytes, far more than any such file holds.
bool ReadSmallFile(const std::wstring& path, std::string& out, std::size_t limit = 16384);

// Creates the file, or empties it, and writes `bytes`; false when that failed.
bool WriteSmallFile(const std::wstring& path, const std::string& bytes);

// Writes `bytes` beside the file ("<path>.new") and renames that over it, so that a reader finds
// the old whole file or the new one; nothing is left beside it when that failed (false).
bool ReplaceSmallFile(const std::wstring& path, const std::string& bytes);
