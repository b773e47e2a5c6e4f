#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>

#include "catalog/codec.h"

namespace zelvaran {

void QtErrorBox::showError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  // Both texts it shows are Persian: lay the box out right to left.
  box.setLayoutDirection(Qt::RightToLeft);
  box.exec();
}

const std::string& fatalErrorText() {
  static const std::string text =
      codec::fromUtf8("بعلت خطاي بوجود آمده برنامه نميتواند روال عادي خود را ادامه دهد") +
      "\n\r\n\r" + std::string(55, ' ') + codec::fromUtf8("لطفا برنامه را دوباره اجرا نماييد");
  return text;
}

QString uiText(std::string_view cp1256) {
  return QString::fromStdU16String(codec::toUtf16(cp1256));
}

QString uiLiteral(std::string_view utf8) { return uiText(codec::fromUtf8(utf8)); }

}  // namespace zelvaran
