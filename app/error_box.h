#pragma once

#include <QString>
#include <string>

namespace zelvaran {

// A modal error box: error icon, title "Error", one OK button. Behind an
// interface so that tests can read what would have been shown.
class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  virtual void showError(const QString& text) = 0;
};

class QtErrorBox : public ErrorBox {
 public:
  void showError(const QString& text) override;
};

// The fixed text of the application's error box, as windows-1256 bytes.
const std::string& fatalErrorText();

// windows-1256 text for a widget.
QString uiText(std::string_view cp1256);
// A UTF-8 literal as the code page shows it.
QString uiLiteral(std::string_view utf8);

}  // namespace zelvaran
