// Menus and accelerator tables on Linux: the MENU and ACCELERATORS blocks of the resource script,
// menus shown as GTK popup menus.
#include "ui/menu.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/text.h"
#include "ui/dialog_template.h"

namespace ui {

namespace {

const std::string& Script() {
  static const std::string script = [] {
    std::vector<unsigned char> bytes;
    resources::LoadData(L"DIALOG", 0, bytes);
    return std::string(bytes.begin(), bytes.end());
  }();
  return script;
}

struct Choice {
  GWeakRef owner;
  int id;
};

void OnItemActivated(GtkMenuItem*, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  if (gpointer owner = g_weak_ref_get(&choice->owner)) {
    if (CWnd* wnd = CWnd::FromHandle(owner)) wnd->Post(kWmCommand, static_cast<unsigned>(choice->id), 0);
    g_object_unref(owner);
  }
}

GtkWidget* BuildMenu(const std::vector<MenuItemTemplate>& items, CWnd& owner) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItemTemplate& item : items) {
    GtkWidget* entry = gtk_menu_item_new_with_label(text::ToUtf8(item.text).c_str());
    if (!item.items.empty()) {
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), BuildMenu(item.items, owner));
    } else {
      auto* choice = new Choice{{}, item.id};
      g_weak_ref_init(&choice->owner, owner.GetSafeHwnd());
      g_signal_connect_data(entry, "activate", G_CALLBACK(&OnItemActivated), choice,
                            [](gpointer p, GClosure*) {
                              auto* c = static_cast<Choice*>(p);
                              g_weak_ref_clear(&c->owner);
                              delete c;
                            },
                            GConnectFlags(0));
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  gtk_widget_show_all(menu);
  return menu;
}

}  // namespace

// A loaded menu is its template; the popup is built when it is shown.
MenuHandle LoadMenu(unsigned id) {
  auto* top = new MenuItemTemplate;
  if (!ParseMenuTemplate(Script(), id, top->items)) {
    delete top;
    return nullptr;
  }
  return top;
}

MenuHandle GetSubMenu(MenuHandle menu, int position) {
  auto* item = static_cast<MenuItemTemplate*>(menu);
  if (!item || position < 0 || position >= static_cast<int>(item->items.size())) return nullptr;
  MenuItemTemplate& sub = item->items[static_cast<std::size_t>(position)];
  return sub.items.empty() ? nullptr : &sub;
}

// Blocks, as the system's popup menus do, until the popup closes.
void TrackPopupMenu(MenuHandle popup, unsigned, int x, int y, CWnd& owner) {
  auto* item = static_cast<MenuItemTemplate*>(popup);
  if (!item || !owner.GetSafeHwnd() || !gdk_display_get_default()) return;
  GtkWidget* menu = BuildMenu(item->items, owner);
  g_object_ref_sink(menu);
  bool open = true;
  g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer done) { *static_cast<bool*>(done) = false; }),
                   &open);
  // The menu hangs from a one-pixel rectangle at the point: below it, or above it where the
  // screen ends, as the system's menus do.
  GdkRectangle at{x, y, 1, 1};
  g_object_set(menu, "anchor-hints", GDK_ANCHOR_FLIP_Y | GDK_ANCHOR_SLIDE, nullptr);
  gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  while (open && gtk_widget_get_visible(menu)) gtk_main_iteration_do(TRUE);
  gtk_widget_destroy(menu);
  g_object_unref(menu);
}

void DestroyMenu(MenuHandle menu) { delete static_cast<MenuItemTemplate*>(menu); }

AcceleratorHandle LoadAccelerators(unsigned id) {
  auto* table = new std::vector<AcceleratorTemplate>;
  if (!ParseAcceleratorTemplate(Script(), id, *table)) {
    delete table;
    return nullptr;
  }
  return table;  // kept for the process's life, as the system keeps a loaded table
}

bool TranslateAccelerator(CWnd& window, AcceleratorHandle table, const QueuedMessage& msg) {
  if (!table || msg.message != kWmKeyDown) return false;
  GdkModifierType state{};
  gtk_get_current_event_state(&state);
  for (const AcceleratorTemplate& entry : *static_cast<std::vector<AcceleratorTemplate>*>(table)) {
    if (entry.key != msg.wParam || entry.control != ((state & GDK_CONTROL_MASK) != 0) ||
        entry.shift != ((state & GDK_SHIFT_MASK) != 0) || entry.alt != ((state & GDK_MOD1_MASK) != 0))
      continue;
    window.Send(kWmCommand, static_cast<std::uintptr_t>(MakeLParam(entry.command, 1)), 0);
    return true;
  }
  return false;
}

}  // namespace ui
