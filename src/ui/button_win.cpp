// The push button on Windows: the system button, with owner-draw requests turned into DrawItem.
#include "ui/button.h"

#include <windows.h>

namespace ui {

bool CButton::OnWndMsg(Message& m) {
  if (m.message != kWmReflectDrawItem) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
  DrawItemInfo info{item->hwndItem, item->hDC, item->itemState,
                    CRect{item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom}};
  DrawItem(info);
  m.result = 1;
  return true;
}

}  // namespace ui
