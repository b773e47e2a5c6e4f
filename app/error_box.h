#pragma once

#include <QString>
#include <exception>
#include <string>

#include "text/program_texts.h"

namespace zelvaran {

// A modal error box: error icon, a Persian title, one OK button (Persian with
// Qt's translation). Behind an interface so that tests can read what would
// have been shown.
class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  // details, when given, is shown under the text.
  virtual void showError(const QString& text, const QString& details = {}) = 0;
};

class QtErrorBox : public ErrorBox {
 public:
  void showError(const QString& text, const QString& details = {}) override;
};

// What a failure says of itself, as UTF-8 (bytes that are not shown as
// U+FFFD), or a note that it had none.
std::string failureMessage(std::exception_ptr failure);

// Reports a failure that ends the program: its message on standard error
// ("zelvaran: ..."), and the fixed box with the message in its details.
void reportFatalFailure(ErrorBox& box, std::exception_ptr failure);

// The fixed text of the application's error box.
const std::string& fatalErrorText();

// UTF-8 text for a widget.
QString uiText(std::string_view utf8);
// One of the program's own texts for a widget.
QString uiText(ProgramText text);

}  // namespace zelvaran
