// The tray icon on Windows: one record given to the shell.
#include "mainwnd/tray_icon.h"

#include <windows.h>
#include <shellapi.h>

struct CTrayIcon::Record {
  NOTIFYICONDATAW data{};
};

IconHandle LoadLargeIcon(unsigned id) {
  return LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                    GetSystemMetrics(SM_CYICON), 0);
}

CTrayIcon::CTrayIcon() : record(std::make_unique<Record>()) {}

CTrayIcon::~CTrayIcon() { Remove(); }

// The full record, balloon icon handle included; the tip is cut only by the record's own size.
void CTrayIcon::Add(ui::CWnd& window, IconHandle icon, const std::wstring& tip, unsigned) {
  NOTIFYICONDATAW& d = record->data;
  d = NOTIFYICONDATAW{};
  d.cbSize = sizeof(NOTIFYICONDATAW);
  d.hWnd = static_cast<HWND>(window.GetSafeHwnd());
  d.uID = 0;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kWmTrayNotify;
  d.hIcon = static_cast<HICON>(icon);
  lstrcpynW(d.szTip, tip.c_str(), static_cast<int>(sizeof d.szTip / sizeof d.szTip[0]));
  Shell_NotifyIconW(NIM_ADD, &d);
  added = true;
}

void CTrayIcon::Remove() {
  if (!added) return;
  Shell_NotifyIconW(NIM_DELETE, &record->data);
  added = false;
}

// The shell's notification area is always there.
bool CTrayIcon::IsShown() const { return added; }
