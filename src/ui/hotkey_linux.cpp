// System-wide hotkeys on Linux: passive key grabs on the X root window, one for each state of
// the lock keys (Caps Lock, Num Lock, Scroll Lock), so that they fire whatever lights are on.
// Where KDE's kglobalaccel runs the hotkeys are bound there, else where the desktop portal offers
// global shortcuts they are bound there; a hotkey such a service bound leaves its X grab: the
// service's key reaches the window from any program, in a Wayland session as well.
#include "ui/hotkey.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "ui/hotkey_kglobalaccel_linux.h"
#include "ui/hotkey_portal_linux.h"
#include "ui/session_bus_linux.h"

namespace ui {

namespace {

struct Hotkey {
  GtkWidget* window;
  int id;
  unsigned modifiers, virtualKey;  // as registered, for kWmHotKey's lParam
  KeyCode keycode;
  unsigned state;                  // X modifier state without the lock keys
  std::vector<unsigned> grabbed;   // the states grabbed, lock variants included
  bool service = false;            // kglobalaccel or the desktop portal bound it
};

// Which service binds the hotkeys beyond X: kglobalaccel is asked first; the portal when it is absent.
enum class Route { kAsking, kKGlobalAccel, kPortal };

struct Services {
  Route route = Route::kAsking;
  std::map<int, std::pair<std::string, std::wstring>> descriptions;  // by hotkey id
  std::function<bool(const std::string&)> mayAsk;
  std::vector<std::function<void()>> whenSettled;
  bool settled = false;
};

Services& S() {
  static Services services;
  return services;
}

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

void Deliver(const Hotkey& h) {
  if (CWnd* wnd = CWnd::FromHandle(h.window))
    wnd->Post(kWmHotKey, static_cast<std::uintptr_t>(h.id),
              MakeLParam(static_cast<int>(h.modifiers), static_cast<int>(h.virtualKey)));
}

// A grabbed key pressed anywhere: the hotkey's message, queued for its window.
GdkFilterReturn OnRootEvent(GdkXEvent* native, GdkEvent*, gpointer) {
  auto* e = static_cast<XEvent*>(native);
  if (e->type != KeyPress) return GDK_FILTER_CONTINUE;
  const unsigned state = e->xkey.state & (ShiftMask | ControlMask | Mod1Mask);
  for (const Hotkey& h : Hotkeys()) {
    if (h.keycode != e->xkey.keycode || h.state != state) continue;
    if (h.grabbed.empty()) continue;  // a service's now
    Deliver(h);
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

void BindElsewhere();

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
  BindElsewhere();
}

// Each grab on its own, so that a refusal (another program holds the combination, with some
// lock state) is known; then none of this hotkey's grabs stays.
bool Grab(Hotkey& h) {
  Display* x = XDisplay();
  if (!x || !h.keycode) return false;
  GdkDisplay* display = gdk_display_get_default();
  for (unsigned lock : LockVariants(x)) {
    gdk_x11_display_error_trap_push(display);
    XGrabKey(x, h.keycode, h.state | lock, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync);
    if (gdk_x11_display_error_trap_pop(display) != 0) {
      Ungrab(h);
      h.grabbed.clear();
      return false;
    }
    h.grabbed.push_back(lock);
  }
  return true;
}

// A service's bindings replace the X grabs of the hotkeys it bound; a hotkey it no longer binds
// is grabbed again. The first answer settles the start.
void OnServiceBound(const std::set<std::string>& ids, const std::function<std::string(const Hotkey&)>& idOf) {
  for (Hotkey& h : Hotkeys()) {
    const bool bound = ids.count(idOf(h)) > 0;
    if (bound && !h.grabbed.empty()) {
      Ungrab(h);
      h.grabbed.clear();
    } else if (!bound && h.grabbed.empty()) {
      Grab(h);
    }
    h.service = bound;
  }
  Services& s = S();
  if (s.settled) return;
  s.settled = true;
  for (auto& settled : std::exchange(s.whenSettled, {})) g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer p) {
      std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(p));
      (*call)();
      return G_SOURCE_REMOVE;
    }, new std::function<void()>(std::move(settled)), nullptr);
}

std::string PortalId(const Hotkey& h) { return "hotkey-" + std::to_string(h.id); }

std::string ActionName(const Hotkey& h) {
  auto it = S().descriptions.find(h.id);
  return it == S().descriptions.end() ? PortalId(h) : it->second.first;
}

// The key as the GlobalShortcuts portal takes a preferred trigger: modifiers, then the key's X name.
std::string Trigger(const Hotkey& h) {
  std::string trigger;
  if (h.modifiers & 2) trigger += "CTRL+";
  if (h.modifiers & 1) trigger += "ALT+";
  if (h.modifiers & 4) trigger += "SHIFT+";
  const char* name = XKeysymToString(KeySymOf(h.virtualKey));
  return trigger + (name ? name : "");
}

std::string Description(const Hotkey& h) {
  auto it = S().descriptions.find(h.id);
  if (it != S().descriptions.end()) return text::ToUtf8(it->second.second) + " (" + Trigger(h) + ")";
  const char* title = GTK_IS_WINDOW(h.window) ? gtk_window_get_title(GTK_WINDOW(h.window)) : nullptr;
  return (title && *title ? std::string(title) + " " : std::string()) + Trigger(h);
}

void OnPortalActivated(const std::string& id) {
  for (const Hotkey& h : Hotkeys())
    if (PortalId(h) == id && h.service) return Deliver(h);
}

void OnKGlobalAccelPressed(const std::string& action) {
  for (const Hotkey& h : Hotkeys())
    if (ActionName(h) == action && h.service) return Deliver(h);
}

// The portal is asked for all hotkeys at once, after the changes of this turn of the main loop.
void BindAtPortal() {
  std::vector<portal::Shortcut> shortcuts;
  for (const Hotkey& h : Hotkeys()) {
    portal::Shortcut s;
    s.id = PortalId(h);
    s.trigger = Trigger(h);
    s.description = Description(h);
    GdkWindow* native = gtk_widget_get_window(h.window);
    if (native && GDK_IS_X11_WINDOW(native)) {
      char parent[32];
      g_snprintf(parent, sizeof parent, "x11:%lx", static_cast<unsigned long>(GDK_WINDOW_XID(native)));
      s.parentWindow = parent;
    }
    shortcuts.push_back(s);
  }
  portal::Bind(std::move(shortcuts),
               {&OnPortalActivated, [](const std::set<std::string>& ids) { OnServiceBound(ids, &PortalId); },
                S().mayAsk});
}

// kglobalaccel has the hotkeys under the program's component; while it answers, the X grabs are let
// go so that its own grabs of the same keys can take hold.
void OnKGlobalAccelThere(bool present) {
  Services& s = S();
  if (present) {
    s.route = Route::kKGlobalAccel;
    for (Hotkey& h : Hotkeys()) {
      Ungrab(h);
      h.grabbed.clear();
    }
    return;
  }
  const bool had = s.route == Route::kKGlobalAccel;
  s.route = Route::kPortal;
  if (had) OnServiceBound({}, &ActionName);
  BindAtPortal();
}

void BindAtKGlobalAccel() {
  std::vector<kglobalaccel::Action> actions;
  std::string component = "vorlund", friendly;
  for (const Hotkey& h : Hotkeys()) {
    if (friendly.empty() && GTK_IS_WINDOW(h.window) && gtk_window_get_title(GTK_WINDOW(h.window)))
      friendly = gtk_window_get_title(GTK_WINDOW(h.window));
    const int key = kglobalaccel::QtKey(h.modifiers, h.virtualKey);
    if (key) actions.push_back({ActionName(h), Description(h), key});
  }
  kglobalaccel::Bind(component, friendly.empty() ? component : friendly, std::move(actions),
                     {&OnKGlobalAccelThere, &OnKGlobalAccelPressed,
                      [](const std::set<std::string>& names) { OnServiceBound(names, &ActionName); }});
}

void BindElsewhere() {
  if (S().route == Route::kPortal) BindAtPortal(); else BindAtKGlobalAccel();
}

}  // namespace

bool RegisterHotKey(CWnd& wnd, int id, unsigned modifiers, unsigned virtualKey) {
  Display* x = XDisplay();
  auto* window = static_cast<GtkWidget*>(wnd.GetSafeHwnd());
  if (!window || (!x && !SessionBusExists())) return false;
  for (const Hotkey& h : Hotkeys())
    if (h.window == window && h.id == id) return false;  // the id is taken, as on Windows
  const KeySym sym = KeySymOf(virtualKey);
  if (sym == NoSymbol) return false;
  const KeyCode keycode = x ? XKeysymToKeycode(x, sym) : 0;
  if (x && !keycode) return false;
  Hotkey h{window, id, modifiers, virtualKey, keycode, XState(modifiers), {}};
  for (const Hotkey& other : Hotkeys())
    if (other.virtualKey == virtualKey && other.modifiers == modifiers) return false;  // held by this program
  // Without an X display only the portal can bind it; its answer comes later.
  if (x && !Grab(h)) return false;

  static bool filtering = false;
  if (x && !filtering) {
    gdk_window_add_filter(gdk_get_default_root_window(), &OnRootEvent, nullptr);
    filtering = true;
  }
  if (!g_object_get_data(G_OBJECT(window), "vorlund.hotkeys")) {
    g_object_set_data(G_OBJECT(window), "vorlund.hotkeys", GINT_TO_POINTER(1));
    g_signal_connect(window, "destroy", G_CALLBACK(&OnWindowDestroyed), nullptr);
  }
  // A service that already binds the hotkeys takes this one as well.
  if (S().route == Route::kKGlobalAccel) {
    Ungrab(h);
    h.grabbed.clear();
  }
  Hotkeys().push_back(h);
  BindElsewhere();
  return true;
}

bool UnregisterHotKey(CWnd& wnd, int id) {
  auto& all = Hotkeys();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->window != wnd.GetSafeHwnd() || it->id != id) continue;
    Ungrab(*it);
    all.erase(it);
    BindElsewhere();
    return true;
  }
  return false;
}

// A Wayland session tells its clients by these; under Xwayland the X server is one of them. The
// services' keys reach the window in any session, once they bound every hotkey.
bool HotKeysReachEveryProgram() {
  const char* session = g_getenv("XDG_SESSION_TYPE");
  const char* compositor = g_getenv("WAYLAND_DISPLAY");
  const bool wayland = g_strcmp0(session, "wayland") == 0 || (compositor && *compositor);
  if (XDisplay() && !wayland) return true;
  const auto& all = Hotkeys();
  return !all.empty() && std::all_of(all.begin(), all.end(), [](const Hotkey& h) { return h.service; });
}

void DescribeHotKey(int id, const std::string& name, const std::wstring& description) {
  S().descriptions[id] = {name, description};
}

void AskDesktopOnce(std::function<bool(const std::string&)> mayAsk) { S().mayAsk = std::move(mayAsk); }

void WhenHotKeysSettled(std::function<void()> settled) {
  if (!settled) return;
  if (S().settled) settled(); else S().whenSettled.push_back(std::move(settled));
}

}  // namespace ui
