#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/image_button.h"
#include "app/qt_one_shot_timer.h"
#include "app/reader_actions.h"
#include "app/reader_options.h"
#include "app/reader_web_view.h"
#include "app/user_settings.h"
#include "catalog/catalog.h"
#include "reader/message_box.h"
#include "reader/reader.h"

namespace zelvaran {

class ErrorBox;
class BackdropWindow;
class PagePrinter;
class ReadingControls;
class ReadingStyleControls;
class RightClickMenu;
class SkinFrame;
class WindowModes;
class WindowInputFilter;

// The reader's message box on the window's error box.
class WindowMessageBox : public MessageBox {
 public:
  explicit WindowMessageBox(ErrorBox& box) : box_(box) {}
  void showError(const std::string& text) override;

 private:
  ErrorBox& box_;
};

// The skinned main window: the picture buttons, the search bar and the
// embedded browser, wired to the Reader that does the work. Its controls are
// found by object name (QObject::findChild), as the tests do.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Lays out the controls and the browser and removes the caption; the
  // reader comes with the catalogue (attachCatalogue), which opens meanwhile.
  MainWindow(const ReaderOptions& options, BackdropWindow& backdrop, ErrorBox& errorBox);
  ~MainWindow() override;

  // The open catalogue and the page file: the reader starts on them.
  void attachCatalogue(std::unique_ptr<Catalog> catalog, const ReaderPlaces& places,
                       const std::string& pageFile);
  bool hasCatalogue() const { return m_reader != nullptr; }

  // Shows the window modally (centred the first time) and runs its activation.
  void showModal();
  void activate();

  void exitReader();
  void toggleFullScreen();  // full screen <-> window
  void minimise();
  void copySelection();

  // The history steps, as the buttons, Alt+arrows, Backspace and the mouse's
  // side buttons take them.
  void goBack();
  void goForward();
  // The page zoom, kept in the user's settings.
  void zoomIn();
  void zoomOut();
  void resetZoom();
  void setZoom(double factor);
  // Ctrl+F: the search box, its text selected.
  void focusSearch();
  // Esc: closes the page's open group menus.
  void closePageMenus();

  Reader& reader() { return *m_reader; }
  ReadingStyleControls& readingStyle() { return *m_readingStyle; }
  ReaderWebView& view() { return *m_view; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The set-up steps of the constructor, in the order the controls stack.
  void buildSkinAndTitleButtons();
  void buildSearchBar();
  void buildView(const ReaderOptions& options);
  void buildHistoryButtons();
  void buildActionsAndMenus(const ReaderOptions& options);
  void placeControlsOnSkin();
  void connectControls();
  void installInputFilter();

  // What each action of the table does.
  void perform(ReaderAction action);
  void fillGroupCombo();
  void orderTabChain();
  // Runs a step of the reader (failures go to the error handler) and shows
  // where its history can go.
  void readerStep(const std::function<void(Reader&)>& step);
  void updateHistoryButtons();

  QLabel* m_skin;
  std::unique_ptr<SkinFrame> m_skinFrame;
  WindowModes* m_modes = nullptr;
  ImageButton* m_minimiseButton;
  ImageButton* m_fullScreenButton;
  ImageButton* m_exitButton;
  QLineEdit* m_searchEdit;
  QComboBox* m_groupCombo;
  QCheckBox* m_exactCheck;
  QLabel* m_exactLabel;
  ImageButton* m_searchButton;
  ReaderWebView* m_view = nullptr;
  ImageButton* m_backButton;
  ImageButton* m_forwardButton;
  std::unique_ptr<ReaderActions> m_actions;
  QMenu* m_contextMenu = nullptr;
  QMenu* m_prayerMenu = nullptr;
  RightClickMenu* m_rightClickMenu = nullptr;
  PagePrinter* m_pagePrinter = nullptr;
  ReadingStyleControls* m_readingStyle = nullptr;
  std::unique_ptr<WindowInputFilter> m_inputFilter;
  ReadingControls* m_readingControls = nullptr;  // a child

  BackdropWindow& m_backdrop;
  WindowMessageBox m_messageBox;
  std::unique_ptr<Catalog> m_catalog;
  std::unique_ptr<QtOneShotTimer> m_renderTimer;
  std::unique_ptr<Reader> m_reader;
  UserSettings m_userSettings;
  std::string m_readingStoreFile;  // empty: the person's own
  int m_groupListVersion = -1;     // of the reader's list that the drop-down shows
  bool m_shownBefore = false;
};

}  // namespace zelvaran
