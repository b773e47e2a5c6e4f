#pragma once

#include <QObject>
#include <QPointer>

#include "app/reading_style.h"

class QMenu;
class QWidget;

namespace zelvaran {

class ImageButton;
class ReaderWebView;
class UserSettings;

// The reader's hold on how the prayers read: the A+ and A- buttons on the
// window's bar, the Arabic faces of the page menu, and the reading style sheet
// of the view that follows them. Every change is kept in the user's settings.
class ReadingStyleControls : public QObject {
  Q_OBJECT

 public:
  // Makes the buttons as children of window and gives the view the kept style.
  ReadingStyleControls(ReaderWebView& view, UserSettings& settings, QWidget* window);

  void largerText();
  void smallerText();
  void setArabicFace(const QString& face);
  const ReadingChoice& choice() const { return choice_; }

  // A menu of the installed Arabic faces, a child of parent; the face in use
  // is ticked.
  QMenu* makeFaceMenu(QWidget* parent);

  ImageButton* largerButton() const { return largerButton_; }
  ImageButton* smallerButton() const { return smallerButton_; }

 private:
  void apply();

  QPointer<ReaderWebView> view_;  // the window deletes it before its children
  UserSettings& settings_;
  ReadingChoice choice_;
  ImageButton* largerButton_;
  ImageButton* smallerButton_;
};

}  // namespace zelvaran
