// The updater: version check and download.
#include "update/update_module.h"

#include <algorithm>

#include "local/file_helpers.h"
#include "local/update_log.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/process.h"
#include "platform/shell_folders.h"
#include "platform/text.h"
#include "update/body_writer.h"
#include "update/update_run.h"
#include "update/update_trust.h"
#include "update/version_answer.h"

namespace {

constexpr unsigned long kConnectTimeoutMs = 5000;
constexpr unsigned long kTransferBuffer = 1024;
// The answer must fit the 1024-byte buffer with its terminating zero.
constexpr std::size_t kMaxAnswerBytes = 1023;

}  // namespace

CUpdateModule::CUpdateModule(const std::wstring& fileName, const std::wstring& subPath) {
  const std::wstring appData = shell_folders::AppData();
  const std::wstring self = process::ModuleFileName();
  if (!appData.empty()) {
    std::wstring cache = files::NativePath(appData + L"\\cache");
    if (!files::IsFolder(cache)) files::CreateFolder(cache);
    downloadPath = files::NativePath(cache + fileName);
    if (files::PathExists(downloadPath)) files::DeleteFileAt(downloadPath);
    installPath = files::NativePath(appData + subPath + files::FileNameOf(self));
    logPath_ = files::NativePath(appData + subPath + L"\\res\\update.log");
  }
  dataSubPath = subPath;
}

int CUpdateModule::WriteUpdateLog(const std::wstring& message) const {
  return WriteUpdateLogAt(logPath_, message);
}

void CUpdateModule::LogException(const std::wstring& message) const {
  WriteUpdateLog(L"Try Download File Exception");
  WriteUpdateLog(text::CutToUtf16Units(message, kMaxLoggedErrorText));
}

std::wstring CUpdateModule::HttpGetText() {
  if (!http::IsAllowedUpdateUrl(versionUrl)) {
    WriteUpdateLog(L"Refused version request: only https or a loopback address may be asked");
    return std::wstring();
  }
  http::Error error;
  std::unique_ptr<http::Request> request = http::Request::Open(versionUrl, kConnectTimeoutMs, error);
  if (!request) {
    LogException(error.message);
    return std::wstring();
  }
  long status = request->StatusCode();
  WriteUpdateLog(L"Http QueryInfoStatusCode:" + std::to_wstring(status));
  if (status > 399) return std::wstring();
  // Read the whole answer, which may arrive in several pieces, up to what the buffer holds.
  std::string body;
  char buffer[kTransferBuffer];
  for (;;) {
    long n = request->Read(buffer, sizeof(buffer), error);
    if (n < 0) {
      LogException(error.message);
      return text::FromUtf8(body.substr(0, kMaxAnswerBytes));
    }
    if (n == 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
    if (body.size() > kMaxAnswerBytes) {
      // Longer than any answer the service gives: taking a cut-off address would download from
      // somewhere else, so the answer counts as none.
      return std::wstring();
    }
  }
  return VersionAnswerText(body);
}

int CUpdateModule::CheckVersion(const std::wstring& baseUrl, const std::wstring& pagePath,
                                const std::wstring& version) {
  versionUrl = baseUrl + L"/" + pagePath + version;
  std::wstring answer = HttpGetText();
  WriteUpdateLog(L"Server response check version msg:" + answer);
  if (!AnnouncesUpdate(answer)) {
    WriteUpdateLog(L"Finish Update.");
    WriteUpdateLog(L"=====================");
    return 0;
  }
  downloadUrl = answer;
  return 1;
}

void CUpdateModule::DownloadUpdate(const std::wstring& url) {
  WriteUpdateLog(L"ExcuUpdate,URL=" + url);
  const std::wstring address = DownloadAddress(url);
  if (!http::IsAllowedUpdateUrl(address)) {
    WriteUpdateLog(L"Refused download: only https or a loopback address may be used");
    return;
  }
  http::Error error;
  std::unique_ptr<http::Request> request = http::Request::Open(address, 0, error);
  if (!request) {
    LogException(error.message);
    return;
  }
  long status = request->StatusCode();
  WriteUpdateLog(L"Http QueryInfoStatusCode:" + std::to_wstring(status));
  if (status > 399) return;
  long announced = text::ReadDecimal(text::FromUtf8(request->ContentLengthText()));
  WriteUpdateLog(L"Content length:" + std::to_wstring(announced));
  // The updater deleted any earlier download when it was made, so this is 0 unless another
  // process wrote the file meanwhile.
  std::unique_ptr<files::OutputFile> file = files::OutputFile::OpenForAppend(downloadPath);
  std::int64_t existing = file ? file->Size() : files::FileSize(downloadPath);
  if (existing == announced) {
    WriteUpdateLog(L"ERROR!Before download dwFileSize == dwToatlSize,exit");
    return;
  }
  if (!file) return;
  std::int64_t received = 0;
  // The digest is taken from the bytes as they are written, so the file is not read again.
  BodyWriter body(*file);
  // The body is the announced number of bytes: anything a server sends after them is no part
  // of it (one HTTP stack drops such bytes, another hands them on), so it is not read.
  const std::int64_t wanted = announced - existing;
  bool ended = false;
  while (received < wanted && !ended) {
    char* piece = body.Piece();
    const std::size_t room = static_cast<std::size_t>(
        std::min<std::int64_t>(BodyWriter::kPieceSize, wanted - received));
    std::size_t filled = 0;
    while (filled < room) {
      long n = request->Read(piece + filled, static_cast<unsigned long>(room - filled), error);
      if (n < 0) {
        if (filled > 0) body.Commit(filled);  // the bytes read before the break go to the file too
        LogException(error.message);
        return;
      }
      if (n == 0) {
        ended = true;
        break;
      }
      filled += static_cast<std::size_t>(n);
    }
    if (filled > 0 && !body.Commit(filled)) {
      LogException(L"cannot write " + downloadPath);
      return;
    }
    received += static_cast<std::int64_t>(filled);
  }
  if (!file->Close()) {
    LogException(L"cannot write " + downloadPath);
    return;
  }
  request.reset();
  if (existing + received != announced) return;
  WriteUpdateLog(L"Finish download,file size=" + std::to_wstring(announced));
  std::wstring digest;
  // Bytes that were in the file before this download are in the file's digest only.
  if (!body.FinishDigest(digest) || existing != 0) {
    digest.clear();
    GetFileMd5(downloadPath, digest);
  }
  WriteUpdateLog(L"Finish download,file md5=" + digest);
  std::wstring reason;
  if (!IsTrustedUpdate(downloadPath, process::ModuleFileName(), reason)) {
    WriteUpdateLog(L"Refused update: " + reason);
    return;
  }
  LaunchUpdate(downloadPath, installPath);
}
