// Runs in every page and frame, in the page's own world, before anything of
// the page. Peer connections (WebRTC) would reach any address, and ask for
// names, whatever the page's policy says: their constructors go, and so do
// the media devices. No form is sent anywhere, whatever its target (a
// policy's form-action does not cover a form that opens a new window). Made
// unchangeable, so that nothing later in the page can bring them back.
(function () {
  "use strict";
  var gone = {value: undefined, writable: false, configurable: false};
  Object.getOwnPropertyNames(window).forEach(function (name) {
    if (/^(webkit)?RTC|^MediaStream|^MediaDevices$/.test(name)) {
      try {
        Object.defineProperty(window, name, gone);
      } catch (e) {
        // Already unchangeable: nothing of the page can reach it either.
      }
    }
  });
  ["mediaDevices", "getUserMedia", "webkitGetUserMedia"].forEach(function (name) {
    try {
      Object.defineProperty(Navigator.prototype, name, gone);
    } catch (e) {
      // As above.
    }
    try {
      Object.defineProperty(navigator, name, gone);
    } catch (e) {
      // As above.
    }
  });
  window.addEventListener("submit", function (event) {
    event.preventDefault();
    event.stopImmediatePropagation();
  }, true);
})();
