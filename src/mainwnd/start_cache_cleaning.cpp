// Cache cleaning on the main window: the overlay over the window while a worker clears the
// browser cache, and command 10002 with which the worker says it is done.
#include <thread>

#include "mainwnd/cache_cleaning.h"
#include "mainwnd/razudi_kt_dlg.h"
#include "platform/debug_output.h"
#include "skin/menban_dlg.h"
#include "ui/send_from_worker.h"

// No guard against a cleaning that still runs: a second one shows the panel again and runs beside.
void CRazudi_KtDlg::StartCacheCleaning() {
  if (overlay) overlay->ShowOver(GetWindowRect());
  std::thread(&CRazudi_KtDlg::CacheCleaningThread, static_cast<void*>(this)).detach();
}

unsigned CRazudi_KtDlg::CacheCleaningThread(void* param) {
  // The window is reached through its handle only, at the end, on its own thread.
  ui::WindowHandle window = static_cast<CRazudi_KtDlg*>(param)->GetSafeHwnd();
  cache_cleaning::DeleteUrlCacheEntries();
  std::wstring folder = cache_cleaning::InternetCacheFolder();
  if (!folder.empty()) {
    DebugOutput(cache_cleaning::lines::CacheFolder(folder));
    cache_cleaning::CleanFolder(folder);
  }
  ui::SendFromWorker(window, ui::kWmCommand, kCacheCleaningDone, 0);
  return 0;
}

void CRazudi_KtDlg::OnCacheCleaningDone() {
  if (overlay) overlay->HidePanel();
}
