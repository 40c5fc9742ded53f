#include "update/body_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "local/file_helpers.h"
#include "test_support.h"

using test_support::ScratchFolder;

namespace {

constexpr std::size_t kPiece = BodyWriter::kPieceSize;

// Bytes that differ from piece to piece, so that a piece digested after it was refilled, or one
// written twice, changes the result.
char ByteAt(std::size_t offset) { return static_cast<char>((offset * 7 + offset / 251) % 256); }

// A file whose writes fail once `limit` bytes are written.
class FailingFile : public files::OutputFile {
 public:
  explicit FailingFile(std::size_t limit) : limit_(limit) {}
  std::int64_t Size() const override { return 0; }
  bool Write(const void*, std::size_t size) override {
    written_ += size;
    return written_ <= limit_;
  }
  bool Close() override { return true; }

 private:
  std::size_t limit_;
  std::size_t written_ = 0;
};

}  // namespace

// The digest of the body equals the digest of the file it was written to, whatever the pieces:
// none, partly filled, full, and more of them than are in flight at once.
TEST(BodyWriter, DigestEqualsTheWrittenFilesDigest) {
  const std::vector<std::vector<std::size_t>> cases = {
      {},
      {1},
      {kPiece},
      {kPiece, 1},
      {kPiece - 1, kPiece, 3, kPiece, kPiece, 17, kPiece, kPiece, kPiece, 1000},
      std::vector<std::size_t>(40, kPiece),
  };
  ScratchFolder folder;
  int n = 0;
  for (const auto& pieces : cases) {
    const std::wstring path = folder.File(L"body" + std::to_wstring(n++) + L".bin");
    std::string expected;
    std::wstring digest;
    {
      std::unique_ptr<files::OutputFile> file = files::OutputFile::OpenForAppend(path);
      ASSERT_TRUE(file);
      BodyWriter body(*file);
      for (std::size_t size : pieces) {
        char* piece = body.Piece();
        for (std::size_t i = 0; i < size; ++i) piece[i] = ByteAt(expected.size() + i);
        expected.append(piece, size);
        ASSERT_TRUE(body.Commit(size));
      }
      ASSERT_EQ(body.FinishDigest(digest), 1);
      ASSERT_TRUE(file->Close());
    }
    std::wstring fileDigest;
    ASSERT_EQ(GetFileMd5(path, fileDigest), 1);
    EXPECT_EQ(digest, fileDigest) << pieces.size() << " pieces";
    EXPECT_EQ(test_support::ReadBytes(path), expected) << pieces.size() << " pieces";
  }
  // The empty body's digest is that of no bytes at all.
  std::wstring empty;
  FailingFile sink(0);
  BodyWriter none(sink);
  ASSERT_EQ(none.FinishDigest(empty), 1);
  EXPECT_EQ(empty, L"d41d8cd98f00b204e9800998ecf8427e");
}

// A failed write is reported by the piece that failed; a writer left with pieces in flight ends
// without waiting for more.
TEST(BodyWriter, WriteFailureAndEarlyEnd) {
  FailingFile file(kPiece + 10);
  {
    BodyWriter body(file);
    body.Piece();
    EXPECT_TRUE(body.Commit(kPiece));
    body.Piece();
    EXPECT_FALSE(body.Commit(11));
    body.Piece();
    EXPECT_FALSE(body.Commit(kPiece));
  }  // ends here, without FinishDigest
}
