// The updater: asks the version service whether a newer build exists and downloads it.
#pragma once

#include <memory>
#include <string>

#include "platform/http.h"

struct ResumeRecord;
class UpdateProgressBoard;

class CUpdateModule {
 public:
  // Creates the cache folder when missing and deletes an earlier download there, and a partial one
  // unless a resume record beside it says which download it is the start of. Made only by the
  // holder of the update's run lock, as every change to these files.
  // `fileName` is the download's name in the cache folder ("\ktrwmtmp.exe"), `subPath` the data
  // folder below the application data folder ("\telvo_0\telvo_0\").
  CUpdateModule(const std::wstring& fileName, const std::wstring& subPath);

  // Asks "<baseUrl>/<pagePath><version>"; 1 when an update is announced (then downloadUrl holds
  // the answer), 0 otherwise.
  int CheckVersion(const std::wstring& baseUrl, const std::wstring& pagePath,
                   const std::wstring& version);

  // The answer of a GET of versionUrl; empty on failure.
  std::wstring HttpGetText();

  // Downloads `url` into downloadPath; true when the download is complete and trusted: the
  // hand-over is then due. The bytes go to a file beside it, which takes its place once whole, its
  // length and digest recorded beside it. A partial file of the same address, kept from an
  // earlier start, is continued; a transfer that breaks off is taken up again from where it
  // stopped, up to kRetries times.
  bool DownloadUpdate(const std::wstring& url);

  // Removes a partial download and its resume record.
  void DiscardPartialDownload() const;

  static constexpr int kRetries = 3;

  int WriteUpdateLog(const std::wstring& message) const;

  std::wstring versionUrl;
  std::wstring downloadPath;
  std::wstring installPath;
  std::wstring dataSubPath;
  std::wstring downloadUrl;
  // Where the download's bytes are reported as they arrive; none by default.
  UpdateProgressBoard* progress = nullptr;

 private:
  // Two log lines: what failed, then the error's own message (at most 254 characters).
  void LogException(const std::wstring& message) const;
  // Asks for the rest of the partial file described by `record`: the answer when it continues
  // the file, else null (a 200 answer is kept in `whole` for a start from zero).
  std::unique_ptr<http::Request> OpenRest(const std::wstring& address, std::int64_t offset,
                                          const ResumeRecord& record,
                                          std::unique_ptr<http::Request>& whole, std::wstring& error);
  std::wstring logPath_;
  std::wstring partPath_;    // the download while it comes: it becomes downloadPath once whole
  std::wstring recordPath_;  // the resume record beside the partial download
  bool answered_ = false;    // the version service's answer arrived whole
};
