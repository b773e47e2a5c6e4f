#include "app/user_settings.h"

#include <QStandardPaths>
#include <iterator>

#include "app/page_zoom.h"

namespace zelvaran {
namespace {

constexpr char kZoomKey[] = "view/zoom";
constexpr char kTextScaleKey[] = "view/textSize";
constexpr char kArabicFaceKey[] = "view/arabicFace";
constexpr char kWindowPlaceKey[] = "window/place";
constexpr char kVersionKey[] = "settings/version";

// The steps that bring a settings file of the version before each to it, in
// order. A file without a version is of version 0, which wrote the keys of
// version 1 with the same meanings. Raise the version, and add a step, only
// when a key's meaning changes; a new key needs neither.
struct SettingsMigration {
  int toVersion;
  void (*migrate)(QSettings& settings);
};
constexpr SettingsMigration kMigrations[] = {
    {1, [](QSettings&) {}},
};

void upgrade(QSettings& settings) {
  const int version = settings.value(QLatin1String(kVersionKey), 0).toInt();
  // A newer reader's file: read what this one knows, change nothing.
  if (version >= UserSettings::kVersion) return;
  for (const SettingsMigration& step : kMigrations) {
    if (step.toVersion > version) step.migrate(settings);
  }
  settings.setValue(QLatin1String(kVersionKey), UserSettings::kVersion);
  settings.sync();
}

}  // namespace

UserSettings::UserSettings(const QString& file)
    : settings_(file.isEmpty() ? defaultFile() : file, QSettings::IniFormat) {
  static_assert(std::size(kMigrations) == kVersion, "one step for each version");
  upgrade(settings_);
}

int UserSettings::version() const { return settings_.value(QLatin1String(kVersionKey), 0).toInt(); }

QString UserSettings::defaultFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/zelvaran/zelvaran.conf");
}

double UserSettings::zoom() const {
  bool ok = false;
  const double factor = settings_.value(QLatin1String(kZoomKey), 1.0).toDouble(&ok);
  return ok ? usableZoom(factor) : 1.0;
}

void UserSettings::setZoom(double factor) {
  settings_.setValue(QLatin1String(kZoomKey), factor);
  // Written now: the reader is often ended by closing its window.
  settings_.sync();
}

QByteArray UserSettings::windowPlace() const {
  return settings_.value(QLatin1String(kWindowPlaceKey)).toByteArray();
}

void UserSettings::setWindowPlace(const QByteArray& place) {
  settings_.setValue(QLatin1String(kWindowPlaceKey), place);
  settings_.sync();
}

ReadingChoice UserSettings::reading() const {
  ReadingChoice choice;
  bool ok = false;
  const double scale = settings_.value(QLatin1String(kTextScaleKey), 1.0).toDouble(&ok);
  choice.textScale = ok ? usableTextScale(scale) : 1.0;
  // A face no longer installed gives way to the first that is.
  const QString face = settings_.value(QLatin1String(kArabicFaceKey)).toString();
  if (installedArabicFaces().contains(face)) choice.arabicFace = face;
  return choice;
}

void UserSettings::setReading(const ReadingChoice& choice) {
  settings_.setValue(QLatin1String(kTextScaleKey), choice.textScale);
  settings_.setValue(QLatin1String(kArabicFaceKey), choice.arabicFace);
  settings_.sync();
}

}  // namespace zelvaran
