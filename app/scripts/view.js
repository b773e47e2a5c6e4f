// The reader's hand in its pages. Runs in a world of its own, apart from the
// page's scripts, at the creation of every document of the view. It touches
// the document only through methods of the DOM's prototypes taken here, when
// nothing of the page exists yet: an element named "body", "forms" or
// "querySelector" in a page replaces the document's property of that name,
// never these.
//
// The view sends a batch of steps, as JSON, to zelvaranView.apply; each step
// answers "found", "notfound", "nodoc" or "nobody" (why there is nothing to
// change), or a value of its own.
"use strict";

var zelvaranView = (function () {
  function getter(prototype, name) {
    return Object.getOwnPropertyDescriptor(prototype, name).get;
  }
  function setter(prototype, name) {
    return Object.getOwnPropertyDescriptor(prototype, name).set;
  }
  // method called on self with the arguments after these two.
  function call(method, self) {
    return Reflect.apply(method, self, Array.prototype.slice.call(arguments, 2));
  }

  var doc = document;
  var documentElementOf = getter(Document.prototype, "documentElement");
  var bodyOf = getter(Document.prototype, "body");
  var activeElementOf = getter(Document.prototype, "activeElement");
  var adoptedSheetsOf = getter(Document.prototype, "adoptedStyleSheets");
  var setAdoptedSheets = setter(Document.prototype, "adoptedStyleSheets");
  var createElement = Document.prototype.createElement;
  var innerHtmlOf = getter(Element.prototype, "innerHTML");
  var setInnerHtml = setter(Element.prototype, "innerHTML");
  var querySelector = Element.prototype.querySelector;
  var closest = Element.prototype.closest;
  var getBoundingClientRect = Element.prototype.getBoundingClientRect;
  var getAttribute = Element.prototype.getAttribute;
  var removeElement = Element.prototype.remove;
  var scrollIntoView = Element.prototype.scrollIntoView;
  var setClassName = setter(Element.prototype, "className");
  var insertBefore = Node.prototype.insertBefore;
  var firstChildOf = getter(Node.prototype, "firstChild");
  var parentElementOf = getter(Node.prototype, "parentElement");
  var blur = HTMLElement.prototype.blur;
  var styleOf = getter(HTMLElement.prototype, "style");
  var elementFromPoint = Document.prototype.elementFromPoint;
  var dispatchEvent = EventTarget.prototype.dispatchEvent;
  var replaceState = History.prototype.replaceState;
  var stateOf = getter(History.prototype, "state");
  var escapeCss = CSS.escape;
  var history = window.history;

  // What each cell held when the document loaded, kept before its first
  // change; a new document starts without.
  var loaded = Object.create(null);
  var readingSheet = null;

  function addSheet(sheet) {
    call(setAdoptedSheets, doc, call(adoptedSheetsOf, doc).concat([sheet]));
  }

  // Mends the pages' look without touching their text. The scroll bar is
  // always there, so that the page does not shift sideways when one page is
  // longer than the window and the next is not. A footnote cell with nothing
  // in it draws no rule, which under the title of a group without prayers
  // showed as a stray dot. The prayer a search result or a bookmark opens the
  // group at stands out.
  (function () {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync("html { overflow-y: scroll; }" +
        " td.feuilleton:empty { border-top-style: none !important; }" +
        " tr#hit > td { background-color: #fff3c4; }");
    addSheet(sheet);
  })();

  function missing() {
    if (!call(documentElementOf, doc)) return "nodoc";
    return call(bodyOf, doc) ? "" : "nobody";
  }

  // The first element inside the body whose id matches ignoring case, the
  // way the reader's pages expect; or why there is none.
  function find(id) {
    var why = missing();
    if (why) return why;
    var selector = "[id=\"" + escapeCss(id) + "\" i]";
    return call(querySelector, call(bodyOf, doc), selector) || "notfound";
  }

  // A list longer than a page shows its page links above the list too, so
  // that they are at hand on a long page; the page file stays as written.
  function mirrorPager() {
    var content = find("page_content");
    var pager = find("google");
    if (typeof content === "string" || typeof pager === "string") return;
    var copy = call(querySelector, content, ".zelvaran-pager-copy");
    if (!call(querySelector, pager, "a")) {
      if (copy) call(removeElement, copy);
      return;
    }
    if (!copy) {
      copy = call(createElement, doc, "div");
      call(setClassName, copy, "zelvaran-pager-copy");
      call(styleOf, copy).textAlign = "center";
      call(insertBefore, content, copy, call(firstChildOf, content));
    }
    call(setInnerHtml, copy, call(innerHtmlOf, pager));
  }

  function setHtml(step) {
    var element = find(step.id);
    if (typeof element === "string") return element;
    var key = step.id.toLowerCase();
    if (!(key in loaded)) loaded[key] = call(innerHtmlOf, element);
    call(setInnerHtml, element, step.html);
    if (key === "google" || key === "page_content") mirrorPager();
    return "found";
  }

  function scrollTopLeft() {
    var why = missing();
    if (why) return why;
    window.scrollTo(0, 0);
    return "found";
  }

  function scrollToElement(step) {
    var element = find(step.id);
    if (typeof element !== "string") call(scrollIntoView, element, {block: "center"});
    return "found";
  }

  function scrollToY(step) {
    window.scrollTo(0, step.y);
    return "found";
  }

  // The page's menu script closes its open menus when told.
  function closeMenus() {
    call(dispatchEvent, doc, new CustomEvent("zelvaran-close-menus"));
    return "found";
  }

  // The document as a new load of it would show it; the cells the same
  // batch fills anew (step.keep) are left to it rather than filled twice.
  function restore(step) {
    for (var key in loaded) {
      if (step.keep.indexOf(key) >= 0) continue;
      var element = find(key);
      if (typeof element !== "string") call(setInnerHtml, element, loaded[key]);
    }
    var active = call(activeElementOf, doc);
    if (active && active !== call(bodyOf, doc) && active instanceof HTMLElement) {
      call(blur, active);
    }
    var selection = window.getSelection();
    if (selection) selection.removeAllRanges();
    closeMenus();
    return scrollTopLeft();
  }

  // Gives the document the address a load of the page file with these
  // parameters would have given it, and answers with it ("" when the engine
  // refuses).
  function takeAddress(step) {
    try {
      call(replaceState, history, call(stateOf, history), "", step.address);
    } catch (e) {
      return "";
    }
    return location.href;  // unforgeable, like location itself
  }

  // The reading style sheet, made the first time, laid over the page's own
  // sheets so that its rules win over theirs.
  function readingStyle(step) {
    if (!readingSheet) {
      readingSheet = new CSSStyleSheet();
      addSheet(readingSheet);
    }
    readingSheet.replaceSync(step.css);
    return "found";
  }

  // The prayer whose row lies at a point of the page (CSS pixels), 0 for
  // none. The row is the reader's own: the outermost row with a prayer's
  // mark, so that no row inside a prayer's text can stand for another one.
  function prayerRowAt(x, y) {
    var element = call(elementFromPoint, doc, x, y);
    var row = null;
    for (var at = element; at; at = call(parentElementOf, row)) {
      var found = call(closest, at, "#page_content tr[data-prayer]");
      if (!found) break;
      row = found;
    }
    return row ? parseInt(call(getAttribute, row, "data-prayer"), 10) || 0 : 0;
  }

  function prayerAt(step) {
    return prayerRowAt(step.x, step.y);
  }

  // Where a menu asked for by key opens: the middle of the focused element
  // where it is in sight, else the middle of the window; and the prayer
  // whose row lies there. [x, y, prayer id], in CSS pixels.
  function keyMenuPlace() {
    var width = window.innerWidth;
    var height = window.innerHeight;
    var x = width / 2;
    var y = height / 2;
    var focused = call(activeElementOf, doc);
    if (focused && focused !== call(bodyOf, doc) && focused !== call(documentElementOf, doc)) {
      var box = call(getBoundingClientRect, focused);
      var middleX = box.left + box.width / 2;
      var middleY = box.top + box.height / 2;
      if (middleX >= 0 && middleX < width && middleY >= 0 && middleY < height) {
        x = middleX;
        y = middleY;
      }
    }
    return [x, y, prayerRowAt(x, y)];
  }

  var steps = {
    setHtml: setHtml,
    scrollTopLeft: scrollTopLeft,
    scrollToElement: scrollToElement,
    scrollToY: scrollToY,
    restore: restore,
    closeMenus: closeMenus,
    takeAddress: takeAddress,
    readingStyle: readingStyle,
    prayerAt: prayerAt,
    keyMenuPlace: keyMenuPlace,
  };

  return Object.freeze({
    apply: function (batch) {
      var answers = [];
      for (var i = 0; i < batch.length; ++i) {
        var step = steps[batch[i].step];
        answers.push(step ? step(batch[i]) : "unknown");
      }
      return answers;
    },
  });
})();
