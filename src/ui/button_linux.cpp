// The push button on Linux: reflected paint requests carry a DrawItemInfo already.
#include "ui/button.h"

namespace ui {

bool CButton::OnWndMsg(Message& m) {
  if (m.message != kWmReflectDrawItem) return false;
  DrawItem(*reinterpret_cast<const DrawItemInfo*>(m.lParam));
  m.result = 1;
  return true;
}

}  // namespace ui
