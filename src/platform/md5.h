// MD5 digest (RFC 1321) fed in blocks, so that a file of any size is digested in flat memory.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  bool Ok() const;  // false when the platform could not provide the digest
  bool Update(const void* data, std::size_t size);
  // The 16 digest bytes; false when any step failed.
  bool Finish(std::array<unsigned char, 16>& digest);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
