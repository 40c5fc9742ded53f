// The code signature check of a download on Linux: the ELF section lookup over any bytes, and a
// signed launcher that starts nothing but the very file its key signed.
#include <elf.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/text.h"
#include "update/update_signature.h"

namespace {

using Bytes = std::vector<unsigned char>;
std::string running, download;
Bytes signedFile;

// A small ELF file whose ".vorlund_signature" section is filled as tools/sign_build.py fills it,
// with a key made from a fixed seed (so the file is the same on every run, and is a seed input).
Bytes SignedFixture() {
  const char names[] = "\0.shstrtab\0.vorlund_signature";  // with its final NUL: 31 bytes
  const std::size_t namesAt = sizeof(Elf64_Ehdr), sectionAt = 96, sectionSize = 112;
  const std::size_t headersAt = sectionAt + sectionSize;
  Bytes file(headersAt + 3 * sizeof(Elf64_Shdr), 0);
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_machine = EM_X86_64;
  header.e_version = EV_CURRENT;
  header.e_ehsize = sizeof(Elf64_Ehdr);
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = 3;
  header.e_shstrndx = 1;
  header.e_shoff = headersAt;
  std::memcpy(file.data(), &header, sizeof(header));
  std::memcpy(file.data() + namesAt, names, sizeof(names));
  Elf64_Shdr sections[3]{};
  sections[1].sh_name = 1, sections[1].sh_type = SHT_STRTAB;
  sections[1].sh_offset = namesAt, sections[1].sh_size = sizeof(names);
  sections[2].sh_name = 11, sections[2].sh_type = SHT_PROGBITS;
  sections[2].sh_offset = sectionAt, sections[2].sh_size = sectionSize;
  std::memcpy(file.data() + headersAt, sections, sizeof(sections));

  unsigned char seed[crypto_sign_SEEDBYTES] = {7};
  unsigned char key[crypto_sign_PUBLICKEYBYTES], secret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(key, secret, seed);
  Bytes message = file;  // the section is still zero here
  message.insert(message.end(), key, key + sizeof(key));
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, message.data(), message.size(), secret);
  std::memcpy(file.data() + sectionAt, "vorlund-ed25519", 16);
  std::memcpy(file.data() + sectionAt + 16, key, sizeof(key));
  std::memcpy(file.data() + sectionAt + 16 + sizeof(key), signature, sizeof(signature));
  return file;
}

void Write(const std::string& path, const unsigned char* data, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

void RemoveFiles() {
  unlink(running.c_str());
  unlink(download.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ_CHECK(sodium_init() >= 0);
  signedFile = SignedFixture();
  std::string folder = "/tmp/vorlund-fuzz-signature-" + std::to_string(getpid());
  running = folder + "-running", download = folder + "-download";
  Write(running, signedFile.data(), signedFile.size());
  std::atexit(RemoveFiles);
  // FUZZ_WRITE_SEED=PATH writes the signed file, the seed input that reaches the signature check.
  if (const char* seedPath = std::getenv("FUZZ_WRITE_SEED")) {
    Write(seedPath, signedFile.data(), signedFile.size());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  Write(download, data, size);
  std::wstring reason;
  bool allowed = SignatureAllowsUpdate(text::FromUtf8(download), text::FromUtf8(running), reason);
  // Nobody but the key's owner can sign another file: only the signed file itself may pass.
  FUZZ_CHECK(allowed == (Bytes(data, data + size) == signedFile));
  FUZZ_CHECK(allowed || !reason.empty());
  return 0;
}
