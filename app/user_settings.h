#pragma once

#include <QSettings>
#include <QString>

#include "app/reading_style.h"

namespace zelvaran {

// What the reader keeps of a run for the next one: the page zoom, the prayer
// text size and the Arabic face, the window's place in window mode. An INI file, by default
// $XDG_CONFIG_HOME/zelvaran/zelvaran.conf.
class UserSettings {
 public:
  // file: where to keep them; empty means the default place.
  explicit UserSettings(const QString& file = QString());

  static QString defaultFile();

  // The version of the settings' meanings this reader writes. A file of an
  // older version is brought to it, step by step, when opened; one of a
  // newer version is read as far as its keys are known and not rewritten.
  static constexpr int kVersion = 1;
  int version() const;

  double zoom() const;  // 1 when none is stored
  void setZoom(double factor);
  // The main window's place in window mode (QWidget::saveGeometry); empty
  // when none is kept.
  QByteArray windowPlace() const;
  void setWindowPlace(const QByteArray& place);
  ReadingChoice reading() const;
  void setReading(const ReadingChoice& choice);

 private:
  QSettings settings_;
};

}  // namespace zelvaran
