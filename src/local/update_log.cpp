// The update log.
#include "local/update_log.h"

#include "local/layout.h"
#include "platform/files.h"
#include "platform/text.h"

// Formats time-stamped lines and appends them to the log, opening the file anew for each line and
// releasing it afterwards. Writing never looks at the size, so the log grows until a caller runs
// DeleteUpdateLogIfTooLarge.
std::wstring FormatUpdateLogLine(const LocalTime& t, const std::wstring& message) {
  using text::PadLeft;
  return PadLeft(t.year, 2) + L"-" + PadLeft(t.month, 2) + L"-" + PadLeft(t.day, 2) + L" " +
         PadLeft(t.hour, 2) + L":" + PadLeft(t.minute, 2) + L":" + PadLeft(t.second, 2) +
         L" : \tUpdateModule\t" + message;
}

int WriteUpdateLogAt(const std::wstring& path, const std::wstring& message) {
  // The line end is added before the conversion, so that it too is written as UTF-16LE.
  std::wstring line = FormatUpdateLogLine(CurrentLocalTime(), message) + L"\r\n";
  // No sharing: a second writer at the same instant loses its line instead of interleaving.
  std::unique_ptr<files::ExclusiveFile> file = files::ExclusiveFile::OpenExisting(path);
  if (!file) file = files::ExclusiveFile::Create(path);
  if (!file) return -1;
  return file->Append(text::ToUtf16Le(line)) ? 0 : -1;
}

int WriteUpdateLog(const std::wstring& message) {
  return WriteUpdateLogAt(layout::UpdateLogPath(), message);
}

bool DeleteUpdateLogIfTooLarge(const std::wstring& path) {
  // At 10485760 bytes the log stays; at 10485761 it is deleted.
  return files::FileSize(path) > kUpdateLogLimit && files::DeleteFileAt(path);
}
