#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "app/reader_actions.h"

class QMenu;
class QWidget;

namespace zelvaran {

class ImageButton;
class PrayerRowMenu;
class Reader;
class ReaderWebView;
class ScrollRecorder;

// The main window's part in keeping the reader's place: the bar's star
// (bookmark the page) and bookmarks buttons, the menu of a prayer's row
// (bookmark or copy that prayer), and the scroll position handed to the
// reader for the continue line of the next run.
class ReadingControls : public QObject {
  Q_OBJECT

 public:
  // Runs a step of the reader, as the window does for its other controls.
  using ReaderStep = std::function<void(const std::function<void(Reader&)>&)>;

  ReadingControls(QWidget& window, ReaderWebView& view, const ReaderActions& actions,
                  QMenu& pageMenu, ReaderStep step);

  ImageButton* bookmarkButton() const { return m_bookmarkButton; }
  ImageButton* bookmarksButton() const { return m_bookmarksButton; }
  QMenu* prayerMenu() const { return m_prayerMenu; }

  // A right-click opened the page menu: a prayer's row turns it into the
  // prayer menu.
  void pageMenuOpened(QPoint pointer);
  // The scroll position goes to the reader now (the window is closing).
  void recordScrollPosition();
  // Takes the table's actions of this part; false for any other.
  bool perform(ReaderAction action);

 private:
  void copyPrayer();
  // Tells the person a bookmark was made.
  void confirm(const QString& text);

  ReaderStep m_step;
  ImageButton* m_bookmarkButton;
  ImageButton* m_bookmarksButton;
  QMenu* m_prayerMenu;
  PrayerRowMenu* m_prayerRowMenu;
  ScrollRecorder* m_scrollRecorder;
};

}  // namespace zelvaran
