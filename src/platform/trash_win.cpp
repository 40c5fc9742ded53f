// The recycle bin on Windows: the shell's file operation with undo allowed.
#include "platform/trash.h"

#include <windows.h>
#include <shellapi.h>

bool ShellDeletePath(const std::wstring& path) {
  std::wstring from = path;
  from.append(2, L'\0');  // a list of one path, ended by two nulls
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = nullptr;
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.pTo = nullptr;
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
  return SHFileOperationW(&operation) == 0;
}
