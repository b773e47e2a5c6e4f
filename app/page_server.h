#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace zelvaran {

class ContainedPlaces;

// The largest page file and the largest other file (a picture, a script of
// the program) the page server answers with; anything larger is refused.
inline constexpr qint64 kMostPageBytes = 256 * 1024 * 1024;
inline constexpr qint64 kMostFileBytes = 32 * 1024 * 1024;

// Answers the reader's URL scheme: the page file, UTF-8 with the content
// security policy put first (see servedPageHead), and the files
// ContainedPlaces lets a page have; every other request is refused. Only GET
// is answered. Files are handed to the engine open, which reads them in
// pieces.
class PageServer : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  explicit PageServer(const ContainedPlaces& places, QObject* parent = nullptr);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  const ContainedPlaces& places_;
};

}  // namespace zelvaran
