#include "app/page_server.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWebEngineUrlRequestJob>
#include <QtGlobal>

#include "app/reader_scheme.h"
#include "app/web_containment.h"
#include "pages/page_template.h"

namespace zelvaran {
namespace {

Q_LOGGING_CATEGORY(lcServer, "zelvaran.app.server", QtInfoMsg)

}  // namespace

PageServer::PageServer(const ContainedPlaces& places, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), places_(places) {}

void PageServer::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const QString path = job->requestMethod() == "GET" ? places_.servableFile(url) : QString();
  if (path.isEmpty()) {
    qCDebug(lcServer) << "refused" << job->requestMethod() << url;
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qCDebug(lcServer) << "cannot read" << path << file.errorString();
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QByteArray bytes = file.readAll();
  const bool page = places_.isPageFile(url);
  if (page) bytes = withPolicyFirst(bytes);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (page) {
    job->setAdditionalResponseHeaders(
        {{QByteArrayLiteral("Content-Security-Policy"),
          QByteArray(kContentSecurityPolicy.data(),
                     static_cast<qsizetype>(kContentSecurityPolicy.size()))}});
  }
#endif
  auto* body = new QBuffer(job);  // goes with the job
  body->setData(bytes);
  body->open(QIODevice::ReadOnly);
  job->reply(page ? QByteArrayLiteral("text/html") : servedMimeType(path), body);
}

}  // namespace zelvaran
