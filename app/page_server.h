#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace zelvaran {

class ContainedPlaces;

// Answers the reader's URL scheme: the page file, with the content security
// policy put first (see withPolicyFirst), and the files ContainedPlaces lets
// a page have; every other request is refused. Only GET is answered.
class PageServer : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  explicit PageServer(const ContainedPlaces& places, QObject* parent = nullptr);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  const ContainedPlaces& places_;
};

}  // namespace zelvaran
