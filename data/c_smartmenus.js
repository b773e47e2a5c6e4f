/*
 * Group menu: turns <ul id="Menu1" class="MM"> (nested lists of links) into a
 * right-to-left menu. The top level stays in its cell; every nested list opens
 * as a fly-out to the left of its item, on hover and on keyboard focus, and
 * closes again when the pointer or the focus leaves it. Every click loads a
 * new page, so nothing has to be remembered between pages.
 *
 * Settings come from c_config.js; c_imagesPath names the images folder,
 * relative to the folder of this script. The page allows no inline script, so
 * everything the page does runs from here.
 */
(function () {
  "use strict";

  // Known only while this file runs, not in the DOMContentLoaded handler.
  var scriptUrl = document.currentScript ? document.currentScript.src : document.baseURI;

  // The document's own methods, taken before the page's elements exist: an
  // element named like one ("getElementById", "head") would take its place
  // as a property of the document.
  var documentMethods = Document.prototype;
  var headOf = Object.getOwnPropertyDescriptor(documentMethods, "head").get;
  var rootOf = Object.getOwnPropertyDescriptor(documentMethods, "documentElement").get;
  function elementById(id) {
    return documentMethods.getElementById.call(document, id);
  }

  // The page has no context menu of its own: the window shows its own.
  document.addEventListener("contextmenu", function (e) {
    e.preventDefault();
  });

  function setting(name, fallback) {
    return typeof window[name] === "undefined" ? fallback : window[name];
  }

  function addStyle(colors, images, subWidth) {
    var css =
      "ul.MM, ul.MM ul { list-style: none; margin: 0; padding: 0; direction: rtl; }" +
      "ul.MM { width: 151px; font-family: tahoma; font-size: 12px; line-height: 18px; }" +
      "ul.MM li { position: relative; margin: 0; padding: 0; }" +
      "ul.MM a { display: block; padding: 3px 18px 3px 12px; color: " + colors.text + ";" +
      "  background: " + colors.item + " url('" + images + "bullet.gif') no-repeat right 6px center;" +
      "  border-bottom: 1px solid " + colors.rule + "; text-decoration: none; outline: none; }" +
      "ul.MM li.c-parent > a { background-image: url('" + images + "bullet.gif'), url('" + images +
      "arrow.gif'); background-position: right 6px center, left 4px center;" +
      "  background-repeat: no-repeat, no-repeat; }" +
      "ul.MM a:hover, ul.MM a:focus, ul.MM li.c-open > a { background-color: " + colors.itemHover +
      "; color: " + colors.textHover + "; }" +
      "ul.MM a:focus { box-shadow: inset 0 0 0 1px " + colors.border + "; }" +
      "ul.MM span.hidden { display: inline-block; width: 112px; white-space: nowrap;" +
      "  overflow: hidden; text-overflow: ellipsis; vertical-align: top; }" +
      "ul.MM ul { display: none; position: absolute; top: -1px; right: 100%; width: " +
      subWidth + "px; z-index: 10; background: " + colors.sub + "; border: 1px solid " +
      colors.border + "; box-shadow: -2px 3px 8px rgba(59, 31, 26, 0.25); }" +
      "ul.MM ul a { background-color: " + colors.sub + "; }" +
      "ul.MM ul span.hidden { width: " + (subWidth - 34) + "px; }" +
      "ul.MM li.c-open > ul { display: block; }" +
      /* A name cut short shows in full while its item is pointed at. */
      "ul.MM a:hover span.hidden, ul.MM a:focus span.hidden { white-space: normal; }";
    var style = documentMethods.createElement.call(document, "style");
    style.type = "text/css";
    style.appendChild(documentMethods.createTextNode.call(document, css));
    (headOf.call(document) || rootOf.call(document)).appendChild(style);
  }

  function childList(li) {
    for (var n = li.firstChild; n; n = n.nextSibling) {
      if (n.nodeType === 1 && n.tagName === "UL") return n;
    }
    return null;
  }

  function childLink(li) {
    for (var n = li.firstChild; n; n = n.nextSibling) {
      if (n.nodeType === 1 && n.tagName === "A") return n;
    }
    return null;
  }

  function itemsOf(ul) {
    var items = [];
    for (var n = ul.firstChild; n; n = n.nextSibling) {
      if (n.nodeType === 1 && n.tagName === "LI") items.push(n);
    }
    return items;
  }

  // Keeps an open fly-out inside the window: lifted when it would run off the
  // bottom.
  function fit(ul) {
    ul.style.top = "-1px";
    var box = ul.getBoundingClientRect();
    var room = window.innerHeight - 4;
    if (box.bottom > room) {
      var lift = Math.min(box.bottom - room, box.top);
      ul.style.top = (-1 - lift) + "px";
    }
  }

  function Menu(root, showDelay, hideDelay) {
    this.root = root;
    this.showDelay = showDelay;
    this.hideDelay = hideDelay;
    this.timer = null;
  }

  Menu.prototype.open = function (li) {
    // Close every open item that is not li or one of its ancestors.
    var keep = [];
    for (var n = li; n && n !== this.root; n = n.parentNode) {
      if (n.tagName === "LI") keep.push(n);
    }
    var open = this.root.querySelectorAll("li.c-open");
    for (var i = 0; i < open.length; i++) {
      if (keep.indexOf(open[i]) < 0) open[i].className = open[i].className.replace(/\s*c-open/g, "");
    }
    for (var k = keep.length - 1; k >= 0; k--) {
      var item = keep[k];
      var sub = childList(item);
      if (sub && !/\bc-open\b/.test(item.className)) {
        item.className += " c-open";
        fit(sub);
      }
    }
  };

  Menu.prototype.closeAll = function () {
    var open = this.root.querySelectorAll("li.c-open");
    for (var i = 0; i < open.length; i++) {
      open[i].className = open[i].className.replace(/\s*c-open/g, "");
    }
  };

  Menu.prototype.later = function (fn, delay) {
    if (this.timer) window.clearTimeout(this.timer);
    this.timer = window.setTimeout(fn, delay);
  };

  Menu.prototype.bind = function () {
    var self = this;
    var items = this.root.getElementsByTagName("li");
    for (var i = 0; i < items.length; i++) {
      if (childList(items[i])) items[i].className += " c-parent";
    }

    this.root.addEventListener("mouseover", function (e) {
      var li = e.target.closest ? e.target.closest("li") : null;
      if (!li || !self.root.contains(li)) return;
      self.later(function () { self.open(li); }, self.showDelay);
    });
    this.root.addEventListener("mouseleave", function () {
      self.later(function () { self.closeAll(); }, self.hideDelay);
    });

    // Keyboard: focus opens the path to the focused item; arrows move.
    this.root.addEventListener("focusin", function (e) {
      var li = e.target.closest ? e.target.closest("li") : null;
      if (li) {
        if (self.timer) window.clearTimeout(self.timer);
        self.open(li);
      }
    });
    this.root.addEventListener("focusout", function (e) {
      if (!e.relatedTarget || !self.root.contains(e.relatedTarget)) {
        self.later(function () { self.closeAll(); }, 0);
      }
    });
    this.root.addEventListener("keydown", function (e) {
      var li = e.target.closest ? e.target.closest("li") : null;
      if (!li) return;
      var siblings = itemsOf(li.parentNode);
      var at = siblings.indexOf(li);
      var target = null;
      switch (e.key) {
        case "ArrowDown": target = siblings[(at + 1) % siblings.length]; break;
        case "ArrowUp": target = siblings[(at + siblings.length - 1) % siblings.length]; break;
        case "ArrowLeft": {  // into the fly-out, which opens to the left
          var sub = childList(li);
          if (sub) target = itemsOf(sub)[0];
          break;
        }
        case "ArrowRight":
        case "Escape": {
          var parent = li.parentNode.parentNode;
          if (parent && parent.tagName === "LI" && self.root.contains(parent)) target = parent;
          else if (e.key === "Escape") { self.closeAll(); }
          break;
        }
        default: return;
      }
      e.preventDefault();
      if (target) {
        var link = childLink(target);
        if (link) link.focus();
      }
    });
  };

  // Each item shows its name; a hover hint would repeat it and cover the item
  // below.
  function dropHints(root) {
    var links = root.getElementsByTagName("a");
    for (var i = 0; i < links.length; i++) links[i].removeAttribute("title");
  }

  function start() {
    var root = elementById(setting("c_menuId", "Menu1"));
    if (!root || !/\bMM\b/.test(root.className) || root.getAttribute("data-c-ready")) return;
    dropHints(root);
    var images = new URL(setting("c_imagesPath", "images/"), scriptUrl).href;
    addStyle(setting("c_colors", {}), images, setting("c_subWidth", 200));
    var menu = new Menu(root, setting("c_showDelay", 120), setting("c_hideDelay", 450));
    menu.bind();
    // The window's Esc closes whatever is open, and what was about to open;
    // the reader's own script, in a world of its own, asks by this event.
    EventTarget.prototype.addEventListener.call(document, "zelvaran-close-menus", function () {
      if (menu.timer) window.clearTimeout(menu.timer);
      menu.closeAll();
    });
    root.setAttribute("data-c-ready", "1");
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
