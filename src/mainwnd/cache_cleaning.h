// Cache cleaning: the worker's steps (the browser's cache entries, then the cache folder) and the
// diagnostic lines they write.
#pragma once

#include <string>

namespace cache_cleaning {

// Deletes the browser's cache entries of every kind but cookies; false when no search of the
// cache could be started.
bool DeleteUrlCacheEntries();

// The browser's temporary internet files folder; empty when it cannot be determined.
std::wstring InternetCacheFolder();

// Empties `path`: every file and folder below it goes except those named "desktop.ini" (any
// letter case) and the folders that keep something. A link found inside (symbolic link,
// junction) is removed as a link and never followed. False when the folder cannot be searched.
bool CleanFolder(const std::wstring& path);

// The diagnostic lines, each ending in a carriage return and a line feed.
namespace lines {
std::wstring FirstSearch(bool found, unsigned long size);
std::wstring SecondSearch(bool found, unsigned long size);
std::wstring CacheFolder(const std::wstring& path);
// "开始清理…文件夹": a folder about to be cleaned (its path) or a deleted file (its name).
std::wstring Cleaning(const std::wstring& pathOrName);
std::wstring DeleteFailed(const std::wstring& name, long error);
}  // namespace lines

}  // namespace cache_cleaning
