// Code signatures of the running build and of a downloaded one.
#pragma once

#include <string>

// True when the running executable is unsigned, or when the download carries a valid signature
// by the same signer. False with the reason in `reason` otherwise.
bool SignatureAllowsUpdate(const std::wstring& download, const std::wstring& running,
                           std::wstring& reason);
