/*
 * Makes the star and bookmarks buttons and carries out the bookmark, list and copy actions. A
 * click only triggers an entry of the action table; the work itself is in perform(), which wraps
 * each call on the reader in a step and hands it to m_step. Results come back through locals
 * captured by reference and read on the next line, so m_step must run the step before it returns,
 * never later. Scroll positions from the recorder reach the reader through m_step too.
 */
#include "app/reading_controls.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QToolTip>
#include <utility>

#include "app/bookmark_pictures.h"
#include "app/error_box.h"
#include "app/image_button.h"
#include "app/reader_web_view.h"
#include "app/right_click_menu.h"
#include "app/scroll_recorder.h"
#include "reader/reader.h"

namespace zelvaran {

ReadingControls::ReadingControls(QWidget& window, ReaderWebView& view, const ReaderActions& actions,
                                 const RightClickMenu& rightClickMenu, ReaderStep step)
    : QObject(&window), m_step(std::move(step)), m_rightClickMenu(&rightClickMenu) {
  // Beside the history buttons, on the same bar.
  m_bookmarkButton =
      new ImageButton(QStringLiteral("bookmarkButton"), bookmarkStarPicture(), {914, 150, 23, 22},
                      uiText(ProgramText::BookmarkThisPage), &window);
  m_bookmarkButton->showKeys(actions[ReaderAction::BookmarkPage]->shortcut());
  m_bookmarksButton = new ImageButton(QStringLiteral("bookmarksButton"), bookmarkListPicture(),
                                      {887, 150, 23, 22}, uiText(ProgramText::Bookmarks), &window);
  m_bookmarksButton->showKeys(actions[ReaderAction::ShowBookmarks]->shortcut());
  // The lambda holds the action table by reference, so the table must live as long as the buttons
  // can be clicked.
  connect(m_bookmarkButton, &QAbstractButton::clicked, this,
          [&actions] { actions.trigger(ReaderAction::BookmarkPage); });
  connect(m_bookmarksButton, &QAbstractButton::clicked, this,
          [&actions] { actions.trigger(ReaderAction::ShowBookmarks); });

  m_scrollRecorder = new ScrollRecorder(
      view, [this](int y) { m_step([y](Reader& reader) { reader.recordScrollPosition(y); }); },
      this);
}

void ReadingControls::recordScrollPosition() { m_scrollRecorder->recordNow(); }

bool ReadingControls::perform(ReaderAction action) {
  // The guarded pointer turns null once the menu is deleted; the id is then 0, no prayer.
  const int prayerId = m_rightClickMenu ? m_rightClickMenu->prayerId() : 0;
  switch (action) {
    case ReaderAction::BookmarkPage: {
      bool added = false;
      m_step([&added](Reader& reader) { added = reader.bookmarkPageOnDisplay(); });
      // Stays false, and so shows nothing, unless the reader reports that it added a bookmark.
      if (added) confirm(uiText(ProgramText::PageBookmarked));
      return true;
    }
    case ReaderAction::ShowBookmarks:
      m_step([](Reader& reader) { reader.showBookmarks(); });
      return true;
    case ReaderAction::BookmarkPrayer: {
      bool added = false;
      m_step([&added, prayerId](Reader& reader) { added = reader.bookmarkPrayer(prayerId); });
      if (added) confirm(uiText(ProgramText::PrayerBookmarked));
      return true;
    }
    case ReaderAction::CopyPrayer:
      copyPrayer();
      return true;
    default:
      return false;
  }
}

// The point (0, height) is the star's lower left corner, turned into the screen coordinates that
// showText() expects.
void ReadingControls::confirm(const QString& text) {
  // A word by the star, as its hint shows, so that a keyboard user knows too.
  QToolTip::showText(m_bookmarkButton->mapToGlobal(QPoint(0, m_bookmarkButton->height())), text,
                     m_bookmarkButton);
}

void ReadingControls::copyPrayer() {
  const int prayerId = m_rightClickMenu ? m_rightClickMenu->prayerId() : 0;
  std::string text;
  m_step([&](Reader& reader) { text = reader.prayerCopyText(prayerId); });
  // With no text to copy, the clipboard keeps what it held.
  if (!text.empty()) QGuiApplication::clipboard()->setText(uiText(text));
}

}  // namespace zelvaran
