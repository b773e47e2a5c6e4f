#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <memory>

#include "app/image_button.h"
#include "app/reader_options.h"
#include "browser/qt_html_view.h"
#include "browser/qt_one_shot_timer.h"
#include "browser/reader.h"
#include "catalog/catalog_connection.h"
#include "catalog/catalog_settings.h"
#include "search/message_box.h"

namespace zelvaran {

class ErrorBox;
class ZeroForm;

// The reader's message box on the window's error box.
class WindowMessageBox : public MessageBox {
 public:
  explicit WindowMessageBox(ErrorBox& box) : box_(box) {}
  void showError(const std::string& cp1256Text) override;

 private:
  ErrorBox& box_;
};

// The skinned main window: the picture buttons, the search bar and the
// embedded browser, wired to the Reader that does the work.
class MainForm : public QWidget {
  Q_OBJECT

 public:
  // Lays out the controls, removes the caption, opens the catalogue and waits
  // (the splash is still up). Throws when the catalogue cannot be opened.
  MainForm(const ReaderOptions& options, ZeroForm& zeroForm, ErrorBox& errorBox);
  ~MainForm() override;

  // Shows the window modally (centred the first time) and runs its activation.
  void showModal();
  void FormActivate();

  void JvImage1Click();  // exit
  void JvImage2Click();  // full screen <-> window
  void JvImage5Click();  // minimise
  void Copy1Click();
  // Right-button presses inside the browser open PopupMenu1 and go no further.
  bool ApplicationEvents1Message(QObject* receiver, QEvent* event);

  Reader& reader() { return *reader_; }
  QtHtmlView& view() { return *WebBrowser1; }

  QLabel* header_image;
  ImageButton* JvImage5;
  ImageButton* JvImage2;
  ImageButton* JvImage1;
  QLineEdit* what_txt;
  QComboBox* where_cmb2;
  QCheckBox* exact_chbox;
  QLabel* Label2;
  ImageButton* searchBtn;
  QtHtmlView* WebBrowser1;
  QComboBox* whereId_cmb;
  ImageButton* JvImage3;
  ImageButton* JvImage4;
  QMenu* PopupMenu1;
  QAction* Copy1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const ReaderOptions& options);
  void showGroupLists();

  ZeroForm& zeroForm_;
  WindowMessageBox messageBox_;
  CatalogSettings settings_;  // fixed when the window is created
  std::unique_ptr<CatalogConnection> catalog_;
  std::unique_ptr<QtOneShotTimer> Timer1;
  std::unique_ptr<Reader> reader_;
  bool shownBefore_ = false;
};

}  // namespace zelvaran
