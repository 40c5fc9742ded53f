// Whether a downloaded build may be started.
#include "update/update_trust.h"

#include "local/file_helpers.h"
#include "update/update_signature.h"

// An empty version text or the fixed no-version string refuses the download before its signature
// is looked at; otherwise SignatureAllowsUpdate decides and supplies the reason.
bool IsTrustedUpdate(const std::wstring& download, const std::wstring& running, std::wstring& reason) {
  std::wstring version = GetFileVersionText(download);
  if (version.empty() || version == L"None VerSion Supprot") {
    reason = L"the download is not a build of the launcher (no version information)";
    return false;
  }
  return SignatureAllowsUpdate(download, running, reason);
}
