// Version information on Linux: the ".vorlund_version" section of an ELF file, holding lines
// "<block path>=<value>" with the same block paths as a Windows version resource.
#include "platform/version_info.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/files.h"
#include "platform/text.h"

namespace {

// Reads version strings from a named ELF section into a map, which the queries then search without
// touching the file again. Load empties the map, has ReadSection find the section through the file
// header, the section headers and the name table, and splits the text into keys and values. Until
// a Load has filled the map, both queries find nothing.
constexpr const char* kSectionName = ".vorlund_version";
constexpr std::uint64_t kMaxSectionSize = 64 * 1024;

bool ReadAt(std::ifstream& in, std::uint64_t offset, void* out, std::size_t size) {
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
  // A read cut short by the end of the file counts as a failure.
  return static_cast<std::size_t>(in.gcount()) == size;
}

// The section's bytes from a 64-bit little-endian ELF file; false when there is none.
bool ReadSection(const std::wstring& path, std::string& contents) {
  std::ifstream in(text::ToUtf8(files::NativePath(path)), std::ios::binary);
  Elf64_Ehdr header{};
  if (!in || !ReadAt(in, 0, &header, sizeof(header))) return false;
  // The entry size must match because sectionHeader steps through the table by sizeof(Elf64_Shdr),
  // and the name table's index must lie within the table.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shstrndx >= header.e_shnum) {
    return false;
  }
  auto sectionHeader = [&](unsigned index, Elf64_Shdr& out) {
    return ReadAt(in, header.e_shoff + std::uint64_t{index} * sizeof(Elf64_Shdr), &out, sizeof(out));
  };
  Elf64_Shdr names{};
  // The cap keeps a corrupt size field from causing a huge allocation in the next line.
  if (!sectionHeader(header.e_shstrndx, names) || names.sh_size > 16 * 1024 * 1024) return false;
  std::string nameTable(names.sh_size, '\0');
  if (!ReadAt(in, names.sh_offset, nameTable.data(), nameTable.size())) return false;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section{};
    // The bound keeps the name's start inside the table; the string's own terminator stops strcmp
    // even if the table lacks one.
    if (!sectionHeader(i, section) || section.sh_name >= nameTable.size()) continue;
    if (std::strcmp(nameTable.c_str() + section.sh_name, kSectionName) != 0) continue;
    // A NOBITS section occupies no bytes in the file, so there is nothing to read.
    if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxSectionSize) return false;
    contents.assign(section.sh_size, '\0');
    return ReadAt(in, section.sh_offset, contents.data(), contents.size());
  }
  return false;
}

}  // namespace

struct VersionInfo::Data {
  std::map<std::wstring, std::wstring> values;  // block path without the leading backslash
};

VersionInfo::VersionInfo() : data_(std::make_unique<Data>()) {}
// Defined here, where Data is complete, because unique_ptr needs the full type to delete it.
VersionInfo::~VersionInfo() = default;

bool VersionInfo::Load(const std::wstring& path) {
  data_->values.clear();
  std::string contents;
  if (!ReadSection(path, contents)) return false;
  contents = contents.substr(0, contents.find('\0'));
  std::istringstream lines(contents);
  for (std::string line; std::getline(lines, line);) {
    // The first '=' splits the line, so a value may contain more of them. Lines without one are
    // skipped, and a repeated key keeps its last value.
    std::size_t eq = line.find('=');
    if (eq != std::string::npos) {
      data_->values[text::FromUtf8(line.substr(0, eq))] = text::FromUtf8(line.substr(eq + 1));
    }
  }
  return true;
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> VersionInfo::Translations() const {
  // "VarFileInfo\Translation=0804 03a8 0409 04b0": pairs of hexadecimal words.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> list;
  auto it = data_->values.find(L"VarFileInfo\\Translation");
  if (it == data_->values.end()) return list;
  std::istringstream words(text::ToUtf8(it->second));
  unsigned language = 0;
  unsigned codePage = 0;
  // Stops at the first incomplete pair, so a single word left at the end is dropped.
  while (words >> std::hex >> language >> codePage) {
    list.emplace_back(static_cast<std::uint16_t>(language), static_cast<std::uint16_t>(codePage));
  }
  return list;
}

bool VersionInfo::QueryString(const std::wstring& blockPath, std::wstring& value) const {
  std::wstring key = blockPath;
  // Keys are stored without the leading backslash, so paths with and without it find the same
  // entry.
  if (!key.empty() && key[0] == L'\\') key.erase(0, 1);
  auto it = data_->values.find(key);
  if (it == data_->values.end()) return false;
  value = it->second;
  return true;
}
