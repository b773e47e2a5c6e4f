#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace zelvaran {

class PageServer;

// The files a page of the reader may reach, all through the reader's URL
// scheme: the page file; the program's own data folder (the menu scripts and
// their pictures); and pictures inside the catalogue's folder, which its text
// may name. The checks on URLs compare cleaned paths; what is served is
// checked again with every link resolved (servableFile).
class ContainedPlaces {
 public:
  ContainedPlaces() = default;  // reaches no file at all
  ContainedPlaces(const QString& programData, const QString& catalogFolder,
                  const QString& pageFile);

  // The page file, whatever its "?" parameters.
  bool isPageFile(const QUrl& url) const;
  // A file inside the program's data folder, at any depth.
  bool isProgramFile(const QUrl& url) const;
  // A script directly in the program's data folder (the menu scripts).
  bool isProgramScript(const QUrl& url) const;
  // A picture inside the catalogue's folder, at any depth.
  bool isCataloguePicture(const QUrl& url) const;

  // The file to answer a request for url with, or "" to refuse it: the page
  // file, a file of the program's data folder, or a picture of the
  // catalogue's folder, each only when its real path (links resolved) is a
  // regular file that still lies inside its folder.
  QString servableFile(const QUrl& url) const;

 private:
  struct Folder {
    QString path;      // cleaned, ending in '/'
    QString realPath;  // links resolved, ending in '/'; empty when it does not exist
  };
  static Folder folder(const QString& path);
  static bool holds(const Folder& folder, const QString& path);
  static bool holdsReally(const Folder& folder, const QString& path);

  Folder programData_;
  Folder catalogFolder_;
  QString pageFile_;  // cleaned
};

// The media type the page server gives a file, by its name's ending.
QByteArray servedMimeType(const QString& path);

// Whether a request the page makes may go ahead. Our own loads of a main frame
// (typed, i.e. through load()) of the reader's scheme may; a page's main frame
// only to the page file; no frame inside a page; scripts only the program's
// menu scripts, style sheets only from the program's data folder, pictures
// from there, from the catalogue's folder or inline (data:). Nothing of file:
// or any other scheme.
bool mayRequest(const ContainedPlaces& places, const QUrl& url,
                QWebEngineUrlRequestInfo::ResourceType type,
                QWebEngineUrlRequestInfo::NavigationType navigation);

enum class NavigationVerdict { Accept, OpenOutside, Refuse };

// What becomes of a navigation. The program's own loads go ahead; the page
// may only go to the page file (any parameters: the reader's links), and not
// by a redirect; a clicked link to a web site or a mail address is for the
// user's own programs; anything else is refused.
NavigationVerdict judgeNavigation(const ContainedPlaces& places, const QUrl& url,
                                  QWebEnginePage::NavigationType type, bool isMainFrame);

// True for the addresses that open outside the reader: http, https, mailto.
bool isWebLink(const QUrl& url);

// Opens a web or mail address outside the reader.
using WebLinkOpener = std::function<void(const QUrl&)>;

// Shows a clicked link to the page file without loading the page again (the
// view renders into the document it has): true when it did, false to let the
// engine load it.
using PageFileLinkHandler = std::function<bool(const QUrl&)>;

// Blocks every request mayRequest refuses, for all pages of a profile.
class ContainedRequestInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit ContainedRequestInterceptor(const ContainedPlaces& places, QObject* parent = nullptr);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  const ContainedPlaces& places_;
};

// The page with the navigation filter: judgeNavigation decides, web links go
// to the opener, and no page opens a window. The engine cannot tell a click
// from a script's navigation, so a web link opens outside only right after
// the user clicked or pressed a key in the view, once for each such input.
class ContainedPage : public QWebEnginePage {
  Q_OBJECT

 public:
  ContainedPage(QWebEngineProfile* profile, const ContainedPlaces& places,
                const WebLinkOpener& opener, QObject* parent = nullptr);

  // The user clicked, or pressed Enter or Space, in the view.
  void noteUserInput();

  // Offered every clicked link to the page file that the filter lets through.
  void setPageFileLinkHandler(PageFileLinkHandler handler);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void openOutside(const QUrl& url);

  const ContainedPlaces& places_;
  const WebLinkOpener& opener_;
  PageFileLinkHandler pageFileLink_;
  QElapsedTimer sinceUserInput_;  // invalid: no input waiting for a link
};

// Keeps what a catalogue puts into the view inside its page: gives the view a
// page of a private profile whose settings, request interceptor, page server
// and navigation filter let the page load only its own files and leave
// nothing, and whose every page starts with a script of ours that takes away
// peer connections and form submission before anything else runs. The page's
// content security policy (put first by the page server) keeps the
// catalogue's own scripts from running. Lives as a child of the view, which
// unbinds its page before its children go.
class WebContainment : public QObject {
  Q_OBJECT

 public:
  explicit WebContainment(QWebEngineView& view);
  ~WebContainment() override;

  // The program's data folder, the catalogue's folder and the page file;
  // until they are given, a page may load no file at all.
  void allow(const QString& programData, const QString& catalogFolder, const QString& pageFile);
  // Replaces the desktop's default browser as the place for web links.
  void setWebLinkOpener(WebLinkOpener opener);
  // See ContainedPage::setPageFileLinkHandler.
  void setPageFileLinkHandler(PageFileLinkHandler handler);
  // A reader URL of the page file, whatever its parameters.
  bool isPageFile(const QUrl& url) const { return places_.isPageFile(url); }

 protected:
  // Watches the application's input for the user's clicks and keys in the view.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWebEngineView& view_;
  ContainedPlaces places_;
  WebLinkOpener opener_;
  std::unique_ptr<ContainedRequestInterceptor> interceptor_;
  std::unique_ptr<PageServer> server_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<ContainedPage> page_;  // declared last: goes first
};

}  // namespace zelvaran
