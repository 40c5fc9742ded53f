// MD5 on Windows: CryptoAPI in a verification-only context.
#include "platform/md5.h"

#include <windows.h>
#include <wincrypt.h>

// Feeds data into a CryptoAPI hash object and reads the digest out at the end. The constructor
// acquires the provider, then creates the hash in it; a failure there or in Update sets `failed`,
// after which Update and Finish return false at once.
struct Md5::State {
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  bool failed = false;
};

Md5::Md5() : state_(std::make_unique<State>()) {
  if (!CryptAcquireContextW(&state_->provider, nullptr, nullptr, PROV_RSA_FULL,
                            CRYPT_VERIFYCONTEXT) ||
      !CryptCreateHash(state_->provider, CALG_MD5, 0, 0, &state_->hash)) {
    state_->failed = true;
  }
}

Md5::~Md5() {
  // The hash goes before the provider it was created in; a handle still 0 was never obtained.
  if (state_->hash) CryptDestroyHash(state_->hash);
  if (state_->provider) CryptReleaseContext(state_->provider, 0);
}

bool Md5::Ok() const { return !state_->failed; }

bool Md5::Update(const void* data, std::size_t size) {
  if (state_->failed) return false;
  const auto* bytes = static_cast<const BYTE*>(data);
  while (size > 0) {
    // CryptHashData takes a 32-bit length, so larger input goes in pieces of at most 1 GiB: 2.5
    // GiB makes 1, 1 and 0.5.
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!CryptHashData(state_->hash, bytes, chunk, 0)) {
      state_->failed = true;
      return false;
    }
    bytes += chunk;
    size -= chunk;
  }
  return true;
}

bool Md5::Finish(std::array<unsigned char, 16>& digest) {
  if (state_->failed) return false;
  DWORD length = 0;
  DWORD lengthSize = sizeof(length);
  if (!CryptGetHashParam(state_->hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&length), &lengthSize,
                         0) ||
      length != digest.size()) {
    return false;
  }
  return CryptGetHashParam(state_->hash, HP_HASHVAL, digest.data(), &length, 0) != FALSE;
}
