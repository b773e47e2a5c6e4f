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

// The head of the script that carries one turn's element changes; the calls
// follow as the elements of the array it returns, then "];})(" and the
// arguments. Each call answers "found", "notfound", "nodoc" or "nobody".
const char kBatchHead[] =
    "(function (a) {"
    // Why there is nothing to change: no document, or none with a body.
    "  function missing() {"
    "    if (!document || !document.documentElement) return 'nodoc';"
    "    return document.body ? '' : 'nobody';"
    "  }"
    // The first element inside the body whose id matches ignoring case, the
    // way the reader's pages expect; or why there is none.
    // The browser's own selector matching, not a walk in script over a page
    // of thousands of elements.
    "  function find(id) {"
    "    return missing() ||"
    "      document.body.querySelector('[id=\"' + CSS.escape(id) + '\" i]') || 'notfound';"
    "  }"
    // What each element held when the document loaded, kept before the first
    // change (a new document starts without).
    "  var loaded = window.__zelvaranLoaded || (window.__zelvaranLoaded = {});"
    "  function setHtml(id, html) {"
    "    var e = find(id);"
    "    if (typeof e === 'string') return e;"
    "    var key = id.toLowerCase();"
    "    if (!(key in loaded)) loaded[key] = e.innerHTML;"
    "    e.innerHTML = html;"
    "    if (key === 'google' || key === 'page_content') mirrorPager();"
    "    return 'found';"
    "  }"
    // A list longer than a page shows its page links above the list too, so
    // that they are at hand on a long page; the page file stays as written.
    "  function mirrorPager() {"
    "    var content = find('page_content'), pager = find('google');"
    "    if (typeof content === 'string' || typeof pager === 'string') return;"
    "    var copy = content.querySelector('.zelvaran-pager-copy');"
    "    if (!pager.querySelector('a')) { if (copy) copy.remove(); return; }"
    "    if (!copy) {"
    "      copy = document.createElement('div');"
    "      copy.className = 'zelvaran-pager-copy';"
    "      copy.style.textAlign = 'center';"
    "      content.insertBefore(copy, content.firstChild);"
    "    }"
    "    copy.innerHTML = pager.innerHTML;"
    "  }"
    "  function scrollTopLeft() {"
    "    var why = missing();"
    "    if (why) return why;"
    "    var body = document.body;"
    "    body.scrollTop = 0; body.scrollLeft = 0;"
    "    document.documentElement.scrollTop = 0; document.documentElement.scrollLeft = 0;"
    "    return 'found';"
    "  }"
    "  function scrollTo(id) {"
    "    var e = document.getElementById(id);"
    "    if (e) e.scrollIntoView({block: 'center'});"
    "    return 'found';"
    "  }"
    "  function scrollToY(y) {"
    "    window.scrollTo(0, y);"
    "    return 'found';"
    "  }"
    // The document as a new load of it would show it; the elements the same
    // script fills anew (the ids in setNext) are left to it rather than
    // filled twice. window.scrollTo(0, 0) needs no layout of the page that
    // is going, as setting scrollTop would.
    "  function restore(setNext) {"
    "    for (var key in loaded) {"
    "      if (setNext.indexOf(key) >= 0) continue;"
    "      var e = find(key);"
    "      if (typeof e !== 'string') e.innerHTML = loaded[key];"
    "    }"
    "    var active = document.activeElement;"
    "    if (active && active !== document.body && active.blur) active.blur();"
    "    var selection = window.getSelection();"
    "    if (selection) selection.removeAllRanges();"
    "    if (typeof c_closeMenus === 'function') c_closeMenus();"
    "    var why = missing();"
    "    if (why) return why;"
    "    window.scrollTo(0, 0);"
    "    return 'found';"
    "  }"
    "  return [";

// Gives the document the address a load of the page file with these
// parameters would have given it, and answers with it ("" when the engine
// refuses).
const char kTakeAddress[] =
    "(function (a) {"
    "  try { history.replaceState(history.state, '', a[0]); } catch (e) { return ''; }"
    "  return location.href;"
    "})(";

// Mends the pages' look without touching their text, as a style sheet of the
// view's own (a constructed one, which no content policy of the page stops).
// The scroll bar is always there, so that the page does not shift sideways
// when one page is longer than the window and the next is not. A footnote
// cell with nothing in it draws no rule, which under the title of a group
// without prayers showed as a stray dot. The prayer a search result or a
// bookmark opens the group at stands out.
const char kPageStyle[] =
    "(function () {"
    "  var sheet = new CSSStyleSheet();"
    "  sheet.replaceSync('html { overflow-y: scroll; }'"
    "    + ' td.feuilleton:empty { border-top-style: none !important; }'"
    "    + ' tr#hit > td { background-color: #fff3c4; }');"
    "  document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);"
    "})();";

// Sets the reading style sheet of the document, made the first time, to the
// text a[0]; a constructed sheet, like kPageStyle, and laid over the page's
// own sheets, so that its rules win over theirs.
const char kReadingStyle[] =
    "(function (a) {"
    "  var sheet = window.__zelvaranReading;"
    "  if (!sheet) {"
    "    sheet = window.__zelvaranReading = new CSSStyleSheet();"
    "    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);"
    "  }"
    "  sheet.replaceSync(a[0]);"
    "})(";

}  // namespace

ReaderWebView::ReaderWebView(QWidget* parent)
    : QWebEngineView(parent), containment_(new WebContainment(*this)) {
  page()->scripts().insert(
      scriptAtDocumentStart(QStringLiteral("zelvaran-page-style"), kPageStyle, false));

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
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      loaded_.path = QDir::cleanPath(file.fileName());
      loaded_.bytes = file.readAll();
    }
  }
  // Nobody has asked for a page yet (a page's own refresh, say, ends here).
  if (quiet_) return;
  if (pageLoaded_) pageLoaded_();
}

bool ReaderWebView::canShowInPlace(const QUrl& url) const {
  if (loaded_.path.isEmpty() || url.hasFragment() || !containment_->isPageFile(url)) return false;
  if (localPathOf(url) != loaded_.path) return false;
  // The file as it was loaded: activation writes it anew.
  QFile file(loaded_.path);
  return file.open(QIODevice::ReadOnly) && file.readAll() == loaded_.bytes;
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
  QJsonArray args{QString::fromLatin1(url.toEncoded())};
  page()->runJavaScript(
      QLatin1String(kTakeAddress) + jsonText(args) + QStringLiteral(")"),
      [this, alive = std::weak_ptr<const bool>(alive_), navigation, url](const QVariant& answer) {
        // The view went (its page, a child, answers while it goes), the
        // document went with no answer, or a newer navigation took over.
        if (alive.expired() || !answer.isValid() || navigation != navigation_) return;
        const QString href = answer.toString();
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

void ReaderWebView::setReadingStyle(const QString& css) {
  const QString name = QStringLiteral("zelvaran-reading-style");
  const QString source =
      QLatin1String(kReadingStyle) + jsonText(QJsonArray{css}) + QStringLiteral(");");
  QWebEngineScriptCollection& scripts = page()->scripts();
  for (const QWebEngineScript& old : scripts.find(name)) scripts.remove(old);
  QWebEngineScript script = scriptAtDocumentStart(name, "", false);
  script.setSourceCode(source);
  scripts.insert(script);
  page()->runJavaScript(source);
}

std::string ReaderWebView::currentAddress() const {
  // Fully encoded, as the reader's links carry the page file's path: a "#"
  // or "?" in a folder name never reads as a fragment or the parameters.
  if (!inPlaceAddress_.isEmpty()) return inPlaceAddress_.toStdString();
  return toFileUrl(url()).toString(QUrl::FullyEncoded).toStdString();
}

bool ReaderWebView::setInnerHtml(std::string_view elementId, const std::string& html) {
  const QString id = uiText(elementId);
  queue(QStringLiteral("setHtml(") + argument(id) + QStringLiteral(", ") + argument(uiText(html)) +
            QStringLiteral(")"),
        id);
  return true;
}

void ReaderWebView::scrollToTopLeft() {
  queue(QStringLiteral("scrollTopLeft()"), QLatin1String(""));
}

void ReaderWebView::scrollToElement(std::string_view elementId) {
  queue(QStringLiteral("scrollTo(") + argument(uiText(elementId)) + QStringLiteral(")"), QString());
}

void ReaderWebView::scrollToPosition(int y) {
  queue(QStringLiteral("scrollToY(") + QString::number(y) + QStringLiteral(")"), QString());
}

std::string ReaderWebView::selectedText() const { return page()->selectedText().toStdString(); }

QString ReaderWebView::argument(const QString& text) {
  if (argumentCount_ > 0) arguments_ += QLatin1Char(',');
  appendScriptString(arguments_, QStringView(text));
  return QStringLiteral("a[") + QString::number(argumentCount_++) + QStringLiteral("]");
}

void ReaderWebView::queue(const QString& call, const QString& answerFor) {
  calls_.append(call);
  answersFor_.append(answerFor);
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void ReaderWebView::flush() {
  flushTimer_.stop();
  if (calls_.isEmpty()) return;
  QStringList calls = std::exchange(calls_, {});
  QStringList answersFor = std::exchange(answersFor_, {});
  const QString args = std::exchange(arguments_, {});
  argumentCount_ = 0;
  // A page shown in place is first brought back to how it loaded, in the
  // same script as its new content: no frame shows the one without the other.
  if (std::exchange(resetPending_, false)) {
    // The cells whose inner HTML the batch sets: only setInnerHtml names its
    // cell as what the answer is for.
    QStringList setNext;
    for (const QString& id : answersFor) {
      if (!id.isEmpty()) setNext.append(id.toLower());
    }
    calls.prepend(QStringLiteral("restore(") + jsonText(QJsonArray::fromStringList(setNext)) +
                  QStringLiteral(")"));
    answersFor.prepend(QString());
  }
  // The arguments are written as script text once, here and as they came:
  // the page's text is the bulk of the script.
  const QString callList = calls.join(QLatin1Char(','));
  QString script;
  script.reserve(qsizetype(sizeof kBatchHead) + callList.size() + args.size() + 16);
  script += QLatin1String(kBatchHead);
  script += callList;
  script += QLatin1String("];})([");
  script += args;
  script += QLatin1String("])");
  page()->runJavaScript(script, [this, alive = std::weak_ptr<const bool>(alive_),
                                 answersFor](const QVariant& result) {
    if (alive.expired()) return;  // the view went while the script ran
    // No answer means the document went away before the script ran (a newer
    // navigation); the next render fills the new one.
    const QVariantList answers = result.toList();
    for (qsizetype i = 0; i < answers.size() && i < answersFor.size(); ++i) {
      if (answersFor[i].isNull()) continue;
      const QString answer = answers[i].toString();
      if (answer == QLatin1String("found")) {
        if (!answersFor[i].isEmpty()) emit innerHtmlSet(answersFor[i]);
      } else if (answer == QLatin1String("nodoc") || answer == QLatin1String("nobody")) {
        const char* message = answer == QLatin1String("nodoc") ? kNoDocumentError : kNoBodyError;
        if (failure_) failure_(std::make_exception_ptr(ReaderError(message)));
        return;
      }
    }
  });
}

}  // namespace zelvaran
