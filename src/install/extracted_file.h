// One extracted file on its way to disk: written beside its target and moved over it only when
// complete, so a broken entry never destroys the file it would have replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace extracted_file {

class PendingFile {
 public:
  // A fresh temporary file beside `target`; none when it cannot be made.
  static std::unique_ptr<PendingFile> Begin(const std::wstring& target);
  virtual ~PendingFile() = default;  // an unfinished file is removed
  virtual bool Write(const void* data, std::size_t size) = 0;
  // Gives the file its times (seconds since 1970, UTC) and its MS-DOS attributes, then replaces
  // the target with it; false leaves the target untouched.
  virtual bool Finish(std::int64_t unixTime, unsigned long dosAttributes) = 0;
};

}  // namespace extracted_file
