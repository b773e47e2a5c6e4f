#pragma once

class QCoreApplication;

namespace zelvaran {

// Qt's own Persian translation (qtbase_fa, of qt6-translations-l10n), so that
// the standard dialogs and buttons speak the reader's language. False when it
// is not installed: they stay English.
bool installPersianTranslation(QCoreApplication& app);

}  // namespace zelvaran
