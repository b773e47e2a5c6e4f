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

// What the page server sends before a page file's bytes from resumeAt on:
// a UTF-8 byte order mark, which outranks any character encoding the page
// names (a page that switches to another one could hide what follows as
// text of that encoding); the page's own start up to the end of a document
// type that opens it (else nothing of it); then DNS prefetching switched off
// (once off, a page cannot switch it on) and the content security policy.
// Whatever the page holds before or inside its head, a policy text of its
// own, a comment or a script, comes after them and cannot weaken them.
struct ServedPageHead {
  QByteArray bytes;
  qsizetype resumeAt = 0;
};
// pageStart: the page's first bytes, enough to hold its document type
// (kPageStartRead); a type not ended within them is taken as none.
ServedPageHead servedPageHead(const QByteArray& pageStart);
inline constexpr qsizetype kPageStartRead = 4096;
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The whole page as served: servedPageHead, then the rest of the page.
QByteArray withPolicyFirst(const QByteArray& page);

}  // namespace zelvaran
