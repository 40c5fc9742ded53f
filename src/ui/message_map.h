// Message maps: each window class lists, in one table, which member handles which message or command.
//
//   class CMyDlg : public ui::CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDlg, ui::CDialog)
//     ON_MESSAGE(ui::kWmTimer, OnTimer)        // bool OnTimer(ui::Message&): true = handled
//     ON_BN_CLICKED(1001, OnClose)              // void OnClose()
//   END_MESSAGE_MAP()
//
// A message not in the class's table goes to the base class's table, then to default processing.
#pragma once

#include <cstdint>
#include <iterator>

#include "ui/messages.h"

namespace ui {

struct Message {
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::intptr_t result = 0;  // the answer of a handled message
};

template <class T>
struct MessageEntry {
  unsigned message;          // window message, or kWmCommand for commands
  unsigned code;             // notification code of a command
  unsigned id;               // command / control id; 0 with message entries
  bool (T::*onMessage)(Message&);
  void (T::*onCommand)();
};

template <class T>
bool DispatchEntries(T& self, const MessageEntry<T>* begin, const MessageEntry<T>* end,
                     Message& m) {
  for (const MessageEntry<T>* e = begin; e != end; ++e) {
    if (e->onCommand) {
      if (m.message == kWmCommand && LoWord(static_cast<unsigned long>(m.wParam)) == e->id &&
          HiWord(static_cast<unsigned long>(m.wParam)) == e->code) {
        (self.*(e->onCommand))();
        return true;
      }
    } else if (m.message == e->message && (self.*(e->onMessage))(m)) {
      return true;
    }
  }
  return false;
}

}  // namespace ui

#define DECLARE_MESSAGE_MAP() \
 protected:                   \
  bool OnWndMsg(ui::Message& m) override;

#define BEGIN_MESSAGE_MAP(Class, Base)                        \
  bool Class::OnWndMsg(ui::Message& m) {                      \
    using ThisClass = Class;                                  \
    using BaseClass = Base;                                   \
    static const ui::MessageEntry<ThisClass> entries[] = {

#define ON_MESSAGE(msg, handler) {msg, 0, 0, &ThisClass::handler, nullptr},
#define ON_COMMAND(id, handler) {ui::kWmCommand, ui::kBnClicked, id, nullptr, &ThisClass::handler},
#define ON_BN_CLICKED(id, handler) ON_COMMAND(id, handler)

#define END_MESSAGE_MAP()                                                           \
  };                                                                                \
  return ui::DispatchEntries<ThisClass>(*this, std::begin(entries), std::end(entries), m) || \
         BaseClass::OnWndMsg(m);                                                    \
  }
