#pragma once

#include <QByteArray>

namespace zelvaran {

// Switches the browser engine always starts with, whatever else it is given:
// no host name is resolved at all (the reader needs none: pages are served by
// the program, web links open in the desktop's browser), so that no markup
// can make a DNS look-up that tells anyone the reader was opened; and WebRTC
// sends no UDP, so no frame of a page, not even one the page's guard script
// never reached, can send a STUN packet.
inline constexpr const char* kContainmentSwitches[] = {
    "--host-resolver-rules=\"MAP * ~NOTFOUND\"",
    "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
};

// The engine's switch list (as QTWEBENGINE_CHROMIUM_FLAGS holds it) with the
// containment switches after it: later switches win over earlier ones of the
// same name. Switches already at its end are not added twice.
QByteArray withContainmentSwitches(const QByteArray& switches);

// Sets QTWEBENGINE_CHROMIUM_FLAGS so. Before any thread starts: it changes
// the environment.
void requireContainmentSwitches();

}  // namespace zelvaran
