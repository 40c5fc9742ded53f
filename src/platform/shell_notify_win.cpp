// Shell change notices on Windows.
#include "platform/shell_notify.h"

#include <windows.h>
#include <shlobj.h>

namespace shell_notify {

// Sends each notice with the path as wide text and, through SHCNF_FLUSH, returns only once the
// affected shell components have received it.
void FolderRemoved(const std::wstring& path) {
  SHChangeNotify(SHCNE_RMDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, path.c_str(), nullptr);
}

void FolderUpdated(const std::wstring& path) {
  SHChangeNotify(SHCNE_UPDATEDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, path.c_str(), nullptr);
}

}  // namespace shell_notify
