#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "text/codec.h"

namespace zelvaran {

void QtErrorBox::showError(const QString& text, const QString& details) {
  QMessageBox box(QMessageBox::Critical, uiText(ProgramText::ErrorTitle), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("errorBox"));
  // The cause (the file and the reason) as the box's second line, where a
  // person sees it and can report it.
  if (!details.isEmpty()) box.setInformativeText(details);
  // Both texts it shows are Persian: lay the box out right to left.
  box.setLayoutDirection(Qt::RightToLeft);
  box.exec();
}

const std::string& fatalErrorText() {
  static const std::string text(programText(ProgramText::FatalError));
  return text;
}

std::string failureMessage(std::exception_ptr failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return codec::sanitizedUtf8(e.what());
  } catch (...) {
  }
  return "an unknown failure";
}

void reportFatalFailure(ErrorBox& box, std::exception_ptr failure) {
  const std::string reason = failureMessage(failure);
  std::cerr << "zelvaran: " << reason << std::endl;
  box.showError(uiText(fatalErrorText()), QString::fromUtf8(reason));
}

QString uiText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString uiText(ProgramText text) { return uiText(programText(text)); }

}  // namespace zelvaran
