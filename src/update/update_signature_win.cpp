// Code signatures on Windows: Authenticode. A signed launcher only starts a download that is
// signed by the very same certificate, with a signature that verifies over the file's bytes.
#include "update/update_signature.h"

#include <windows.h>
#include <objbase.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

namespace {

// The encoded certificate of the file's first signer; false when the file carries no signature.
bool SignerCertificate(const std::wstring& path, std::vector<BYTE>& encoded) {
  DWORD encoding = 0, contentType = 0, formatType = 0;
  HCERTSTORE store = nullptr;
  HCRYPTMSG message = nullptr;
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(),
                        CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY,
                        0, &encoding, &contentType, &formatType, &store, &message, nullptr)) {
    return false;
  }
  bool found = false;
  DWORD size = 0;
  if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size > 0) {
    std::vector<BYTE> buffer(size);
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
      const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
      CERT_INFO wanted{};
      wanted.Issuer = signer->Issuer;
      wanted.SerialNumber = signer->SerialNumber;
      PCCERT_CONTEXT cert = CertFindCertificateInStore(store, encoding, 0, CERT_FIND_SUBJECT_CERT,
                                                       &wanted, nullptr);
      if (cert) {
        encoded.assign(cert->pbCertEncoded, cert->pbCertEncoded + cert->cbCertEncoded);
        CertFreeCertificateContext(cert);
        found = true;
      }
    }
  }
  CryptMsgClose(message);
  CertCloseStore(store, 0);
  return found;
}

// The platform's verdict on the file's signature (0 when valid and trusted). The trust providers
// use COM; the update run calls this from a thread of its own, which may not have it yet.
LONG VerifySignature(const std::wstring& path) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  if (SUCCEEDED(com)) CoUninitialize();  // not when the thread had COM in another mode
  return result;
}

}  // namespace

bool SignatureAllowsUpdate(const std::wstring& download, const std::wstring& running,
                           std::wstring& reason) {
  std::vector<BYTE> ours;
  if (!SignerCertificate(running, ours)) return true;  // an unsigned (development) build
  std::vector<BYTE> theirs;
  if (!SignerCertificate(download, theirs)) {
    reason = L"the download is not signed";
    return false;
  }
  if (theirs != ours) {
    reason = L"the download is signed by another signer";
    return false;
  }
  // The signer is pinned to our own certificate, so a root that this machine does not trust is
  // no reason to refuse; a signature that does not match the bytes is.
  LONG verdict = VerifySignature(download);
  if (verdict != ERROR_SUCCESS && verdict != static_cast<LONG>(CERT_E_UNTRUSTEDROOT) &&
      verdict != static_cast<LONG>(CERT_E_CHAINING)) {
    wchar_t text[32];
    wsprintfW(text, L"0x%08lx", static_cast<unsigned long>(verdict));
    reason = std::wstring(L"the download's signature does not verify (") + text + L")";
    return false;
  }
  return true;
}
