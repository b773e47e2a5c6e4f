#pragma once

#include <QLoggingCategory>

namespace zelvaran {

// The log categories of the program's rooms, quiet below info unless
// QT_LOGGING_RULES asks for more ("zelvaran.*.debug=true" shows them all).
// The page server keeps its own ("zelvaran.app.server").
Q_DECLARE_LOGGING_CATEGORY(lcWindow)       // zelvaran.app.window: the main window's actions
Q_DECLARE_LOGGING_CATEGORY(lcView)         // zelvaran.app.view: page loads and in-place shows
Q_DECLARE_LOGGING_CATEGORY(lcStart)        // zelvaran.app.start: the catalogue's opening
Q_DECLARE_LOGGING_CATEGORY(lcContainment)  // zelvaran.app.containment: what the page may not do
Q_DECLARE_LOGGING_CATEGORY(lcCore)  // zelvaran.core: what the core tells (the search index)

}  // namespace zelvaran
