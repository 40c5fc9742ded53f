// Whether a downloaded build may be started.
#pragma once

#include <string>

// The download must be a build of this launcher (it carries version information) and, when the
// running executable is signed, carry a valid signature by the same signer. False with the
// reason in `reason` otherwise.
bool IsTrustedUpdate(const std::wstring& download, const std::wstring& running, std::wstring& reason);
