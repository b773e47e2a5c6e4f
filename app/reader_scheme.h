#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace zelvaran {

// The view shows the reader's pages under a URL scheme of the program's own,
// never as file: URLs: "zelvaran://reader" followed by the page file's path
// and its "?" parameters. Links in the pages carry absolute paths, so they
// resolve inside the scheme; the program's page server (PageServer) answers
// only the page file and the program's own files. The reader's core speaks of
// file addresses: the view translates at its edge.
inline constexpr char kReaderScheme[] = "zelvaran";
inline constexpr char kReaderHost[] = "reader";

// Makes the scheme known to the browser engine: before the application object.
void registerReaderScheme();

// A file: URL as the reader URL of the same path and parameters; any other URL
// as it is.
QUrl toReaderUrl(const QUrl& fileUrl);
// A reader URL back as the file: URL of the same path and parameters; any
// other URL as it is.
QUrl toFileUrl(const QUrl& readerUrl);
// The cleaned local path a reader URL names, escapes decoded before cleaning
// (so that escaped dots and slashes cannot climb out); "" for any other URL.
QString localPathOf(const QUrl& readerUrl);

// The page with the content security policy as its first element after the
// document type (or at its very start when it has none): whatever the page
// holds before or inside its head, a policy text of its own, a comment or a
// script, comes after it and cannot weaken it.
QByteArray withPolicyFirst(const QByteArray& page);

}  // namespace zelvaran
