#include "app/persian_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/app_logging.h"

namespace zelvaran {

bool installPersianTranslation(QCoreApplication& app) {
  // A child of the application: it is in use as long as the application is.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_fa"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    qCDebug(lcStart) << "no Persian translation of Qt's dialogs";
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace zelvaran
