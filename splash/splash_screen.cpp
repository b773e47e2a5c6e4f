/*
 * Lays out the whole start-up window in the constructor, so that showing it only has to wait for
 * the window system. That wait processes events itself but leaves user input queued. The busy bar
 * appears only on request.
 */
#include "splash/splash_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "splash/centring.h"

namespace zelvaran {

SplashScreen::SplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(new QLabel(this)),
      m_progress(new QProgressBar(this)) {
  setObjectName(QStringLiteral("splashScreen"));
  const QPixmap picture(QStringLiteral(":/artwork/splash.jpg"));
  m_picture->setObjectName(QStringLiteral("picture"));
  m_picture->setPixmap(picture);
  m_picture->setGeometry(0, 0, picture.width(), picture.height());
  setFixedSize(picture.size());
  if (const auto topLeft = centredOnPrimaryScreen(size())) move(*topLeft);

  // Nothing tells how far the catalogue is: a busy bar, gold on the picture.
  m_progress->setObjectName(QStringLiteral("progress"));
  m_progress->setRange(0, 0);
  m_progress->setTextVisible(false);
  m_progress->setGeometry(width() / 2 - 110, 456, 220, 8);
  m_progress->setStyleSheet(QStringLiteral(
      "QProgressBar { border: 1px solid #d9b35f; border-radius: 3px; background: #3b1f1a; }"
      "QProgressBar::chunk { background: #d9b35f; width: 24px; }"));
  // Hidden explicitly, the bar stays so when show() reveals the window's other children.
  m_progress->hide();
}

void SplashScreen::showOnScreen() {
  show();
  QElapsedTimer waited;
  waited.start();
  constexpr int kMappingWaitMs = 300;
  // Exposure arrives as an event, so events must run here; after 300 ms the start goes on
  // regardless.
  while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kMappingWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
  // Draws at once, where update() would only queue a paint.
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashScreen::showProgress() { m_progress->show(); }

}  // namespace zelvaran
