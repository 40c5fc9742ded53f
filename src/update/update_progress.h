// How far the update run has got, as the login window shows it: the stage, the bytes of the
// download, and the short text and bar fill that stand for them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

enum class UpdateStage { kNone, kChecking, kDownloading, kInstalling };

struct UpdateProgress {
  UpdateStage stage = UpdateStage::kNone;
  std::int64_t received = 0;  // bytes of the whole file on disk, a continued part included
  std::int64_t total = 0;     // the whole file's length; 0 while unknown

  bool operator==(const UpdateProgress& o) const {
    return stage == o.stage && received == o.received && total == o.total;
  }
};

// "正在检查更新……", "正在下载更新 37% (12.4/33.5 MB)", "正在安装更新……"; empty for kNone.
// MB are 1024 x 1024 bytes, shown with one decimal, cut rather than rounded up, so that 100% and
// the whole size show only once the file is complete.
std::wstring UpdateProgressText(const UpdateProgress& progress);

// The bar's filled part, 0 to 1: the download's share; nothing while checking, all while installing.
double UpdateProgressFill(const UpdateProgress& progress);

// Where the run's thread leaves its progress and the window's thread picks it up.
class UpdateProgressBoard {
 public:
  void Set(const UpdateProgress& progress);
  // The stage with new byte counts, for the download's loop.
  void SetBytes(std::int64_t received, std::int64_t total);
  // The latest progress into `out` when it changed since the last call; false otherwise.
  bool TakeChange(UpdateProgress& out);

 private:
  std::mutex mutex_;
  UpdateProgress latest_;
  bool changed_ = false;
};
