#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace zelvaran {

// What a person can ask of the main window by key, mouse or the page's
// right-click menu.
enum class ReaderAction {
  GoBack,
  GoForward,
  FocusSearch,
  ClosePageMenus,
  ToggleFullScreen,
  ZoomIn,
  ZoomOut,
  ResetZoom,
  LargerText,
  SmallerText,
  Copy,
  Print,
  SaveAsPdf,
  BookmarkPage,
  ShowBookmarks,
  BookmarkPrayer,
  CopyPrayer,
  CloseWindow,
};

// Pointer input that takes an action as its keys do.
enum class PointerGesture { BackButton, ForwardButton, CtrlWheelUp, CtrlWheelDown };

// One row of the table of actions.
struct ReaderActionEntry {
  ReaderAction action;
  const char* objectName;  // the QAction's, as the tests find it
  QString text;            // the page menu's text
  QList<QKeySequence> keys;
  QList<PointerGesture> gestures;
  // The page menu's section the action shows in, in the table's order with
  // a separator between sections; 0: not in the menu.
  int pageMenuSection = 0;
  // Offered first in the menu of a right-click on a prayer's row.
  bool onPrayerRow = false;
};

// Every action of the main window, once, with all its keys: the one place
// that says which key does what. Made on each call, since the standard keys
// are known only once the application object is there.
std::vector<ReaderActionEntry> readerActionTable();

// The action a gesture stands for, if any.
std::optional<ReaderAction> actionForGesture(PointerGesture gesture);

// The action whose keys hold this very combination, Shift and all, if any.
// Qt also tries a key with Shift as the character it types (Ctrl+Shift+= as
// Ctrl++, the zoom's key), which would make the prayer text's keys
// ambiguous; the window takes the exact ones first.
std::optional<ReaderAction> actionForExactKey(QKeyCombination key);

// The table's actions made on a window: each a QAction of the window with
// the row's object name, text and keys (active while the window is), which
// hands its action to perform() when triggered.
class ReaderActions {
 public:
  ReaderActions(QWidget& window, std::function<void(ReaderAction)> perform);

  QAction* operator[](ReaderAction action) const { return actions_.at(action); }
  void trigger(ReaderAction action) const;
  // The page's right-click menu, a child of parent: the table's menu entries,
  // each showing its keys.
  QMenu* makePageMenu(QWidget* parent) const;
  // The menu of a right-click on a prayer's row: the entries for the prayer,
  // then the page menu's.
  QMenu* makePrayerMenu(QWidget* parent) const;

 private:
  void addPageEntries(QMenu& menu) const;

  std::map<ReaderAction, QAction*> actions_;  // children of the window
};

}  // namespace zelvaran
