/*
 * Turns the choice of text size and Arabic face into the view's style sheet and keeps it in the
 * settings. The constructor starts from the kept choice and styles the view once. After that, the
 * buttons and the face menu change choice_ and go through apply(), which saves the choice and
 * rebuilds the whole sheet.
 */
#include "app/reading_style_controls.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

#include "app/error_box.h"
#include "app/image_button.h"
#include "app/reader_web_view.h"
#include "app/user_settings.h"

namespace zelvaran {
namespace {

// A button's picture: its letters in the skin's gold, on nothing, so that the
// bar shows through.
QPixmap letterPicture(const QString& letters, QSize size) {
  QPixmap picture(size);
  // A new pixmap's content is undefined until it is filled.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0xf3, 0xe2, 0xa9));
  painter.drawText(picture.rect(), Qt::AlignCenter, letters);
  return picture;
}

}  // namespace

ReadingStyleControls::ReadingStyleControls(ReaderWebView& view, UserSettings& settings,
                                           QWidget* window)
    : QObject(window), view_(&view), settings_(settings), choice_(settings.reading()) {
  const QSize size(23, 22);
  largerButton_ =
      new ImageButton(QStringLiteral("largerTextButton"), letterPicture(QStringLiteral("A+"), size),
                      {860, 150, 23, 22}, uiText(ProgramText::LargerPrayerText), window);
  smallerButton_ = new ImageButton(
      QStringLiteral("smallerTextButton"), letterPicture(QStringLiteral("A\u2212"), size),
      {833, 150, 23, 22}, uiText(ProgramText::SmallerPrayerText), window);
  connect(largerButton_, &QAbstractButton::clicked, this, [this] { largerText(); });
  connect(smallerButton_, &QAbstractButton::clicked, this, [this] { smallerText(); });
  // With no face kept, the first installed one is put in choice_, so that the menu can tick it; it
  // is not saved before the next apply(). With none installed it stays empty, and
  // readingStyleSheet() falls back to the first of arabicFaces().
  if (choice_.arabicFace.isEmpty() && !installedArabicFaces().isEmpty()) {
    choice_.arabicFace = installedArabicFaces().front();
  }
  view.setReadingStyle(readingStyleSheet(choice_));
}

void ReadingStyleControls::largerText() {
  // The qualified name is needed: a plain largerText would find this member. A scale of 1.1 gives
  // the Arabic 11 × 1.4 × 1.1 = 16.94pt.
  choice_.textScale = zelvaran::largerText(choice_.textScale);
  apply();
}

void ReadingStyleControls::smallerText() {
  choice_.textScale = zelvaran::smallerText(choice_.textScale);
  apply();
}

void ReadingStyleControls::setArabicFace(const QString& face) {
  choice_.arabicFace = face;
  apply();
}

void ReadingStyleControls::apply() {
  settings_.setReading(choice_);
  // The view may already be gone; the choice is saved all the same.
  if (view_) view_->setReadingStyle(readingStyleSheet(choice_));
}

QMenu* ReadingStyleControls::makeFaceMenu(QWidget* parent) {
  auto* menu = new QMenu(uiText(ProgramText::ArabicFace), parent);
  menu->setObjectName(QStringLiteral("faceMenu"));
  menu->setLayoutDirection(Qt::RightToLeft);
  auto* group = new QActionGroup(menu);
  // The faces are listed once, when the menu is made.
  for (const QString& face : installedArabicFaces()) {
    QAction* entry = menu->addAction(face);
    entry->setCheckable(true);
    entry->setActionGroup(group);
    connect(entry, &QAction::triggered, this, [this, face] { setArabicFace(face); });
  }
  // Ticks the face in use whenever the menu opens.
  connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
    // setChecked() does not emit triggered, so ticking an entry never calls setArabicFace().
    for (QAction* entry : menu->actions()) entry->setChecked(entry->text() == choice_.arabicFace);
  });
  return menu;
}

}  // namespace zelvaran
