#include "app/page_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>
#include <QWebEngineUrlRequestJob>
#include <QtGlobal>
#include <algorithm>
#include <cstring>

#include "app/reader_scheme.h"
#include "app/web_containment.h"
#include "pages/page_template.h"

namespace zelvaran {
namespace {

Q_LOGGING_CATEGORY(lcServer, "zelvaran.app.server", QtInfoMsg)

// A page file as served: the head the server puts first, then the file from
// where the head left it. The engine reads it in pieces as it needs them,
// never the whole file at once.
class ServedPageDevice : public QIODevice {
 public:
  ServedPageDevice(QByteArray head, QFile* file, qint64 resumeAt, QObject* parent)
      : QIODevice(parent), head_(std::move(head)), file_(file), resumeAt_(resumeAt) {
    file_->setParent(this);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

  qint64 size() const override { return head_.size() + file_->size() - resumeAt_; }

  bool seek(qint64 pos) override {
    if (pos < 0 || pos > size()) return false;
    QIODevice::seek(pos);
    at_ = pos;
    return true;
  }

 protected:
  qint64 readData(char* data, qint64 most) override {
    qint64 done = 0;
    if (at_ < head_.size()) {
      done = std::min(most, head_.size() - at_);
      std::memcpy(data, head_.constData() + at_, static_cast<std::size_t>(done));
    }
    if (done < most && at_ + done >= head_.size()) {
      const qint64 inFile = resumeAt_ + at_ + done - head_.size();
      if (file_->pos() != inFile && !file_->seek(inFile)) return done > 0 ? done : -1;
      const qint64 read = file_->read(data + done, most - done);
      if (read < 0) return done > 0 ? done : -1;
      done += read;
    }
    at_ += done;
    return done;
  }

  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  const QByteArray head_;
  QFile* file_;  // a child
  const qint64 resumeAt_;
  qint64 at_ = 0;
};

// Opens path for serving when it is a regular file of at most mostBytes,
// checked on the open file itself (the name may have changed since it was
// examined); nullptr otherwise. Opened without waiting, in case a FIFO has
// taken the name since.
QFile* openBounded(const QString& path, qint64 mostBytes, QObject* parent) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > mostBytes) {
    qCDebug(lcServer) << "not served: not a regular file of at most" << mostBytes << "bytes"
                      << path;
    ::close(fd);
    return nullptr;
  }
  auto* file = new QFile(parent);
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    delete file;
    return nullptr;
  }
  return file;
}

}  // namespace

PageServer::PageServer(const ContainedPlaces& places, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), places_(places) {}

void PageServer::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const QString path = job->requestMethod() == "GET" ? places_.servableFile(url) : QString();
  const bool page = !path.isEmpty() && places_.isPageFile(url);
  QFile* file =
      path.isEmpty() ? nullptr : openBounded(path, page ? kMostPageBytes : kMostFileBytes, job);
  if (!file) {
    qCDebug(lcServer) << "refused" << job->requestMethod() << url;
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  if (!page) {
    job->reply(servedMimeType(path), file);  // goes with the job
    return;
  }
  const ServedPageHead head = servedPageHead(file->read(kPageStartRead));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  job->setAdditionalResponseHeaders(
      {{QByteArrayLiteral("Content-Security-Policy"),
        QByteArray(kContentSecurityPolicy.data(),
                   static_cast<qsizetype>(kContentSecurityPolicy.size()))}});
#endif
  job->reply(QByteArrayLiteral("text/html; charset=utf-8"),
             new ServedPageDevice(head.bytes, file, head.resumeAt, job));
}

}  // namespace zelvaran
