// Writes a download's body to its file in large pieces and takes its MD5 digest on a second
// thread, one piece behind, so that the digest runs beside the transfer instead of after it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/md5.h"

class BodyWriter {
 public:
  // Bytes in one piece, and pieces in flight: the memory the body takes, however long it is.
  static constexpr std::size_t kPieceSize = 256 * 1024;
  static constexpr std::size_t kPieces = 3;

  explicit BodyWriter(files::OutputFile& file);
  ~BodyWriter();
  BodyWriter(const BodyWriter&) = delete;
  BodyWriter& operator=(const BodyWriter&) = delete;

  // The buffer to fill next, kPieceSize bytes; waits while every piece is still being digested.
  char* Piece();
  // Writes the first `size` bytes of the buffer Piece gave to the file and hands them to the
  // digest. False when the write failed.
  bool Commit(std::size_t size);
  // Waits for the digest of everything committed and appends it as 32 lower-case hexadecimal
  // digits to `out`; 1 on success, 0 when the digest failed.
  int FinishDigest(std::wstring& out);

 private:
  void DigestPieces();
  void StopWorker();

  files::OutputFile& file_;
  Md5 md5_;
  std::unique_ptr<char[]> buffers_;  // not zeroed: a piece's pages are touched only when filled
  std::size_t sizes_[kPieces] = {};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t committed_ = 0;  // pieces handed to the digest
  std::uint64_t digested_ = 0;   // pieces the digest is done with
  bool stopping_ = false;
  bool digestOk_ = true;
  std::thread worker_;  // none when no thread could be made: Commit then digests itself
};
