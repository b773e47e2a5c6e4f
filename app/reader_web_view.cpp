#include "app/reader_web_view.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "app/app_logging.h"
#include "app/error_box.h"
#include "app/page_scripts.h"
#include "app/reader_scheme.h"
#include "app/script_text.h"
#include "app/web_containment.h"
#include "pages/page_address.h"
#include "text/reader_error.h"

namespace zelvaran {

namespace {

// Texts go into scripts as elements of a JSON array, never spliced in as
// code; the script is joined by concatenation (HTML may hold "%1").
QString jsonText(const QJsonArray& array) {
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Hands a batch of steps (JSON objects) to the reader's script in its world,
// written once into the script: the page's text is the bulk of it. A
// document without the reader's script (the engine's own error page)
// answers "noview".
QString applyScript(const QStringList& steps) {
  qsizetype size = 96;
  for (const QString& step : steps) size += step.size() + 1;
  QString script;
  script.reserve(size);
  script += QLatin1String("typeof zelvaranView === 'object' ? zelvaranView.apply([");
  for (qsizetype i = 0; i < steps.size(); ++i) {
    if (i > 0) script += QLatin1Char(',');
    script += steps[i];
  }
  script += QLatin1String("]) : 'noview'");
  return script;
}

// One step of a batch: {"step":"name"} with more members after it, each
// ",\"key\":value" with the value as JSON.
QString stepOf(const char* name, const QString& members = QString()) {
  return QStringLiteral("{\"step\":\"") + QLatin1String(name) + QLatin1Char('"') + members +
         QLatin1Char('}');
}

QString textMember(const char* key, QStringView text) {
  QString member = QStringLiteral(",\"") + QLatin1String(key) + QStringLiteral("\":");
  appendScriptString(member, text);
  return member;
}

// The answers of a batch; none when it did not run to its end.
QVariantList answersOf(const QVariant& result) {
  return result.typeId() == QMetaType::QVariantList ? result.toList() : QVariantList();
}

QString numberMember(const char* key, double value) {
  return QStringLiteral(",\"") + QLatin1String(key) + QStringLiteral("\":") +
         QString::number(value);
}

}  // namespace

ReaderWebView::ReaderWebView(QWidget* parent)
    : QWebEngineView(parent),
      containment_(new WebContainment(*this)),
      viewScript_(pageScriptSource("view.js")) {
  setViewScript(QString());

  connect(page(), &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& info) { onLoadingChanged(info); });
  containment_->setPageFileLinkHandler([this](const QUrl& url) { return takeLinkInPlace(url); });

  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(0);
  connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
}

void ReaderWebView::setPageLoadedHandler(std::function<void()> handler) {
  pageLoaded_ = std::move(handler);
}

void ReaderWebView::setFailureHandler(std::function<void(std::exception_ptr)> handler) {
  failure_ = std::move(handler);
}

QUrl ReaderWebView::addressToUrl(const QString& address, const QUrl& current) {
  const std::string currentFile = toFileUrl(current).toString(QUrl::FullyEncoded).toStdString();
  return toReaderUrl(QUrl(uiText(resolveAddress(currentFile, address.toStdString()))));
}

void ReaderWebView::preload(const std::string& path) {
  preloading_ = true;
  quiet_ = true;
  loadUrl(addressToUrl(uiText(path), url()));
}

void ReaderWebView::navigate(const std::string& address) {
  quiet_ = false;
  const QUrl url = addressToUrl(uiText(address), this->url());
  if (canShowInPlace(url)) {
    showInPlace(url);
  } else {
    loadUrl(url);
  }
}

void ReaderWebView::loadUrl(const QUrl& url) {
  // What is queued was meant for the document on display.
  flush();
  ++navigation_;
  qCDebug(lcView) << "loading" << url;
  load(url);
}

void ReaderWebView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
  takenInPlace_.removeOne(info.url());
  if (std::exchange(preloading_, false)) emit preloadFinished();
  // Stopped before anything was shown (a link shown in place, a navigation
  // the containment refused, a load another one replaced): the document on
  // display is still the one there was, and nothing is reported.
  if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
    qCDebug(lcView) << "load stopped" << info.url();
    return;
  }
  if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
    qCDebug(lcView) << "page loaded" << info.url();
  } else {
    qCDebug(lcView) << "load failed" << info.url() << info.errorString();
  }
  // A new document: nothing of the old one holds.
  loaded_ = LoadedFile();
  inPlaceAddress_.clear();
  resetPending_ = false;
  const QString path = localPathOf(info.url());
  if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !path.isEmpty()) {
    loaded_ = {path, identityOf(path)};
  }
  // Nobody has asked for a page yet (a page's own refresh, say, ends here).
  if (quiet_) return;
  if (pageLoaded_) pageLoaded_();
}

bool ReaderWebView::canShowInPlace(const QUrl& url) const {
  if (loaded_.path.isEmpty() || url.hasFragment() || !containment_->isPageFile(url)) return false;
  if (localPathOf(url) != loaded_.path) return false;
  // The file as it was loaded: activation may write it anew.
  return loaded_.identity.inode != 0 && identityOf(loaded_.path) == loaded_.identity;
}

ReaderWebView::FileIdentity ReaderWebView::identityOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return {info.st_dev, info.st_ino, info.st_size,
          qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool ReaderWebView::takeLinkInPlace(const QUrl& url) {
  if (quiet_ || !canShowInPlace(url)) return false;
  takenInPlace_.append(url);
  // Not from inside the engine's navigation step.
  QMetaObject::invokeMethod(
      this, [this, url] { showInPlace(url); }, Qt::QueuedConnection);
  return true;
}

void ReaderWebView::showInPlace(const QUrl& url) {
  flush();
  const int navigation = ++navigation_;
  // The address goes in as a load would hand it to the engine.
  const QString step =
      stepOf("takeAddress", textMember("address", QString::fromLatin1(url.toEncoded())));
  page()->runJavaScript(
      applyScript({step}), kReaderWorld,
      [this, alive = std::weak_ptr<const bool>(alive_), navigation, url](const QVariant& answer) {
        // The view went (its page, a child, answers while it goes), the
        // document went with no answer, or a newer navigation took over.
        if (alive.expired() || !answer.isValid() || navigation != navigation_) return;
        const QVariantList answers = answersOf(answer);
        const QString href = answers.isEmpty() ? QString() : answers.front().toString();
        if (href.isEmpty()) {
          qCDebug(lcView) << "cannot show in place, loading instead" << url;
          loadUrl(url);
          return;
        }
        // The engine's own form of the address, as url() gives it after a load.
        inPlaceAddress_ = toFileUrl(QUrl(href)).toString(QUrl::FullyEncoded);
        qCDebug(lcView) << "shown in place" << inPlaceAddress_;
        resetPending_ = true;
        if (pageLoaded_) pageLoaded_();
      });
}

void ReaderWebView::setViewScript(const QString& readingStyleStep) {
  // One script, so that the reading style is laid over every new document
  // right after the reader's script is there to lay it.
  const QString name = QStringLiteral("zelvaran-view");
  QString source = viewScript_;
  if (!readingStyleStep.isEmpty()) {
    source += QStringLiteral("\n") + applyScript({readingStyleStep}) + QStringLiteral(";\n");
  }
  QWebEngineScriptCollection& scripts = page()->scripts();
  for (const QWebEngineScript& old : scripts.find(name)) scripts.remove(old);
  scripts.insert(scriptAtDocumentStart(name, source, kReaderWorld, false));
}

void ReaderWebView::setReadingStyle(const QString& css) {
  const QString step = stepOf("readingStyle", textMember("css", css));
  setViewScript(step);
  page()->runJavaScript(applyScript({step}), kReaderWorld);
}

void ReaderWebView::closePageMenus() {
  page()->runJavaScript(applyScript({stepOf("closeMenus")}), kReaderWorld);
}

void ReaderWebView::askPrayerAt(QPoint point, std::function<void(int prayerId)> answer) {
  // The page measures in CSS pixels, the view's zoom apart.
  const QPointF css = QPointF(point) / zoomFactor();
  const QString step = stepOf("prayerAt", numberMember("x", css.x()) + numberMember("y", css.y()));
  page()->runJavaScript(applyScript({step}), kReaderWorld,
                        [answer = std::move(answer)](const QVariant& result) {
                          const QVariantList answers = answersOf(result);
                          answer(answers.isEmpty() ? 0 : answers.front().toInt());
                        });
}

void ReaderWebView::askKeyMenuPlace(std::function<void(QPoint point, int prayerId)> answer) {
  const double zoom = zoomFactor();
  const QPoint middle = rect().center();
  page()->runJavaScript(
      applyScript({stepOf("keyMenuPlace")}), kReaderWorld,
      [answer = std::move(answer), zoom, middle](const QVariant& result) {
        const QVariantList answers = answersOf(result);
        const QVariantList place = answers.isEmpty() ? QVariantList() : answers.front().toList();
        // A document without the reader's script: the middle, no prayer.
        if (place.size() != 3) return answer(middle, 0);
        answer(QPointF(place[0].toDouble() * zoom, place[1].toDouble() * zoom).toPoint(),
               place[2].toInt());
      });
}

std::string ReaderWebView::currentAddress() const {
  // Fully encoded, as the reader's links carry the page file's path: a "#"
  // or "?" in a folder name never reads as a fragment or the parameters.
  if (!inPlaceAddress_.isEmpty()) return inPlaceAddress_.toStdString();
  return toFileUrl(url()).toString(QUrl::FullyEncoded).toStdString();
}

bool ReaderWebView::setInnerHtml(std::string_view elementId, const std::string& html) {
  const QString id = uiText(elementId);
  QString step = stepOf("setHtml", textMember("id", id));
  // The page's text, the bulk of the batch, is written as script text once.
  step.chop(1);
  step += QLatin1String(",\"html\":");
  appendScriptString(step, std::string_view(html));
  step += QLatin1Char('}');
  queue(step, id);
  return true;
}

void ReaderWebView::scrollToTopLeft() { queue(stepOf("scrollTopLeft"), QLatin1String("")); }

void ReaderWebView::scrollToElement(std::string_view elementId) {
  queue(stepOf("scrollToElement", textMember("id", uiText(elementId))), QString());
}

void ReaderWebView::scrollToPosition(int y) {
  queue(stepOf("scrollToY", numberMember("y", y)), QString());
}

std::string ReaderWebView::selectedText() const { return page()->selectedText().toStdString(); }

void ReaderWebView::queue(const QString& step, const QString& answerFor) {
  steps_.append(step);
  answersFor_.append(answerFor);
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void ReaderWebView::flush() {
  flushTimer_.stop();
  if (steps_.isEmpty()) return;
  QStringList steps = std::exchange(steps_, {});
  QStringList answersFor = std::exchange(answersFor_, {});
  // A page shown in place is first brought back to how it loaded, in the
  // same script as its new content: no frame shows the one without the other.
  if (std::exchange(resetPending_, false)) {
    // The cells whose inner HTML the batch sets: only setInnerHtml names its
    // cell as what the answer is for.
    QStringList keep;
    for (const QString& id : answersFor) {
      if (!id.isEmpty()) keep.append(id.toLower());
    }
    steps.prepend(stepOf(
        "restore", QStringLiteral(",\"keep\":") + jsonText(QJsonArray::fromStringList(keep))));
    answersFor.prepend(QString());
  }
  page()->runJavaScript(
      applyScript(steps), kReaderWorld,
      [this, alive = std::weak_ptr<const bool>(alive_), answersFor](const QVariant& result) {
        if (alive.expired()) return;  // the view went while the script ran
        takeAnswers(result, answersFor);
      });
}

void ReaderWebView::takeAnswers(const QVariant& result, const QStringList& answersFor) {
  // No answer means the document went away before the script ran (a newer
  // navigation); the next render fills the new one.
  if (result.toString() == QLatin1String("noview")) {
    qCDebug(lcView) << "no reader script in the document on display" << url();
    return;
  }
  const QVariantList answers = answersOf(result);
  for (qsizetype i = 0; i < answers.size() && i < answersFor.size(); ++i) {
    if (answersFor[i].isNull()) continue;
    const QString answer = answers[i].toString();
    if (answer == QLatin1String("found")) {
      if (!answersFor[i].isEmpty()) emit innerHtmlSet(answersFor[i]);
    } else if (answer == QLatin1String("nodoc") || answer == QLatin1String("nobody")) {
      const char* message = answer == QLatin1String("nodoc") ? kNoDocumentError : kNoBodyError;
      if (failure_) failure_(std::make_exception_ptr(ReaderError(message)));
      return;
    } else {
      qCDebug(lcView) << "no cell" << answersFor[i] << "in the document on display:" << answer;
    }
  }
}

}  // namespace zelvaran
