#include "app/web_containment.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

#include "app/app_logging.h"
#include "app/page_scripts.h"
#include "app/page_server.h"
#include "app/reader_scheme.h"
#include "app/widget_area.h"

namespace zelvaran {

namespace {

// The kinds of file the page server answers with, by name ending; pictures
// are the only kind a catalogue's folder may give.
struct ServedType {
  const char* suffix;
  const char* mimeType;
  bool picture;
};
constexpr ServedType kServedTypes[] = {
    {"js", "text/javascript", false}, {"css", "text/css", false}, {"html", "text/html", false},
    {"gif", "image/gif", true},       {"png", "image/png", true}, {"jpg", "image/jpeg", true},
    {"jpeg", "image/jpeg", true},     {"bmp", "image/bmp", true}, {"webp", "image/webp", true},
    {"ico", "image/x-icon", true},
};

const ServedType* servedTypeOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  for (const ServedType& type : kServedTypes) {
    if (suffix == QLatin1String(type.suffix)) return &type;
  }
  return nullptr;
}

bool isPicture(const QString& path) {
  const ServedType* type = servedTypeOf(path);
  return type && type->picture;
}

// A regular file at path, links resolved (a FIFO or device would hold up
// the reading of it).
bool isRegularFile(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

QByteArray servedMimeType(const QString& path) {
  const ServedType* type = servedTypeOf(path);
  return type ? QByteArray(type->mimeType) : QByteArrayLiteral("application/octet-stream");
}

ContainedPlaces::Folder ContainedPlaces::folder(const QString& path) {
  if (path.isEmpty()) return {};
  Folder folder;
  folder.path = QDir::cleanPath(QDir(path).absolutePath()) + QLatin1Char('/');
  const QString real = QFileInfo(folder.path).canonicalFilePath();
  if (!real.isEmpty())
    folder.realPath = real == QLatin1String("/") ? real : real + QLatin1Char('/');
  return folder;
}

bool ContainedPlaces::holds(const Folder& folder, const QString& path) {
  return !folder.path.isEmpty() && path.size() > folder.path.size() && path.startsWith(folder.path);
}

bool ContainedPlaces::holdsReally(const Folder& folder, const QString& path) {
  if (folder.realPath.isEmpty()) return false;
  const QString real = QFileInfo(path).canonicalFilePath();
  return real.size() > folder.realPath.size() && real.startsWith(folder.realPath) &&
         isRegularFile(real);
}

ContainedPlaces::ContainedPlaces(const QString& programData, const QString& catalogFolder,
                                 const QString& pageFile)
    : programData_(folder(programData)), catalogFolder_(folder(catalogFolder)) {
  if (!pageFile.isEmpty()) pageFile_ = QDir::cleanPath(QDir().absoluteFilePath(pageFile));
}

bool ContainedPlaces::isPageFile(const QUrl& url) const {
  return !pageFile_.isEmpty() && localPathOf(url) == pageFile_;
}

bool ContainedPlaces::isProgramFile(const QUrl& url) const {
  return holds(programData_, localPathOf(url));
}

bool ContainedPlaces::isProgramScript(const QUrl& url) const {
  if (!isProgramFile(url)) return false;
  const QString name = localPathOf(url).mid(programData_.path.size());
  return !name.contains(QLatin1Char('/')) && name.endsWith(QLatin1String(".js"));
}

bool ContainedPlaces::isCataloguePicture(const QUrl& url) const {
  const QString path = localPathOf(url);
  return holds(catalogFolder_, path) && isPicture(path);
}

QString ContainedPlaces::servableFile(const QUrl& url) const {
  const QString path = localPathOf(url);
  if (path.isEmpty()) return QString();
  if (path == pageFile_) return isRegularFile(path) ? path : QString();
  if (holds(programData_, path)) return holdsReally(programData_, path) ? path : QString();
  if (holds(catalogFolder_, path) && isPicture(path)) {
    return holdsReally(catalogFolder_, path) ? path : QString();
  }
  return QString();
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
      return places.isPageFile(url) ||
             (navigation == QWebEngineUrlRequestInfo::NavigationTypeTyped &&
              url.scheme() == QLatin1String(kReaderScheme));
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
      return places.isProgramScript(url);
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
      return places.isProgramFile(url) || places.isCataloguePicture(url) ||
             url.scheme() == QLatin1String("data");
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
      return places.isProgramFile(url);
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
  const bool allowed =
      mayRequest(places_, info.requestUrl(), info.resourceType(), info.navigationType());
  if (!allowed) {
    qCDebug(lcContainment) << "blocked request" << info.resourceType() << info.requestUrl();
  }
  info.block(!allowed);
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
      qCDebug(lcContainment) << "refused navigation, for the desktop" << type << url;
      openOutside(url);
      return false;
    case NavigationVerdict::Refuse:
      qCDebug(lcContainment) << "refused navigation" << type << (isMainFrame ? "main" : "sub")
                             << "frame" << url;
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
  if (!clicked) {
    qCDebug(lcContainment) << "not opened outside: no click before it" << url;
    return;
  }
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
      server_(std::make_unique<PageServer>(places_)),
      // Off the record: nothing of a page is kept on disk between runs.
      profile_(std::make_unique<QWebEngineProfile>()) {
  // Every request of the profile's pages passes the interceptor, whatever the
  // page's own policy says: WebSockets, prefetches and pings included.
  profile_->setUrlRequestInterceptor(interceptor_.get());

  // The pages and the program's files come from the page server alone.
  profile_->installUrlSchemeHandler(kReaderScheme, server_.get());
  profile_->scripts()->insert(scriptAtDocumentStart(QStringLiteral("zelvaran-page-guard"),
                                                    pageScriptSource("page_guard.js"),
                                                    QWebEngineScript::MainWorld, true));

  QWebEngineSettings* settings = profile_->settings();
  // No page reaches a file: URL; the page server answers for the files a
  // page may have.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  // A page may not reach web servers (pictures, style sheets, prefetches,
  // navigations).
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

void WebContainment::allow(const QString& programData, const QString& catalogFolder,
                           const QString& pageFile) {
  places_ = ContainedPlaces(programData, catalogFolder, pageFile);
}

void WebContainment::setWebLinkOpener(WebLinkOpener opener) { opener_ = std::move(opener); }

void WebContainment::setPageFileLinkHandler(PageFileLinkHandler handler) {
  page_->setPageFileLinkHandler(std::move(handler));
}

}  // namespace zelvaran
