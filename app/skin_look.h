#pragma once

#include <QFont>
#include <QLatin1String>
#include <QPixmap>
#include <QString>

namespace zelvaran {

// The skin's face for the bar's controls, at a size in pixels.
inline QFont tahomaFont(int pixelSize) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);
  return font;
}

// A picture of the program's artwork (app/artwork), by file name.
inline QPixmap artworkPicture(const char* name) {
  return QPixmap(QStringLiteral(":/artwork/") + QLatin1String(name));
}

}  // namespace zelvaran
