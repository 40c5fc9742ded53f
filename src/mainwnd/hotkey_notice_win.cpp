// The hotkey notice on Windows: never needed, as the system's hotkeys reach every program.
#include "mainwnd/razudi_kt_dlg.h"

void CRazudi_KtDlg::ShowHotkeyNotice(const std::wstring&) {}

void CRazudi_KtDlg::PaintHotkeyNotice(void*, int) {}
