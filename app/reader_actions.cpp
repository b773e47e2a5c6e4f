/*
 * Turns one table of rows into the window's QActions and looks actions up in it by gesture or key.
 * The constructor makes a QAction for each row and files it in actions_; trigger() and both menus
 * take those same objects, so a shortcut, a menu entry and a direct call all end in the one
 * perform callback. The menus walk the table again instead of actions_, because the map is sorted
 * by enum value and holds neither sections nor prayer flags.
 */
#include "app/reader_actions.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "app/app_logging.h"
#include "app/error_box.h"

namespace zelvaran {
namespace {

// An entry that opens a dialog says so.
QString withEllipsis(ProgramText text) { return uiText(text) + QChar(0x2026); }

}  // namespace

// Row order matters: the menus follow it, and rows of one page menu section must stand together,
// since addPageEntries() compares a row only with the section before it. An action needs exactly
// one row: a second would replace the first in actions_ while both QActions stayed on the window.
std::vector<ReaderActionEntry> readerActionTable() {
  using G = PointerGesture;
  return {
      // Backspace reaches the window only outside the search box: a line
      // edit claims it for its text (a shortcut override).
      {ReaderAction::GoBack,
       "backAction",
       QStringLiteral("Back"),
       {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)},
       {G::BackButton}},
      {ReaderAction::GoForward,
       "forwardAction",
       QStringLiteral("Forward"),
       {QKeySequence(Qt::ALT | Qt::Key_Right)},
       {G::ForwardButton}},
      {ReaderAction::FocusSearch, "findAction", QStringLiteral("Find"), {QKeySequence::Find}, {}},
      {ReaderAction::ClosePageMenus,
       "closeMenusAction",
       QStringLiteral("Close Menus"),
       {QKeySequence(Qt::Key_Escape)},
       {}},
      {ReaderAction::ToggleFullScreen,
       "fullScreenAction",
       QStringLiteral("Full Screen"),
       {QKeySequence(Qt::Key_F11)},
       {}},
      {ReaderAction::ZoomIn,
       "zoomInAction",
       QStringLiteral("Zoom In"),
       {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
       {G::CtrlWheelUp}},
      {ReaderAction::ZoomOut,
       "zoomOutAction",
       QStringLiteral("Zoom Out"),
       {QKeySequence::ZoomOut},
       {G::CtrlWheelDown}},
      {ReaderAction::ResetZoom,
       "resetZoomAction",
       QStringLiteral("Actual Size"),
       {QKeySequence(Qt::CTRL | Qt::Key_0)},
       {}},
      {ReaderAction::Copy, "copyAction", uiText(ProgramText::Copy), {}, {}, 1},
      {ReaderAction::Print,
       "printAction",
       withEllipsis(ProgramText::Print),
       {QKeySequence::Print},
       {},
       2},
      {ReaderAction::SaveAsPdf, "pdfAction", withEllipsis(ProgramText::SaveAsPdf), {}, {}, 2},
      // The prayer texts alone, apart from the zoom: Shift with the zoom's keys.
      {ReaderAction::LargerText,
       "largerTextAction",
       uiText(ProgramText::LargerPrayerText),
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
       {},
       3},
      {ReaderAction::SmallerText,
       "smallerTextAction",
       uiText(ProgramText::SmallerPrayerText),
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Underscore)},
       {},
       3},
      {ReaderAction::BookmarkPage,
       "bookmarkPageAction",
       uiText(ProgramText::BookmarkThisPage),
       {QKeySequence(Qt::CTRL | Qt::Key_D)},
       {}},
      {ReaderAction::ShowBookmarks,
       "showBookmarksAction",
       uiText(ProgramText::Bookmarks),
       {QKeySequence(Qt::CTRL | Qt::Key_B)},
       {}},
      {ReaderAction::BookmarkPrayer,
       "bookmarkPrayerAction",
       uiText(ProgramText::BookmarkThisPrayer),
       {},
       {},
       0,
       true},
      {ReaderAction::CopyPrayer,
       "copyPrayerAction",
       uiText(ProgramText::CopyPrayer),
       {},
       {},
       0,
       true},
      // Alt+F4 is the window manager's; without one it reaches the window.
      {ReaderAction::CloseWindow,
       "closeWindowAction",
       QStringLiteral("Close"),
       {QKeySequence(Qt::ALT | Qt::Key_F4)},
       {}},
  };
}

// The first row holding the gesture wins, so a gesture belongs in one row only.
std::optional<ReaderAction> actionForGesture(PointerGesture gesture) {
  for (const ReaderActionEntry& entry : readerActionTable()) {
    if (entry.gestures.contains(gesture)) return entry.action;
  }
  return std::nullopt;
}

std::optional<ReaderAction> actionForExactKey(QKeyCombination key) {
  // A sequence of this single combination, compared for equality: Ctrl+Shift+= passes over the
  // zoom's Ctrl+= and matches the larger text's row.
  const QKeySequence pressed(key);
  for (const ReaderActionEntry& entry : readerActionTable()) {
    if (entry.keys.contains(pressed)) return entry.action;
  }
  return std::nullopt;
}

// Each connection keeps its own copy of perform, so whatever it refers to must live as long as the
// window.
ReaderActions::ReaderActions(QWidget& window, std::function<void(ReaderAction)> perform) {
  for (const ReaderActionEntry& entry : readerActionTable()) {
    auto* action = new QAction(entry.text, &window);
    action->setObjectName(QLatin1String(entry.objectName));
    action->setShortcuts(entry.keys);
    // The page menu shows the keys beside the texts, whatever the desktop's
    // habit for context menus.
    action->setShortcutVisibleInContextMenu(true);
    // The window is the connection's context: the handler goes with it.
    QObject::connect(action, &QAction::triggered, &window, [perform, action, id = entry.action] {
      qCDebug(lcWindow) << "action" << action->objectName();
      perform(id);
    });
    // Being the window's child is not enough: the shortcuts work only once the action is added to
    // a widget.
    window.addAction(action);
    actions_[entry.action] = action;
  }
}

// at() throws std::out_of_range for an action that has no row; a disabled QAction ignores the
// trigger.
void ReaderActions::trigger(ReaderAction action) const { actions_.at(action)->trigger(); }

// Each call makes a new menu. Deleting it leaves the entries alone, as they belong to the window.
QMenu* ReaderActions::makePageMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  addPageEntries(*menu);
  return menu;
}

QMenu* ReaderActions::makePrayerMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  for (const ReaderActionEntry& entry : readerActionTable()) {
    if (entry.onPrayerRow) menu->addAction(actions_.at(entry.action));
  }
  menu->addSeparator();
  addPageEntries(*menu);
  return menu;
}

void ReaderActions::addPageEntries(QMenu& menu) const {
  int section = 0;
  for (const ReaderActionEntry& entry : readerActionTable()) {
    if (entry.pageMenuSection == 0) continue;
    // No separator comes before the first entry. Sections 1, 2, 2, 3, 3 give Copy, a separator,
    // Print and PDF, a separator, then the two text sizes.
    if (section != 0 && entry.pageMenuSection != section) menu.addSeparator();
    section = entry.pageMenuSection;
    menu.addAction(actions_.at(entry.action));
  }
}

}  // namespace zelvaran
