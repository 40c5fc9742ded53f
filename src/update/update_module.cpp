// The updater: version check and download.
#include "update/update_module.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "local/file_helpers.h"
#include "local/update_log.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/process.h"
#include "platform/shell_folders.h"
#include "platform/text.h"
#include "update/body_writer.h"
#include "update/checked_download.h"
#include "update/resume_record.h"
#include "update/update_progress.h"
#include "update/update_trust.h"
#include "update/version_answer.h"

namespace {

constexpr unsigned long kConnectTimeoutMs = 5000;
constexpr unsigned long kTransferBuffer = 1024;
// The answer must fit the 1024-byte buffer with its terminating zero.
constexpr std::size_t kMaxAnswerBytes = 1023;
// A pause before each new attempt, longer each time, so that a line that dropped can come back.
constexpr std::chrono::milliseconds kRetryPause{500};

enum class Copied { kWhole, kEnded, kBroken, kWriteFailed };

// Moves the body into the file until `wanted` bytes in all have come (`received` counts them,
// across calls), the body ends early, or the transfer breaks (`error` then says why).
// `done` hears the count after every piece.
template <class Done>
Copied CopyBody(http::Request& request, BodyWriter& body, std::int64_t wanted, std::int64_t& received,
                std::wstring& error, Done done) {
  // The body is the announced number of bytes: anything a server sends after them is no part
  // of it (one HTTP stack drops such bytes, another hands them on), so it is not read.
  http::Error readError;
  while (received < wanted) {
    char* piece = body.Piece();
    const std::size_t room = static_cast<std::size_t>(
        std::min<std::int64_t>(BodyWriter::kPieceSize, wanted - received));
    std::size_t filled = 0;
    bool ended = false, broken = false;
    while (filled < room) {
      long n = request.Read(piece + filled, static_cast<unsigned long>(room - filled), readError);
      if (n < 0) {
        broken = true;
        break;
      }
      if (n == 0) {
        ended = true;
        break;
      }
      filled += static_cast<std::size_t>(n);
    }
    // The bytes read before a break go to the file too: a later attempt starts after them.
    if (filled > 0 && !body.Commit(filled)) return Copied::kWriteFailed;
    received += static_cast<std::int64_t>(filled);
    done(received);
    if (broken) {
      error = readError.message;
      return Copied::kBroken;
    }
    if (ended) return Copied::kEnded;
  }
  return Copied::kWhole;
}

// The record of a download that the answer `request` starts, saved at `path` when it can tell
// that a later answer continues the same file; otherwise none is kept and it holds no
// validator, so that nothing is resumed.
ResumeRecord StartRecord(const std::wstring& url, std::int64_t size, const http::Request& request,
                         const std::wstring& path) {
  ResumeRecord record;
  record.url = url;
  record.size = size;
  record.etag = request.Header("etag");
  record.lastModified = request.Header("last-modified");
  if (size <= 0 || record.Validator().empty() || !SaveResumeRecord(path, record)) {
    files::DeleteFileAt(path);
    record.etag.clear();
    record.lastModified.clear();
  }
  return record;
}

}  // namespace

CUpdateModule::CUpdateModule(const std::wstring& fileName, const std::wstring& subPath) {
  const std::wstring appData = shell_folders::AppData();
  const std::wstring self = process::ModuleFileName();
  if (!appData.empty()) {
    std::wstring cache = files::NativePath(appData + L"\\cache");
    if (!files::IsFolder(cache)) files::CreateFolder(cache);
    downloadPath = files::NativePath(cache + fileName);
    partPath_ = downloadPath + L".part";
    recordPath_ = downloadPath + L".resume";
    // A finished download that was not handed over is of no more use (a build still running from
    // it keeps its file on Windows: it goes at a later start).
    files::DeleteFileAt(CheckedRecordPath(downloadPath));
    if (files::PathExists(downloadPath)) files::DeleteFileAt(downloadPath);
    // A partial download stays only with the record that says what it is part of.
    const bool recorded = files::PathExists(recordPath_);
    const bool partial = files::PathExists(partPath_);
    if (partial && !recorded) files::DeleteFileAt(partPath_);
    if (recorded && !partial) files::DeleteFileAt(recordPath_);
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
  answered_ = true;
  // Read the whole answer, which may arrive in several pieces, up to what the buffer holds.
  std::string body;
  char buffer[kTransferBuffer];
  for (;;) {
    long n = request->Read(buffer, sizeof(buffer), error);
    if (n < 0) {
      answered_ = false;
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
    // The service says there is nothing to download: a partial file is of no more use. An
    // answer that did not come keeps it for a later start.
    if (answered_) DiscardPartialDownload();
    WriteUpdateLog(L"Finish Update.");
    WriteUpdateLog(L"=====================");
    return 0;
  }
  downloadUrl = answer;
  return 1;
}

void CUpdateModule::DiscardPartialDownload() const {
  if (files::PathExists(recordPath_)) files::DeleteFileAt(recordPath_);
  if (files::PathExists(partPath_)) files::DeleteFileAt(partPath_);
}

std::unique_ptr<http::Request> CUpdateModule::OpenRest(const std::wstring& address, std::int64_t offset,
                                                       const ResumeRecord& record,
                                                       std::unique_ptr<http::Request>& whole,
                                                       std::wstring& error) {
  http::Error openError;
  std::unique_ptr<http::Request> request =
      http::Request::Open(address, 0, openError, RangeRequestLines(offset, record));
  if (!request) {
    error = openError.message;
    return nullptr;
  }
  if (AnswerContinues(request->StatusCode(), request->Header("content-range"), request->Header("etag"),
                      request->Header("last-modified"), offset, record)) {
    return request;
  }
  if (request->StatusCode() == 200) whole = std::move(request);
  return nullptr;
}

bool CUpdateModule::DownloadUpdate(const std::wstring& url) {
  WriteUpdateLog(L"ExcuUpdate,URL=" + url);
  const std::wstring address = DownloadAddress(url);
  if (!http::IsAllowedUpdateUrl(address)) {
    WriteUpdateLog(L"Refused download: only https or a loopback address may be used");
    return false;
  }
  http::Error error;
  std::unique_ptr<http::Request> request;
  // A partial file of this very address, from an earlier start: ask for the rest. An answer that
  // does not continue it (another file, a server without ranges) means a start from zero.
  ResumeRecord record;
  bool continuing = false;
  std::int64_t partial = files::FileSize(partPath_);
  if (LoadResumeRecord(recordPath_, record) && record.url == url && partial > 0 && partial < record.size) {
    std::wstring failure;
    std::unique_ptr<http::Request> whole;
    request = OpenRest(address, partial, record, whole, failure);
    if (!request && !failure.empty()) {
      // No answer at all: the partial file waits for a later start.
      LogException(failure);
      return false;
    }
    continuing = request != nullptr;
    if (!continuing) request = std::move(whole);
  }
  if (!continuing) {
    DiscardPartialDownload();
    if (!request) request = http::Request::Open(address, 0, error);
  }
  if (!request) {
    LogException(error.message);
    return false;
  }
  long status = request->StatusCode();
  WriteUpdateLog(L"Http QueryInfoStatusCode:" + std::to_wstring(status));
  if (status > 399) return false;
  // A continued download is announced as the whole file it completes.
  long announced = continuing ? static_cast<long>(record.size)
                              : text::ReadDecimal(text::FromUtf8(request->ContentLengthText()));
  WriteUpdateLog(L"Content length:" + std::to_wstring(announced));
  // 0 for a fresh download: only the holder of the run lock writes the file.
  std::unique_ptr<files::OutputFile> file = files::OutputFile::OpenForAppend(partPath_);
  std::int64_t existing = file ? file->Size() : files::FileSize(partPath_);
  if (existing == announced) {
    WriteUpdateLog(L"ERROR!Before download dwFileSize == dwToatlSize,exit");
    return false;
  }
  if (!file) return false;
  if (!continuing) record = StartRecord(url, announced, *request, recordPath_);
  if (progress) progress->SetBytes(existing, announced);
  // The digest is taken from the bytes as they are written, so the file is not read again unless
  // it began with bytes of an earlier start.
  auto body = std::make_unique<BodyWriter>(*file);
  std::int64_t received = 0;
  std::wstring broken;  // what ended the last attempt, when it was an error
  for (int retries = 0;;) {
    Copied copied = CopyBody(*request, *body, announced - existing, received, broken, [&](std::int64_t got) {
      if (progress) progress->SetBytes(existing + got, announced);
    });
    if (copied == Copied::kWriteFailed) {
      LogException(L"cannot write " + partPath_);
      return false;
    }
    if (copied == Copied::kWhole) break;
    if (copied == Copied::kEnded) broken.clear();
    // The transfer broke off: ask for the rest, as long as the server's validator can show that
    // the rest belongs to the same file.
    std::unique_ptr<http::Request> whole;
    request.reset();
    while (!request && !whole && retries < kRetries && !record.Validator().empty()) {
      ++retries;
      std::this_thread::sleep_for(kRetryPause * retries);
      request = OpenRest(address, existing + received, record, whole, broken);
    }
    if (whole && whole->ContentLength() > 0) {
      // The file changed on the server, or the server sends only whole files: start from zero.
      body.reset();
      file.reset();
      files::DeleteFileAt(partPath_);
      file = files::OutputFile::OpenForAppend(partPath_);
      if (!file) {
        LogException(L"cannot write " + partPath_);
        return false;
      }
      request = std::move(whole);
      existing = received = 0;
      announced = static_cast<long>(request->ContentLength());
      record = StartRecord(url, announced, *request, recordPath_);
      body = std::make_unique<BodyWriter>(*file);
    }
    if (!request) {
      // Given up: the partial file and its record stay for a later start.
      if (!broken.empty()) LogException(broken);
      return false;
    }
  }
  if (!file->Close()) {
    LogException(L"cannot write " + partPath_);
    return false;
  }
  request.reset();
  if (existing + received != announced) return false;
  if (files::PathExists(recordPath_)) files::DeleteFileAt(recordPath_);
  WriteUpdateLog(L"Finish download,file size=" + std::to_wstring(announced));
  std::wstring digest;
  // Bytes that were in the file before this download are in the file's digest only.
  if (!body->FinishDigest(digest) || existing != 0) {
    digest.clear();
    GetFileMd5(partPath_, digest);
  }
  WriteUpdateLog(L"Finish download,file md5=" + digest);
  if (progress) progress->Set(UpdateProgress{UpdateStage::kInstalling, announced, announced});
  // The file becomes the download only whole and checked, and the hand-over copies only a file
  // with this length and digest.
  long renameError = 0;
  if (files::FileSize(partPath_) != announced || digest.size() != 32 ||
      !SaveCheckedDownload(CheckedRecordPath(downloadPath), CheckedDownload{announced, digest}) ||
      !files::RenameFile(partPath_, downloadPath, renameError)) {
    files::DeleteFileAt(CheckedRecordPath(downloadPath));
    LogException(L"cannot keep the finished download at " + downloadPath + L" (error " +
                 std::to_wstring(renameError) + L")");
    return false;
  }
  std::wstring reason;
  if (!IsTrustedUpdate(downloadPath, process::RunningImagePath(), reason)) {
    WriteUpdateLog(L"Refused update: " + reason);
    return false;
  }
  return true;
}
