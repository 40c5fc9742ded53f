// The window's title on Linux: the toplevel's title (_NET_WM_NAME).
#include "ui/window_text.h"

#include <gtk/gtk.h>

#include "platform/text.h"

namespace ui {

void SetWindowTitle(CWnd& wnd, const std::wstring& text) {
  auto* widget = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (widget && GTK_IS_WINDOW(widget)) gtk_window_set_title(GTK_WINDOW(widget), text::ToUtf8(text).c_str());
}

}  // namespace ui
