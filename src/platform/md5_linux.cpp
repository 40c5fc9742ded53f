// MD5 on Linux: GLib's checksum.
#include "platform/md5.h"

#include <glib.h>

struct Md5::State {
  GChecksum* checksum = nullptr;
};

Md5::Md5() : state_(std::make_unique<State>()) { state_->checksum = g_checksum_new(G_CHECKSUM_MD5); }

Md5::~Md5() {
  if (state_->checksum) g_checksum_free(state_->checksum);
}

bool Md5::Ok() const { return state_->checksum != nullptr; }

bool Md5::Update(const void* data, std::size_t size) {
  if (!state_->checksum) return false;
  const auto* bytes = static_cast<const guchar*>(data);
  while (size > 0) {
    gssize chunk = size > 0x40000000 ? 0x40000000 : static_cast<gssize>(size);
    g_checksum_update(state_->checksum, bytes, chunk);
    bytes += chunk;
    size -= static_cast<std::size_t>(chunk);
  }
  return true;
}

bool Md5::Finish(std::array<unsigned char, 16>& digest) {
  if (!state_->checksum) return false;
  gsize length = digest.size();
  g_checksum_get_digest(state_->checksum, digest.data(), &length);
  return length == digest.size();
}
