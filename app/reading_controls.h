#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "app/reader_actions.h"

class QWidget;

namespace zelvaran {

class ImageButton;
class Reader;
class ReaderWebView;
class RightClickMenu;
class ScrollRecorder;

// The main window's part in keeping the reader's place: the bar's star
// (bookmark the page) and bookmarks buttons, the prayer menu's entries
// (bookmark or copy the prayer it was shown for), and the scroll position
// handed to the reader for the continue line of the next run.
class ReadingControls : public QObject {
  Q_OBJECT

 public:
  // Runs a step of the reader, as the window does for its other controls.
  using ReaderStep = std::function<void(const std::function<void(Reader&)>&)>;

  ReadingControls(QWidget& window, ReaderWebView& view, const ReaderActions& actions,
                  const RightClickMenu& rightClickMenu, ReaderStep step);

  ImageButton* bookmarkButton() const { return m_bookmarkButton; }
  ImageButton* bookmarksButton() const { return m_bookmarksButton; }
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
  QPointer<const RightClickMenu> m_rightClickMenu;  // a sibling under the window
  ScrollRecorder* m_scrollRecorder;
};

}  // namespace zelvaran
