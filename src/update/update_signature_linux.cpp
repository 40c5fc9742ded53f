// Code signatures on Linux: the ".vorlund_signature" section (written by tools/sign_build.py)
// holds the signer's Ed25519 public key and a signature over the file with that section zeroed,
// followed by the key. A signed launcher only starts a download signed with its very own key.
#include "update/update_signature.h"

#include <elf.h>
#include <sodium.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr char kSectionName[] = ".vorlund_signature";
constexpr char kMagic[16] = "vorlund-ed25519";
constexpr std::size_t kKeyAt = sizeof(kMagic);
constexpr std::size_t kSignatureAt = kKeyAt + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSectionSize = kSignatureAt + crypto_sign_BYTES;
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 30;

using Bytes = std::vector<unsigned char>;

bool ReadWholeFile(const std::wstring& path, Bytes& bytes) {
  std::ifstream in(text::ToUtf8(files::NativePath(path)), std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileSize) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  return static_cast<std::streamoff>(in.gcount()) == size;
}

// Whether [offset, offset + size) lies inside a file of `total` bytes, without overflow.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total) {
  return offset <= total && size <= total - offset;
}

// Where the signature section starts in a 64-bit little-endian ELF file; false when the file has
// none of the expected size and form.
bool FindSignatureSection(const Bytes& file, std::size_t& at) {
  Elf64_Ehdr header{};
  if (file.size() < sizeof(header)) return false;
  std::memcpy(&header, file.data(), sizeof(header));
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shstrndx >= header.e_shnum ||
      !Inside(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr), file.size())) {
    return false;
  }
  auto sectionHeader = [&](unsigned index) {
    Elf64_Shdr section{};
    std::memcpy(&section, file.data() + header.e_shoff + std::uint64_t{index} * sizeof(section),
                sizeof(section));
    return section;
  };
  Elf64_Shdr names = sectionHeader(header.e_shstrndx);
  if (names.sh_type == SHT_NOBITS || !Inside(names.sh_offset, names.sh_size, file.size())) return false;
  const char* table = reinterpret_cast<const char*>(file.data() + names.sh_offset);
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section = sectionHeader(i);
    if (section.sh_name >= names.sh_size ||
        names.sh_size - section.sh_name < sizeof(kSectionName) ||
        std::memcmp(table + section.sh_name, kSectionName, sizeof(kSectionName)) != 0) {
      continue;
    }
    if (section.sh_type == SHT_NOBITS || section.sh_size != kSectionSize ||
        !Inside(section.sh_offset, section.sh_size, file.size()) ||
        std::memcmp(file.data() + section.sh_offset, kMagic, sizeof(kMagic)) != 0) {
      return false;
    }
    at = static_cast<std::size_t>(section.sh_offset);
    return true;
  }
  return false;
}

// The signer's public key of a file; false when the file is not signed.
bool SignerKey(const Bytes& file, std::size_t& section, Bytes& key) {
  if (!FindSignatureSection(file, section)) return false;
  key.assign(file.begin() + section + kKeyAt, file.begin() + section + kSignatureAt);
  return !sodium_is_zero(key.data(), key.size());
}

// Whether the section's signature verifies over the file with the section zeroed and the key
// appended.
bool SignatureVerifies(Bytes file, std::size_t section, const Bytes& key) {
  unsigned char signature[crypto_sign_BYTES];
  std::memcpy(signature, file.data() + section + kSignatureAt, sizeof(signature));
  std::memset(file.data() + section, 0, kSectionSize);
  file.insert(file.end(), key.begin(), key.end());
  return crypto_sign_verify_detached(signature, file.data(), file.size(), key.data()) == 0;
}

}  // namespace

bool SignatureAllowsUpdate(const std::wstring& download, const std::wstring& running,
                           std::wstring& reason) {
  Bytes self, ours;
  std::size_t section = 0;
  if (!ReadWholeFile(running, self)) {
    reason = L"the running build cannot be read";  // so whether it is signed is unknown
    return false;
  }
  if (!SignerKey(self, section, ours)) return true;  // an unsigned (development) build
  Bytes file, theirs;
  if (!ReadWholeFile(download, file)) {
    reason = L"the download cannot be read";
    return false;
  }
  if (!SignerKey(file, section, theirs)) {
    reason = L"the download is not signed";
    return false;
  }
  if (theirs != ours) {
    reason = L"the download is signed by another signer";
    return false;
  }
  if (sodium_init() < 0) {
    reason = L"the signature library does not start";
    return false;
  }
  if (!SignatureVerifies(std::move(file), section, theirs)) {
    reason = L"the download's signature does not verify";
    return false;
  }
  return true;
}
