// Unpacking a ZIP archive held in memory into a folder, through minizip's reader over our own
// in-memory stream.
#include "install/zip_extract.h"

#include <cstring>
#include <ctime>

#include <unzip.h>

#include "install/extracted_file.h"
#include "install/zip_entry_name.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr unsigned kPieceSize = 16384;

// The archive as a stream that minizip reads through its file-function table.
struct MemoryStream {
  const std::vector<unsigned char>* bytes;
  ZPOS64_T position = 0;
};

voidpf OpenStream(voidpf opaque, const void*, int) { return opaque; }

uLong ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  ZPOS64_T left = s->bytes->size() - s->position;
  uLong n = size < left ? size : static_cast<uLong>(left);
  if (n) std::memcpy(buffer, s->bytes->data() + s->position, n);
  s->position += n;
  return n;
}

uLong WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellStream(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  ZPOS64_T size = s->bytes->size();
  ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position
                                                     : size;
  // The reader steps back with SEEK_CUR by passing a negative offset cast to the unsigned type,
  // so the sum wraps around to the position before.
  ZPOS64_T target = base + offset;
  if (target > size) return -1;
  s->position = target;
  return 0;
}

int CloseStream(voidpf, voidpf) { return 0; }
int StreamError(voidpf, voidpf) { return 0; }

// The entry's time as UTC seconds: the extended-timestamp field's modification time when there
// is one, else the MS-DOS date and time, which the archive keeps in local time.
std::int64_t EntryTime(const unz_file_info64& info, const std::vector<unsigned char>& extra) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    unsigned id = extra[at] | (extra[at + 1] << 8);
    unsigned size = extra[at + 2] | (extra[at + 3] << 8);
    if (at + 4 + size > extra.size()) break;
    if (id == 0x5455 && size >= 5 && (extra[at + 4] & 1)) {
      const unsigned char* t = &extra[at + 5];
      return static_cast<std::int32_t>(t[0] | (t[1] << 8) | (t[2] << 16) |
                                       (static_cast<std::uint32_t>(t[3]) << 24));
    }
    at += 4 + size;
  }
  std::tm local{};
  local.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
  local.tm_min = static_cast<int>(info.tmu_date.tm_min);
  local.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
  local.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
  local.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
  local.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

// Creates each missing folder of `relative` below `root`; true when the last one is a folder.
bool CreateFoldersBelow(const std::wstring& root, const std::wstring& relative) {
  std::wstring path = root;
  for (std::size_t start = 0; start < relative.size();) {
    std::size_t end = relative.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = relative.size();
    if (end > start) {
      if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
      path.append(relative, start, end - start);
      if (!files::IsFolder(files::NativePath(path))) files::CreateFolder(files::NativePath(path));
    }
    start = end + 1;
  }
  return files::IsFolder(files::NativePath(path));
}

bool IsFolderName(const std::wstring& name) {
  return !name.empty() && (name.back() == L'/' || name.back() == L'\\');
}

// Inflates the current entry into `target` in pieces; the target changes only when the whole
// entry was read and its checksum matched.
void ExtractCurrent(unzFile zip, const std::wstring& target, std::int64_t time,
                    unsigned long attributes) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return;
  auto file = extracted_file::PendingFile::Begin(target);
  bool ok = file != nullptr;
  std::vector<char> piece(kPieceSize);
  while (ok) {
    int n = unzReadCurrentFile(zip, piece.data(), kPieceSize);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = file->Write(piece.data(), static_cast<std::size_t>(n));
  }
  ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
  if (ok) file->Finish(time, attributes);
}

}  // namespace

bool ExtractArchive(const std::vector<unsigned char>& archive, const std::wstring& folder,
                    const std::function<bool(const std::wstring& safeName)>& skip) {
  if (folder.empty()) return false;
  MemoryStream stream{&archive};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenStream;
  functions.zread_file = ReadStream;
  functions.zwrite_file = WriteStream;
  functions.ztell64_file = TellStream;
  functions.zseek64_file = SeekStream;
  functions.zclose_file = CloseStream;
  functions.zerror_file = StreamError;
  functions.opaque = &stream;
  unzFile zip = unzOpen2_64("archive in memory", &functions);
  if (!zip) return false;

  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
  for (int found = unzGoToFirstFile(zip); found == UNZ_OK; found = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char rawName[1024];
    std::vector<unsigned char> extra(0xFFFF);
    if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof(rawName), extra.data(),
                                static_cast<uLong>(extra.size()), nullptr, 0) != UNZ_OK) {
      continue;
    }
    extra.resize(info.size_file_extra < extra.size() ? info.size_file_extra : extra.size());
    std::size_t nameLength = info.size_filename < sizeof(rawName) ? info.size_filename : 0;
    const std::wstring name = MakeEntryNameSafe(text::FromUtf8(std::string(rawName, nameLength)));
    if (name.empty() || skip(name)) continue;
    const std::wstring target = files::NativePath(base + name);
    if (IsFolderName(name)) {
      CreateFoldersBelow(base, name);
      continue;
    }
    const std::size_t cut = name.find_last_of(L"\\/");
    if (cut != std::wstring::npos &&
        !CreateFoldersBelow(base, name.substr(0, cut))) {
      continue;
    }
    ExtractCurrent(zip, target, EntryTime(info, extra), static_cast<unsigned long>(info.external_fa & 0xFF));
  }
  unzClose(zip);
  return true;
}
