// The download's body writer: pieces go to the file on the caller's thread and through the
// digest on a worker thread.
#include "update/body_writer.h"

#include <system_error>

#include "local/file_helpers.h"

BodyWriter::BodyWriter(files::OutputFile& file)
    : file_(file), buffers_(new char[kPieceSize * kPieces]) {
  try {
    worker_ = std::thread(&BodyWriter::DigestPieces, this);
  } catch (const std::system_error&) {
    // No thread to spare: the digest runs on the caller's thread, piece by piece.
  }
}

BodyWriter::~BodyWriter() { StopWorker(); }

char* BodyWriter::Piece() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return committed_ - digested_ < kPieces; });
  return buffers_.get() + (committed_ % kPieces) * kPieceSize;
}

bool BodyWriter::Commit(std::size_t size) {
  std::size_t slot;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slot = committed_ % kPieces;
    sizes_[slot] = size;
    ++committed_;
  }
  const char* piece = buffers_.get() + slot * kPieceSize;
  if (worker_.joinable()) {
    changed_.notify_all();
  } else {
    if (!md5_.Update(piece, size)) digestOk_ = false;
    digested_ = committed_;
  }
  // The digest reads the piece while it is written; neither changes it.
  return file_.Write(piece, size);
}

int BodyWriter::FinishDigest(std::wstring& out) {
  StopWorker();
  if (!digestOk_) return 0;
  return FinishMd5Text(md5_, out);
}

void BodyWriter::DigestPieces() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || digested_ < committed_; });
    if (digested_ == committed_) return;  // stopping, and every piece is digested
    const std::size_t slot = digested_ % kPieces;
    const std::size_t size = sizes_[slot];
    lock.unlock();
    const bool ok = md5_.Update(buffers_.get() + slot * kPieceSize, size);
    lock.lock();
    if (!ok) digestOk_ = false;
    ++digested_;
    changed_.notify_all();
  }
}

void BodyWriter::StopWorker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}
