// System-wide hotkeys on Linux: passive key grabs on the X root window, one for each state of
// the lock keys (Caps Lock, Num Lock, Scroll Lock), so that they fire whatever lights are on.
#include "ui/hotkey.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <map>
#include <vector>

namespace ui {

namespace {

struct Hotkey {
  GtkWidget* window;
  int id;
  unsigned modifiers, virtualKey;  // as registered, for kWmHotKey's lParam
  KeyCode keycode;
  unsigned state;                  // X modifier state without the lock keys
  std::vector<unsigned> grabbed;   // the states grabbed, lock variants included
};

std::vector<Hotkey>& Hotkeys() {
  static std::vector<Hotkey> hotkeys;
  return hotkeys;
}

// The virtual keys a hotkey text can name, as X key symbols.
KeySym KeySymOf(unsigned vk) {
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= 96 && vk <= 105) return XK_KP_0 + (vk - 96);
  if (vk >= 112 && vk <= 135) return XK_F1 + (vk - 112);
  static const std::map<unsigned, KeySym> keys = {
      {16, XK_Shift_L},  {17, XK_Control_L}, {18, XK_Alt_L},      {32, XK_space},       {33, XK_Prior},
      {34, XK_Next},     {35, XK_End},       {36, XK_Home},       {37, XK_Left},        {38, XK_Up},
      {39, XK_Right},    {40, XK_Down},      {45, XK_Insert},     {46, XK_Delete},      {106, XK_KP_Multiply},
      {107, XK_KP_Add},  {109, XK_KP_Subtract}, {110, XK_KP_Decimal}, {111, XK_KP_Divide}, {186, XK_semicolon},
      {187, XK_equal},   {188, XK_comma},    {189, XK_minus},     {190, XK_period},     {191, XK_slash},
      {192, XK_grave},   {219, XK_bracketleft}, {220, XK_backslash}, {221, XK_bracketright}, {222, XK_apostrophe}};
  auto it = keys.find(vk);
  return it == keys.end() ? NoSymbol : it->second;
}

// The modifier bit a lock key sets in the key state, or 0 when it sets none.
unsigned ModifierOfKey(Display* x, KeySym lock) {
  KeyCode code = XKeysymToKeycode(x, lock);
  if (!code) return 0;
  unsigned mask = 0;
  XModifierKeymap* map = XGetModifierMapping(x);
  for (int m = 0; m < 8 && !mask; ++m)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[m * map->max_keypermod + k] == code) mask = 1u << m;
  XFreeModifiermap(map);
  return mask;
}

std::vector<unsigned> LockVariants(Display* x) {
  std::vector<unsigned> variants{0};
  for (unsigned lock : {unsigned(LockMask), ModifierOfKey(x, XK_Num_Lock), ModifierOfKey(x, XK_Scroll_Lock)}) {
    if (!lock) continue;
    for (std::size_t i = 0, n = variants.size(); i < n; ++i) variants.push_back(variants[i] | lock);
  }
  return variants;
}

unsigned XState(unsigned modifiers) {
  return ((modifiers & 1) ? Mod1Mask : 0) | ((modifiers & 2) ? ControlMask : 0) | ((modifiers & 4) ? ShiftMask : 0);
}

Display* XDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

void Ungrab(const Hotkey& h) {
  Display* x = XDisplay();
  if (!x) return;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  for (unsigned lock : h.grabbed) XUngrabKey(x, h.keycode, h.state | lock, DefaultRootWindow(x));
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

// A grabbed key pressed anywhere: the hotkey's message, queued for its window.
GdkFilterReturn OnRootEvent(GdkXEvent* native, GdkEvent*, gpointer) {
  auto* e = static_cast<XEvent*>(native);
  if (e->type != KeyPress) return GDK_FILTER_CONTINUE;
  const unsigned state = e->xkey.state & (ShiftMask | ControlMask | Mod1Mask);
  for (const Hotkey& h : Hotkeys()) {
    if (h.keycode != e->xkey.keycode || h.state != state) continue;
    if (CWnd* wnd = CWnd::FromHandle(h.window))
      wnd->Post(kWmHotKey, static_cast<std::uintptr_t>(h.id),
                MakeLParam(static_cast<int>(h.modifiers), static_cast<int>(h.virtualKey)));
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

// A window's hotkeys go with it.
void OnWindowDestroyed(GtkWidget* window, gpointer) {
  auto& all = Hotkeys();
  for (auto it = all.begin(); it != all.end();) {
    if (it->window == window) {
      Ungrab(*it);
      it = all.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

bool RegisterHotKey(CWnd& wnd, int id, unsigned modifiers, unsigned virtualKey) {
  Display* x = XDisplay();
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!x || !window) return false;
  for (const Hotkey& h : Hotkeys())
    if (h.window == window && h.id == id) return false;  // the id is taken, as on Windows
  const KeySym sym = KeySymOf(virtualKey);
  const KeyCode keycode = sym == NoSymbol ? 0 : XKeysymToKeycode(x, sym);
  if (!keycode) return false;
  Hotkey h{window, id, modifiers, virtualKey, keycode, XState(modifiers), {}};
  for (const Hotkey& other : Hotkeys())
    if (other.keycode == keycode && other.state == h.state) return false;  // held by this program

  // Each grab on its own, so that a refusal (another program holds the combination, with some
  // lock state) is known; then none of this hotkey's grabs stays.
  GdkDisplay* display = gdk_display_get_default();
  bool refused = false;
  for (unsigned lock : LockVariants(x)) {
    gdk_x11_display_error_trap_push(display);
    XGrabKey(x, keycode, h.state | lock, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync);
    if (gdk_x11_display_error_trap_pop(display) != 0) {
      refused = true;
      break;
    }
    h.grabbed.push_back(lock);
  }
  if (refused) {
    Ungrab(h);
    return false;
  }

  static bool filtering = false;
  if (!filtering) {
    gdk_window_add_filter(gdk_get_default_root_window(), &OnRootEvent, nullptr);
    filtering = true;
  }
  if (!g_object_get_data(G_OBJECT(window), "vorlund.hotkeys")) {
    g_object_set_data(G_OBJECT(window), "vorlund.hotkeys", GINT_TO_POINTER(1));
    g_signal_connect(window, "destroy", G_CALLBACK(&OnWindowDestroyed), nullptr);
  }
  Hotkeys().push_back(h);
  return true;
}

bool UnregisterHotKey(CWnd& wnd, int id) {
  auto& all = Hotkeys();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->window != wnd.GetSafeHwnd() || it->id != id) continue;
    Ungrab(*it);
    all.erase(it);
    return true;
  }
  return false;
}

// A Wayland session tells its clients by these; under Xwayland the X server is one of them.
bool HotKeysReachEveryProgram() {
  const char* session = g_getenv("XDG_SESSION_TYPE");
  const char* compositor = g_getenv("WAYLAND_DISPLAY");
  const bool wayland = g_strcmp0(session, "wayland") == 0 || (compositor && *compositor);
  return XDisplay() && !wayland;
}

}  // namespace ui
