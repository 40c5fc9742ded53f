// The diagnostic lines of the cache cleaning.
#include "mainwnd/cache_cleaning.h"

namespace cache_cleaning {
namespace lines {

// The size appears only in the found line; when nothing was found it is ignored, whatever it
// holds.
std::wstring FirstSearch(bool found, unsigned long size) {
  return found ? L"*******第一次查找缓存:缓存大小为:" + std::to_wstring(size) + L"。************\r\n"
               : L"*******第一次查找缓存:未找到缓存。************\r\n";
}

std::wstring SecondSearch(bool found, unsigned long size) {
  return found ? L"*******第二次查找缓存:缓存大小为:" + std::to_wstring(size) + L"。************\r\n"
               : L"*******第二次查找缓存:未找到缓存。************\r\n";
}

// An empty path still gives a line, with nothing after the colon.
std::wstring CacheFolder(const std::wstring& path) { return L"临时文件夹路径为:" + path + L"\r\n"; }

std::wstring Cleaning(const std::wstring& pathOrName) { return L"开始清理" + pathOrName + L"文件夹\r\n"; }

// The code is the system's own, printed in decimal: errno on Linux, GetLastError on Windows, so 5
// is written as "错误代码:5".
std::wstring DeleteFailed(const std::wstring& name, long error) {
  return L"***********删除文件:" + name + L"失败，错误代码:" + std::to_wstring(error) +
         L"******************\r\n";
}

}  // namespace lines
}  // namespace cache_cleaning
