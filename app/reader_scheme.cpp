#include "app/reader_scheme.h"

#include <QDir>
#include <QWebEngineUrlScheme>

#include "pages/page_template.h"

namespace zelvaran {

void registerReaderScheme() {
  QWebEngineUrlScheme scheme(kReaderScheme);
  // A host, so that the pages have an origin of their own ('self' in the
  // policy) and absolute-path links resolve like those of a web site. No
  // flag: not local (nothing may reach file: through it), not exempt from
  // the page's policy, not a secure context (fewer powerful APIs).
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags({});
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl toReaderUrl(const QUrl& fileUrl) {
  if (!fileUrl.isLocalFile() || !fileUrl.host().isEmpty()) return fileUrl;
  QUrl url = fileUrl;
  url.setScheme(QLatin1String(kReaderScheme));
  url.setHost(QLatin1String(kReaderHost));
  return url;
}

QUrl toFileUrl(const QUrl& readerUrl) {
  if (readerUrl.scheme() != QLatin1String(kReaderScheme) ||
      readerUrl.host() != QLatin1String(kReaderHost)) {
    return readerUrl;
  }
  QUrl url = readerUrl;
  url.setScheme(QStringLiteral("file"));
  url.setHost(QString());
  return url;
}

QString localPathOf(const QUrl& readerUrl) {
  if (readerUrl.scheme() != QLatin1String(kReaderScheme) ||
      readerUrl.host() != QLatin1String(kReaderHost) || readerUrl.port() != -1 ||
      !readerUrl.userInfo().isEmpty()) {
    return QString();
  }
  const QString path = readerUrl.path(QUrl::FullyDecoded);
  if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return QString();
  return QDir::cleanPath(path);
}

namespace {

// Where the policy goes: after a document type that opens the page (past a
// byte order mark and white space), else at the start.
qsizetype policyPlace(const QByteArray& page) {
  qsizetype at = page.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const qsizetype start = at;
  while (at < page.size() && (page[at] == ' ' || page[at] == '\t' || page[at] == '\r' ||
                              page[at] == '\n' || page[at] == '\f')) {
    ++at;
  }
  if (page.mid(at, 9).compare("<!doctype", Qt::CaseInsensitive) != 0) return start;
  const qsizetype end = page.indexOf('>', at);
  return end < 0 ? start : end + 1;
}

}  // namespace

ServedPageHead servedPageHead(const QByteArray& pageStart) {
  static const QByteArray metas =  // made once: every page load passes here
      QByteArrayLiteral(
          "<meta http-equiv=\"x-dns-prefetch-control\" content=\"off\">"
          "<meta http-equiv=\"Content-Security-Policy\" content=\"") +
      QByteArray(kContentSecurityPolicy.data(),
                 static_cast<qsizetype>(kContentSecurityPolicy.size())) +
      QByteArrayLiteral("\">");
  ServedPageHead head;
  head.resumeAt = policyPlace(pageStart);
  if (!pageStart.startsWith(kUtf8ByteOrderMark)) head.bytes = kUtf8ByteOrderMark;
  head.bytes += pageStart.left(head.resumeAt);
  head.bytes += metas;
  return head;
}

QByteArray withPolicyFirst(const QByteArray& page) {
  const ServedPageHead head = servedPageHead(page);
  return head.bytes + page.mid(head.resumeAt);
}

}  // namespace zelvaran
