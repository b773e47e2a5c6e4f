#include "app/backdrop_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "app/caption_switch.h"
#include "app/error_box.h"
#include "app/main_window.h"
#include "app/reader_application.h"
#include "app/task_bar.h"

namespace zelvaran {

BackdropWindow::BackdropWindow(ReaderApplication& app, ErrorBox& errorBox)
    : QWidget(nullptr, Qt::Window),
      m_footerLabel(new QLabel(this)),
      app_(app),
      errorBox_(errorBox) {
  setObjectName(QStringLiteral("backdrop"));
  setWindowTitle(uiText(ProgramText::ProgramName));

  app_.setExceptionHandler([this](std::exception_ptr failure) { handleFatalError(failure); });
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
  setCaptionRemoved(this, true);
  keepOffTaskBar(*this);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);

  m_footerLabel->setObjectName(QStringLiteral("footerLabel"));
  m_footerLabel->setText(uiText(ProgramText::BackdropCredit));
  m_footerLabel->setToolTip(QStringLiteral("http://zelvaran.example.org/"));
  m_footerLabel->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  m_footerLabel->setFont(font);
  QPalette labelPalette = m_footerLabel->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::gray);
  m_footerLabel->setPalette(labelPalette);
  m_footerLabel->setCursor(Qt::PointingHandCursor);
}

BackdropWindow::~BackdropWindow() { app_.setExceptionHandler(nullptr); }

void BackdropWindow::showMainWindow() {
  if (!mainWindow_ || failed_) return;
  if (!mainWindow_->isVisible()) {
    mainWindow_->showModal();
  } else {
    // A click on the backdrop activates it (and the window manager raises
    // it), but the modal main window belongs above it, and the keyboard with
    // it (the only window that takes Alt+F4).
    mainWindow_->raise();
    mainWindow_->activateWindow();
  }
}

void BackdropWindow::handleFatalError(std::exception_ptr failure) {
  if (failed_) return;
  failed_ = true;
  reportFatalFailure(errorBox_, failure);
  QCoreApplication::exit(1);
  emit failedForGood();
}

bool BackdropWindow::event(QEvent* event) {
  // Showing the main window from inside the activation would nest it in the
  // window system's event; do it on the next turn of the loop.
  if (event->type() == QEvent::WindowActivate) {
    QMetaObject::invokeMethod(
        this, [this] { showMainWindow(); }, Qt::QueuedConnection);
  }
  return QWidget::event(event);
}

void BackdropWindow::resizeEvent(QResizeEvent* event) {
  m_footerLabel->setGeometry(0, height() - 13, width(), 13);
  QWidget::resizeEvent(event);
}

void BackdropWindow::closeEvent(QCloseEvent* event) {
  // The main form: closing it ends the program.
  event->accept();
  QCoreApplication::quit();
}

}  // namespace zelvaran
