#include "app/task_bar.h"

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>

#ifdef ZELVARAN_XCB
#include <xcb/xcb.h>
#endif

namespace zelvaran {

#ifdef ZELVARAN_XCB
namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

void keepOffTaskBar(QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE");
  const std::array<xcb_atom_t, 2> skips = {atomNamed(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                           atomNamed(c, "_NET_WM_STATE_SKIP_PAGER")};
  // On the window, for a window manager that reads it when the window maps
  // (Qt keeps what it finds there)...
  xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, skips.size(),
                      skips.data());
  // ...and asked of the window manager for a window already mapped.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = state;
  message.data.data32[0] = 1;  // add
  message.data.data32[1] = skips[0];
  message.data.data32[2] = skips[1];
  message.data.data32[3] = 1;  // from an application
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
}
#else
void keepOffTaskBar(QWidget&) {}
#endif

}  // namespace zelvaran
