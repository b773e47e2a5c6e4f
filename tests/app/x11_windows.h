#pragma once

// What the window manager says of the program's windows under X: its lists
// of client windows and, by libwnck's rule (the task bars of GNOME Flashback,
// MATE and Xfce), which of them have a task-bar entry. Empty answers without
// X or without a window manager.

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>
#ifdef ZELVARAN_TEST_XCB
#include <xcb/xcb.h>
#endif

namespace zelvaran::window_test {

#ifdef ZELVARAN_TEST_XCB
inline xcb_connection_t* x11Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11) return nullptr;
  return x11->connection();
}

inline xcb_atom_t x11Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The 32-bit values of a window's property (atoms or windows).
inline std::vector<uint32_t> x11Values(xcb_connection_t* c, xcb_window_t window,
                                       const char* property) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, x11Atom(c, property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
      nullptr);
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

inline xcb_window_t x11Root(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}
#endif

// The root window's list of client windows (_NET_CLIENT_LIST, or in stacking
// order bottom first, _NET_CLIENT_LIST_STACKING).
inline std::vector<WId> clientWindows(bool stacking = false) {
  std::vector<WId> windows;
#ifdef ZELVARAN_TEST_XCB
  if (xcb_connection_t* c = x11Connection()) {
    for (uint32_t id :
         x11Values(c, x11Root(c), stacking ? "_NET_CLIENT_LIST_STACKING" : "_NET_CLIENT_LIST")) {
      windows.push_back(id);
    }
  }
#else
  (void)stacking;
#endif
  return windows;
}

// The client windows a libwnck task bar lists: none that skips the task
// bar; no desktop, dock, tool bar, menu, utility or splash window; no dialog
// transient for another window.
inline std::vector<WId> taskBarEntries() {
  std::vector<WId> entries;
#ifdef ZELVARAN_TEST_XCB
  xcb_connection_t* c = x11Connection();
  if (!c) return entries;
  const auto has = [](const std::vector<uint32_t>& values, xcb_atom_t atom) {
    return std::find(values.begin(), values.end(), atom) != values.end();
  };
  for (WId id : clientWindows()) {
    const auto window = static_cast<xcb_window_t>(id);
    if (has(x11Values(c, window, "_NET_WM_STATE"), x11Atom(c, "_NET_WM_STATE_SKIP_TASKBAR")))
      continue;
    const std::vector<uint32_t> types = x11Values(c, window, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t type = types.empty() ? xcb_atom_t{XCB_ATOM_NONE} : types.front();
    bool skipped = false;
    for (const char* kind : {"DESKTOP", "DOCK", "TOOLBAR", "MENU", "UTILITY", "SPLASH"}) {
      skipped |= type == x11Atom(c, (std::string("_NET_WM_WINDOW_TYPE_") + kind).c_str());
    }
    const std::vector<uint32_t> owner = x11Values(c, window, "WM_TRANSIENT_FOR");
    if (type == x11Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG") && !owner.empty() && owner[0] != 0 &&
        owner[0] != x11Root(c)) {
      skipped = true;
    }
    if (!skipped) entries.push_back(id);
  }
#endif
  return entries;
}

}  // namespace zelvaran::window_test
