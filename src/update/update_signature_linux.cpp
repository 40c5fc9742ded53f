// Code signatures on Linux: the Linux edition's builds are not signed, so there is nothing to
// compare; the download itself was fetched over TLS with certificate checks (or from loopback).
#include "update/update_signature.h"

bool SignatureAllowsUpdate(const std::wstring&, const std::wstring&, std::wstring&) { return true; }
