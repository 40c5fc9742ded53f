// The login window on Linux: the popup follows the window's minimised state and stays above it.
#include "login/razudi_login.h"

#include <gtk/gtk.h>

#include "login/login_popup_dlg.h"

// Without a window manager nothing keeps an owned window above its owner or hides it with the
// owner: the login window does both for its popup.
bool CRazudiLogin::OnSize(ui::Message& m) {
  if (!popup || !popup->GetSafeHwnd()) return false;
  if (m.wParam == 1) {
    popup->ShowWindow(ui::kSwHide);
    return true;
  }
  PlacePopup();
  if (GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(popup->GetSafeHwnd())))
    gdk_window_raise(window);
  return true;
}

// The window's first showing comes as kWmSize, which raises the popup.
void CRazudiLogin::RestackPopup(const ui::Message&) {}
