// The update run's progress as the login window shows it: its texts and the bar's share.
#include <gtest/gtest.h>

#include "update/update_progress.h"

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

TEST(UpdateProgress, TextsAndBarShares) {
  struct Case {
    UpdateProgress progress;
    const wchar_t* text;
    double fill;
  };
  const Case cases[] = {
      {{UpdateStage::kNone, 0, 0}, L"", 0},
      {{UpdateStage::kChecking, 0, 0}, L"正在检查更新……", 0},
      {{UpdateStage::kDownloading, 0, 33 * kMiB + kMiB / 2}, L"正在下载更新 0% (0.0/33.5 MB)", 0},
      // 37.3%: the percent and the megabytes are cut, never rounded up.
      {{UpdateStage::kDownloading, 12 * kMiB + kMiB * 49 / 100, 33 * kMiB + kMiB / 2},
       L"正在下载更新 37% (12.4/33.5 MB)", (12.49 / 33.5)},
      // One byte short of the whole: not yet 100%.
      {{UpdateStage::kDownloading, 10 * kMiB - 1, 10 * kMiB}, L"正在下载更新 99% (9.9/10.0 MB)",
       (10.0 * kMiB - 1) / (10.0 * kMiB)},
      {{UpdateStage::kDownloading, 10 * kMiB, 10 * kMiB}, L"正在下载更新 100% (10.0/10.0 MB)", 1},
      // More than announced (a server that sends too much) shows as the whole.
      {{UpdateStage::kDownloading, 11 * kMiB, 10 * kMiB}, L"正在下载更新 100% (10.0/10.0 MB)", 1},
      // Beyond 2 GiB the arithmetic stays in 64 bits.
      {{UpdateStage::kDownloading, 3 * 1024 * kMiB, 6 * 1024 * kMiB}, L"正在下载更新 50% (3072.0/6144.0 MB)", 0.5},
      // No length announced: the bytes so far, no bar.
      {{UpdateStage::kDownloading, 5 * kMiB / 2, 0}, L"正在下载更新 2.5 MB", 0},
      {{UpdateStage::kInstalling, 10, 10}, L"正在安装更新……", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateProgressText(c.progress), c.text) << c.progress.received << "/" << c.progress.total;
    EXPECT_NEAR(UpdateProgressFill(c.progress), c.fill, 1e-6) << c.progress.received << "/" << c.progress.total;
  }
}

TEST(UpdateProgress, BoardHandsOnOnlyChanges) {
  UpdateProgressBoard board;
  UpdateProgress seen;
  EXPECT_FALSE(board.TakeChange(seen));
  board.Set({UpdateStage::kChecking, 0, 0});
  board.SetBytes(100, 1000);
  board.SetBytes(200, 1000);
  ASSERT_TRUE(board.TakeChange(seen));
  EXPECT_TRUE(seen == (UpdateProgress{UpdateStage::kDownloading, 200, 1000}));  // the latest only
  EXPECT_FALSE(board.TakeChange(seen));
  board.SetBytes(200, 1000);  // the same again is no change
  EXPECT_FALSE(board.TakeChange(seen));
}

}  // namespace
