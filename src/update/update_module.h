// The updater: asks the version service whether a newer build exists and downloads it.
#pragma once

#include <string>

class CUpdateModule {
 public:
  // Creates the cache folder when missing and deletes an earlier download there.
  // `fileName` is the download's name in the cache folder ("\ktrwmtmp.exe"), `subPath` the data
  // folder below the application data folder ("\telvo_0\telvo_0\").
  CUpdateModule(const std::wstring& fileName, const std::wstring& subPath);

  // Asks "<baseUrl>/<pagePath><version>"; 1 when an update is announced (then downloadUrl holds
  // the answer), 0 otherwise.
  int CheckVersion(const std::wstring& baseUrl, const std::wstring& pagePath,
                   const std::wstring& version);

  // The answer of a GET of versionUrl; empty on failure.
  std::wstring HttpGetText();

  // Downloads `url` into downloadPath; a complete download hands over and does not return.
  void DownloadUpdate(const std::wstring& url);

  int WriteUpdateLog(const std::wstring& message) const;

  std::wstring versionUrl;
  std::wstring downloadPath;
  std::wstring installPath;
  std::wstring dataSubPath;
  std::wstring downloadUrl;

 private:
  // Two log lines: what failed, then the error's own message (at most 254 characters).
  void LogException(const std::wstring& message) const;
  std::wstring logPath_;
};
