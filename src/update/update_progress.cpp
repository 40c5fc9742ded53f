// The update run's progress and its texts.
#include "update/update_progress.h"

namespace {

// Turns a progress value into display text and a bar fraction, and hands the latest value from one
// thread to another. The board holds one value and a changed flag under a mutex: a newer value
// replaces an unread one, so a slow reader skips steps but still gets the latest.
constexpr std::int64_t kMegabyte = 1024 * 1024;

// Tenths of a megabyte, cut: 12.49 MB shows as 12.4.
std::wstring Megabytes(std::int64_t bytes) {
  // Multiplying first keeps the decimal: 13,000,000 bytes give 123 tenths, shown as 12.3.
  const std::int64_t tenths = bytes * 10 / kMegabyte;
  return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}

}  // namespace

std::wstring UpdateProgressText(const UpdateProgress& p) {
  switch (p.stage) {
    case UpdateStage::kChecking:
      return L"正在检查更新……";
    case UpdateStage::kInstalling:
      return L"正在安装更新……";
    case UpdateStage::kDownloading: {
      if (p.total <= 0) return L"正在下载更新 " + Megabytes(p.received) + L" MB";
      // Clamped so the percentage stays within 0 to 100.
      const std::int64_t received = p.received < 0 ? 0 : (p.received > p.total ? p.total : p.received);
      const std::int64_t percent = received * 100 / p.total;
      return L"正在下载更新 " + std::to_wstring(percent) + L"% (" + Megabytes(received) + L"/" +
             Megabytes(p.total) + L" MB)";
    }
    case UpdateStage::kNone:
      break;
  }
  return std::wstring();
}

double UpdateProgressFill(const UpdateProgress& p) {
  if (p.stage == UpdateStage::kInstalling) return 1.0;
  if (p.stage != UpdateStage::kDownloading || p.total <= 0 || p.received <= 0) return 0.0;
  if (p.received >= p.total) return 1.0;
  return static_cast<double>(p.received) / static_cast<double>(p.total);
}

void UpdateProgressBoard::Set(const UpdateProgress& progress) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An equal value leaves the flag alone, so an unread change stays pending.
  if (progress == latest_) return;
  latest_ = progress;
  changed_ = true;
}

void UpdateProgressBoard::SetBytes(std::int64_t received, std::int64_t total) {
  // Set takes the lock; taking it here too would lock a non-recursive mutex twice.
  Set(UpdateProgress{UpdateStage::kDownloading, received, total});
}

bool UpdateProgressBoard::TakeChange(UpdateProgress& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!changed_) return false;
  out = latest_;
  changed_ = false;
  return true;
}
