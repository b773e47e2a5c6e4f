#pragma once

#include <QString>
#include <QWebEngineScript>

namespace zelvaran {

// The program's own scripts for its pages, files of the program built into
// it (app/scripts/), read once.
//  - page_guard.js: in the page's world of every page and frame, before
//    anything of the page; takes peer connections and form submission away.
//  - view.js: in the reader's world of its own (kReaderWorld), at the
//    creation of every document; defines zelvaranView.apply(batch).
QString pageScriptSource(const char* fileName);

// The world the reader's scripts run in, apart from the page's own scripts:
// they see the same document, but no variable, function or prototype of the
// page's, nor the page any of theirs.
inline constexpr quint32 kReaderWorld = QWebEngineScript::ApplicationWorld;

// A script that runs in world before anything of the page (and, with
// inFrames, in every frame too).
QWebEngineScript scriptAtDocumentStart(const QString& name, const QString& source, quint32 world,
                                       bool inFrames);

}  // namespace zelvaran
