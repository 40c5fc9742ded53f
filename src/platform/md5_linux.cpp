// MD5 on Linux: OpenSSL's libcrypto, whose assembly MD5 is the fastest at hand (libcurl loads
// the library anyway).
#include "platform/md5.h"

#include <openssl/evp.h>

struct Md5::State {
  EVP_MD_CTX* context = nullptr;
  bool failed = false;
};

Md5::Md5() : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  state_->failed = !state_->context || EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr) != 1;
}

Md5::~Md5() { EVP_MD_CTX_free(state_->context); }

bool Md5::Ok() const { return !state_->failed; }

bool Md5::Update(const void* data, std::size_t size) {
  if (state_->failed) return false;
  if (EVP_DigestUpdate(state_->context, data, size) != 1) state_->failed = true;
  return !state_->failed;
}

bool Md5::Finish(std::array<unsigned char, 16>& digest) {
  if (state_->failed) return false;
  unsigned int length = 0;
  state_->failed = EVP_DigestFinal_ex(state_->context, digest.data(), &length) != 1;
  return !state_->failed && length == digest.size();
}
