#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <exception>
#include <functional>
#include <memory>

#include "reader/html_view.h"

class QWebEngineLoadingInfo;

namespace zelvaran {

class WebContainment;

// HtmlView on Qt WebEngine. Element access runs as scripts, which Qt WebEngine
// runs in order and answers asynchronously: the element-lookup errors reach
// the failure handler when the answer comes, not the caller. The element
// changes of one turn of the event loop go to the page as one script, so that
// the page never shows half of them.
//
// Pages show in place: a navigation to the page file (the reader's own links,
// its history steps, its activation) while the view shows that very file, as
// loaded and unchanged on disk since, loads nothing. The view takes the new
// address (with the History API, so that the address is the one a load would
// have given), reports the page as loaded, and with the next element changes
// first brings the document back to how it was loaded: every element the
// reader wrote to holds what it held then, nothing is selected, focused or
// open in the menu, and the page is at its top. The content never goes blank
// in between.
class ReaderWebView : public QWebEngineView, public HtmlView {
  Q_OBJECT

 public:
  explicit ReaderWebView(QWidget* parent = nullptr);

  // Called for every finished load, failed loads included, and for every page
  // shown in place; not for a navigation stopped before it showed anything.
  void setPageLoadedHandler(std::function<void()> handler);
  // Receives the failures found in script answers.
  void setFailureHandler(std::function<void(std::exception_ptr)> handler);

  // Loads the page file while the window is hidden, without telling the page
  // loaded handler: the engine starts and the page is ready to be shown. No
  // load is reported from then until the next navigate().
  void preload(const std::string& path);
  // The preload has not finished yet.
  bool preloading() const { return preloading_; }

  void navigate(const std::string& address) override;
  std::string currentAddress() const override;
  bool setInnerHtml(std::string_view elementId, const std::string& html) override;
  void scrollToTopLeft() override;
  void scrollToElement(std::string_view elementId) override;
  void scrollToPosition(int y) override;
  // Lays the style sheet css over every page from now on, the one on display
  // included, as a sheet of the view's own: the page files stay as written.
  void setReadingStyle(const QString& css);
  // Closes the group menu's open fly-outs.
  void closePageMenus();
  // Asks which prayer's row lies at a point of the view (its pixels); answer
  // receives its id, 0 for none. The answer may come after the view went:
  // answer must know whether what it touches is still there.
  void askPrayerAt(QPoint point, std::function<void(int prayerId)> answer);
  // Asks where a menu asked for by key belongs: the focused element of the
  // page where it is in sight, else the middle of the view (a point of the
  // view), and the prayer whose row lies there (0 for none). The answer may
  // come after the view went, as above.
  void askKeyMenuPlace(std::function<void(QPoint point, int prayerId)> answer);

  // The text selected in the page, as UTF-8.
  std::string selectedText() const;

  // The URL an address stands for, resolved against the URL on display: an
  // absolute path is a file, "?..." keeps the current page and replaces its
  // parameters, anything else is a URL; a file is shown through the reader's
  // scheme. Built as text, since QUrl::fromUserInput would escape the "?"s.
  static QUrl addressToUrl(const QString& address, const QUrl& current);

  WebContainment& containment() { return *containment_; }

 signals:
  // An element's inner HTML has been set in the document on display.
  void innerHtmlSet(const QString& elementId);
  // The preload has finished (loaded or not).
  void preloadFinished();

 private:
  // Which file a name leads to, and which writing of it: every writing of
  // the page file is a new file renamed into place, and the same page
  // again is not written at all (see writeFileUnlessSame).
  struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 modifiedNs = -1;
    bool operator==(const FileIdentity&) const = default;
  };
  static FileIdentity identityOf(const QString& path);

  // The page file as the last load showed it.
  struct LoadedFile {
    QString path;  // empty: no file on display
    FileIdentity identity;
  };

  void loadUrl(const QUrl& url);
  void onLoadingChanged(const QWebEngineLoadingInfo& info);
  bool canShowInPlace(const QUrl& url) const;
  void showInPlace(const QUrl& url);
  // A clicked link to the page file: shown in place when it can be.
  bool takeLinkInPlace(const QUrl& url);

  // The reader's script of every new document, followed by the step of
  // the reading style when there is one.
  void setViewScript(const QString& readingStyleStep);

  // Adds a step (JSON, see app/scripts/view.js) to the next batch; its
  // answer concerns answerFor: an element id to report, "" for the document
  // only, null for no answer.
  void queue(const QString& step, const QString& answerFor);
  // Sends what is queued to the page as one batch.
  void flush();
  void takeAnswers(const QVariant& result, const QStringList& answersFor);

  WebContainment* containment_;  // a child: what the page may reach
  std::function<void()> pageLoaded_;
  std::function<void(std::exception_ptr)> failure_;
  bool preloading_ = false;
  bool quiet_ = false;  // preloaded, not yet navigated

  LoadedFile loaded_;
  int navigation_ = 0;         // counts navigations; an older one's answer is stale
  QString inPlaceAddress_;     // the address shown in place; empty after a load
  QList<QUrl> takenInPlace_;   // clicked links shown in place, whose loads the engine ends
  bool resetPending_ = false;  // the next batch first restores the document

  const QString viewScript_;  // app/scripts/view.js
  QStringList steps_;
  QStringList answersFor_;
  QTimer flushTimer_;

  // Gone with this view's own members, before the base class deletes the
  // children (the containment and its page, which answers the scripts still
  // running as it goes): a script's answer that finds it expired touches
  // nothing. A QPointer would still hold then.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace zelvaran
