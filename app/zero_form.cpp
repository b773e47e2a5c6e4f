/*
 * Fills the primary screen with a white, captionless backdrop and ties the program's end to it.
 * Window activation queues FormActivate, which opens the main window unless none has been set, it
 * is already visible, or a failure has been recorded. A failure handed over by the application
 * sets failed_, shows the error box and leaves the event loop with status 1, while closing the
 * backdrop quits normally.
 */
#include "app/zero_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "app/caption_switch.h"
#include "app/error_box.h"
#include "app/main_form.h"
#include "app/reader_application.h"

namespace zelvaran {

ZeroForm::ZeroForm(ReaderApplication& app, ErrorBox& errorBox)
    : QWidget(nullptr, Qt::Window), JvLabel1(new QLabel(this)), app_(app), errorBox_(errorBox) {
  setObjectName(QStringLiteral("zeroForm"));
  setWindowTitle(QStringLiteral("Zelvaran"));

  app_.setExceptionHandler([this](std::exception_ptr failure) { MyExceptionHandler(failure); });
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
  setCaptionRemoved(this, true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);

  JvLabel1->setObjectName(QStringLiteral("JvLabel1"));
  JvLabel1->setText(uiLiteral("زلوران، نرم افزار ادعيه و مناجات  -  zelvaran.example.org"));
  JvLabel1->setToolTip(QStringLiteral("http://zelvaran.example.org/"));
  JvLabel1->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  JvLabel1->setFont(font);
  QPalette labelPalette = JvLabel1->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::gray);
  JvLabel1->setPalette(labelPalette);
  JvLabel1->setCursor(Qt::PointingHandCursor);
}

// The installed handler captures this, so it is removed before the form goes away.
ZeroForm::~ZeroForm() { app_.setExceptionHandler(nullptr); }

void ZeroForm::FormActivate() {
  if (mainForm_ && !mainForm_->isVisible() && !failed_) mainForm_->showModal();
}

void ZeroForm::MyExceptionHandler(std::exception_ptr) {
  if (failed_) return;
  // Set before the box opens, so that a failure or queued activation arriving while it shows finds
  // the flag and does nothing.
  failed_ = true;
  errorBox_.showError(uiText(fatalErrorText()));
  QCoreApplication::exit(1);
}

bool ZeroForm::event(QEvent* event) {
  // Showing the main window from inside the activation would nest it in the
  // window system's event; do it on the next turn of the loop.
  if (event->type() == QEvent::WindowActivate) {
    QMetaObject::invokeMethod(
        this, [this] { FormActivate(); }, Qt::QueuedConnection);
  }
  return QWidget::event(event);
}

void ZeroForm::resizeEvent(QResizeEvent* event) {
  // Keeps the label in a full-width strip along the bottom edge: at a height of 1080 it starts at
  // y = 1067.
  JvLabel1->setGeometry(0, height() - 13, width(), 13);
  QWidget::resizeEvent(event);
}

void ZeroForm::closeEvent(QCloseEvent* event) {
  // The main form: closing it ends the program.
  event->accept();
  QCoreApplication::quit();
}

}  // namespace zelvaran
