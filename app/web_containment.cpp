#include "app/web_containment.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

#include "app/widget_area.h"

namespace zelvaran {

namespace {

// The cleaned local path of a file: URL on this machine, else "". Decoded
// before cleaning, so that escaped dots and slashes cannot climb out.
QString localPath(const QUrl& url) {
  if (!url.isLocalFile() || !url.host().isEmpty()) return QString();
  const QString path = url.toLocalFile();
  if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return QString();
  return QDir::cleanPath(path);
}

}  // namespace

ContainedPlaces::ContainedPlaces(const QString& dataFolder, const QString& pageFile) {
  if (!dataFolder.isEmpty()) {
    dataFolder_ = QDir::cleanPath(QDir(dataFolder).absolutePath()) + QLatin1Char('/');
  }
  if (!pageFile.isEmpty()) pageFile_ = QDir::cleanPath(QDir().absoluteFilePath(pageFile));
}

bool ContainedPlaces::isPageFile(const QUrl& url) const {
  return !pageFile_.isEmpty() && localPath(url) == pageFile_;
}

bool ContainedPlaces::isInDataFolder(const QUrl& url) const {
  if (dataFolder_.isEmpty()) return false;
  const QString path = localPath(url);
  return path.size() > dataFolder_.size() && path.startsWith(dataFolder_);
}

bool ContainedPlaces::isDataScript(const QUrl& url) const {
  if (!isInDataFolder(url)) return false;
  const QString name = localPath(url).mid(dataFolder_.size());
  return !name.contains(QLatin1Char('/')) && name.endsWith(QLatin1String(".js"));
}

bool isWebLink(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

bool mayRequest(const ContainedPlaces& places, const QUrl& url,
                QWebEngineUrlRequestInfo::ResourceType type,
                QWebEngineUrlRequestInfo::NavigationType navigation) {
  switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
      return navigation == QWebEngineUrlRequestInfo::NavigationTypeTyped || places.isPageFile(url);
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
      return places.isDataScript(url);
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
      return places.isInDataFolder(url) || url.scheme() == QLatin1String("data");
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
      return places.isInDataFolder(url);
    default:  // frames, fetch/XHR, sockets, prefetch, pings, icons, media, fonts, ...
      return false;
  }
}

NavigationVerdict judgeNavigation(const ContainedPlaces& places, const QUrl& url,
                                  QWebEnginePage::NavigationType type, bool isMainFrame) {
  if (!isMainFrame) return NavigationVerdict::Refuse;  // our pages have no frames
  // A typed navigation is one the program starts with load(); a page cannot
  // start one.
  if (type == QWebEnginePage::NavigationTypeTyped) return NavigationVerdict::Accept;
  // Not even the page file by a redirect: a refresh in the catalogue's text
  // would reload every page without end.
  if (type == QWebEnginePage::NavigationTypeRedirect) return NavigationVerdict::Refuse;
  if (places.isPageFile(url)) return NavigationVerdict::Accept;
  if (type == QWebEnginePage::NavigationTypeLinkClicked && isWebLink(url)) {
    return NavigationVerdict::OpenOutside;
  }
  return NavigationVerdict::Refuse;
}

ContainedRequestInterceptor::ContainedRequestInterceptor(const ContainedPlaces& places,
                                                         QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), places_(places) {}

void ContainedRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  info.block(!mayRequest(places_, info.requestUrl(), info.resourceType(), info.navigationType()));
}

ContainedPage::ContainedPage(QWebEngineProfile* profile, const ContainedPlaces& places,
                             const WebLinkOpener& opener, QObject* parent)
    : QWebEnginePage(profile, parent), places_(places), opener_(opener) {
  // A window the page asks for is never made (createWindow gives none); a
  // clicked link meant for another window that leads to a web site opens
  // outside like any other web link.
  connect(this, &QWebEnginePage::newWindowRequested, this,
          [this](QWebEngineNewWindowRequest& request) {
            if (request.isUserInitiated() && isWebLink(request.requestedUrl())) {
              openOutside(request.requestedUrl());
            }
          });
  // No camera, microphone, location, notifications, screen or pointer lock.
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
}

void ContainedPage::noteUserInput() { sinceUserInput_.start(); }

void ContainedPage::setPageFileLinkHandler(PageFileLinkHandler handler) {
  pageFileLink_ = std::move(handler);
}

bool ContainedPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                            bool isMainFrame) {
  switch (judgeNavigation(places_, url, type, isMainFrame)) {
    case NavigationVerdict::Accept:
      // A reader's link shown in place needs no load (a clicked link is only
      // accepted to the page file).
      if (type == NavigationTypeLinkClicked && pageFileLink_ && pageFileLink_(url)) {
        return false;
      }
      return true;
    case NavigationVerdict::OpenOutside:
      openOutside(url);
      return false;
    case NavigationVerdict::Refuse:
      return false;
  }
  return false;
}

QWebEnginePage* ContainedPage::createWindow(WebWindowType) { return nullptr; }

void ContainedPage::openOutside(const QUrl& url) {
  // The navigation of a click comes within milliseconds; a slow machine gets
  // two seconds.
  constexpr qint64 kClickToNavigationMs = 2000;
  const bool clicked =
      sinceUserInput_.isValid() && sinceUserInput_.elapsed() <= kClickToNavigationMs;
  sinceUserInput_.invalidate();
  if (!clicked) return;
  if (opener_) {
    opener_(url);
  } else {
    QDesktopServices::openUrl(url);
  }
}

WebContainment::WebContainment(QWebEngineView& view)
    : QObject(&view),
      view_(view),
      interceptor_(std::make_unique<ContainedRequestInterceptor>(places_)),
      // Off the record: nothing of a page is kept on disk between runs.
      profile_(std::make_unique<QWebEngineProfile>()) {
  // Every request of the profile's pages passes the interceptor, whatever the
  // page's own policy says: WebSockets, prefetches and pings included.
  profile_->setUrlRequestInterceptor(interceptor_.get());

  QWebEngineSettings* settings = profile_->settings();
  // Stays on: switched off, this engine lets a file: page load no other file
  // at all, not the menu scripts, not the pictures, not even the page file
  // with new parameters (the reader's links). Which files a page may read is
  // the interceptor's rule instead (the data folder and the page file), and
  // the page's policy forbids fetch, XHR and frames altogether.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  // A file: page may not reach web servers (pictures, style sheets,
  // prefetches, navigations).
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  // No plugins or PDF viewer for <embed>/<object>, no script-opened windows,
  // no reading of the clipboard.
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  // WebRTC may use only the public interface, never reveal local addresses.
  settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  // No name look-ups ahead of links, no <a ping>, no favicon or touch icon
  // fetches: each would tell a server that the page was shown.
  settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
  settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
  // A file or link dropped on the view would take it away from the page.
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  // Schemes the engine does not know (mailto:, ssh:, ...) reach the
  // navigation filter only from a click; it refuses them or opens mail.
  settings->setUnknownUrlSchemePolicy(
      QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);

  page_ = std::make_unique<ContainedPage>(profile_.get(), places_, opener_);
  view.setPage(page_.get());
  // The page's input arrives at a widget inside the view that the engine
  // makes and replaces as it likes; the application sees all of it.
  qApp->installEventFilter(this);
}

WebContainment::~WebContainment() { qApp->removeEventFilter(this); }

bool WebContainment::eventFilter(QObject* watched, QEvent* event) {
  // The event's type first: the application's filter also sees events of
  // objects still being made or destroyed, which must not be touched.
  bool input = event->type() == QEvent::MouseButtonRelease;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    input = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
  }
  if (!input) return false;
  if (isWithin(watched, view_)) page_->noteUserInput();
  return false;
}

void WebContainment::allow(const QString& dataFolder, const QString& pageFile) {
  places_ = ContainedPlaces(dataFolder, pageFile);
}

void WebContainment::setWebLinkOpener(WebLinkOpener opener) { opener_ = std::move(opener); }

void WebContainment::setPageFileLinkHandler(PageFileLinkHandler handler) {
  page_->setPageFileLinkHandler(std::move(handler));
}

}  // namespace zelvaran
