#include "app/main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <utility>

#include "app/app_logging.h"
#include "app/backdrop_window.h"
#include "app/caption_switch.h"
#include "app/error_box.h"
#include "app/page_printer.h"
#include "app/page_zoom.h"
#include "app/reader_application.h"
#include "app/reading_controls.h"
#include "app/reading_style_controls.h"
#include "app/right_click_menu.h"
#include "app/skin_layout.h"
#include "app/skin_look.h"
#include "app/web_containment.h"
#include "app/window_input_filter.h"
#include "app/window_modes.h"
#include "catalog/catalog_settings.h"

namespace zelvaran {

void WindowMessageBox::showError(const std::string& text) { box_.showError(uiText(text)); }

MainWindow::MainWindow(const ReaderOptions& options, BackdropWindow& backdrop, ErrorBox& errorBox)
    // A window of its own, the one of the program in the task bar (a dialog
    // transient for the backdrop is listed by none built on libwnck); the
    // backdrop raises it whenever it is activated.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_backdrop(backdrop),
      m_messageBox(errorBox),
      m_userSettings(QString::fromStdString(options.settingsFile)),
      m_readingStoreFile(options.readingStoreFile) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(uiText(ProgramText::ProgramName));
  setWindowIcon(QIcon(QStringLiteral(":/artwork/icon.png")));
  // The skin's size is the least; larger, the skin stretches.
  setMinimumSize(kSkinSize);
  resize(kSkinSize);
  setFont(tahomaFont(12));

  buildSkinAndTitleButtons();
  buildSearchBar();
  buildView(options);
  buildHistoryButtons();
  buildActionsAndMenus(options);
  placeControlsOnSkin();
  orderTabChain();
  setCaptionRemoved(this, true);
  m_modes = new WindowModes(*this, backdrop, m_userSettings);

  m_renderTimer = std::make_unique<QtOneShotTimer>(options.renderDelayMs, [this] {
    readerStep([](Reader& reader) { reader.onRenderTimer(); });
  });
  connectControls();
  installInputFilter();
}

void MainWindow::buildSkinAndTitleButtons() {
  m_skin = new QLabel(this);
  m_skin->setObjectName(QStringLiteral("skin"));
  m_skin->setGeometry(0, 0, 1000, 648);
  m_skin->setPixmap(artworkPicture("skin.jpg"));
  m_skinFrame = std::make_unique<SkinFrame>(m_skin, artworkPicture("skin.jpg"));
  m_skin->setAccessibleName(uiText(ProgramText::ProgramName));

  m_minimiseButton =
      new ImageButton(QStringLiteral("minimiseButton"), artworkPicture("minimise.jpg"),
                      {911, 4, 23, 23}, uiText(ProgramText::MinimiseProgram), this);
  m_fullScreenButton =
      new ImageButton(QStringLiteral("fullScreenButton"), artworkPicture("fullscreen.jpg"),
                      {941, 10, 23, 22}, uiText(ProgramText::FullScreen), this);
  m_exitButton = new ImageButton(QStringLiteral("exitButton"), artworkPicture("exit.jpg"),
                                 {969, 20, 23, 22}, uiText(ProgramText::ExitProgram), this);
}

void MainWindow::buildView(const ReaderOptions& options) {
  m_view = new ReaderWebView(this);
  m_view->setObjectName(QStringLiteral("view"));
  m_view->setGeometry(1, 176, 998, 454);
  m_view->setAccessibleName(uiText(ProgramText::PageText));
  m_view->setZoomFactor(m_userSettings.zoom());
  m_readingStyle = new ReadingStyleControls(*m_view, m_userSettings, this);
  if (options.openWebLink) {
    m_view->containment().setWebLinkOpener([open = options.openWebLink](const QUrl& url) {
      open(url.toString(QUrl::FullyEncoded).toStdString());
    });
  }
  m_view->setFailureHandler(
      [](std::exception_ptr failure) { ReaderApplication::instance()->handleFailure(failure); });
}

void MainWindow::buildHistoryButtons() {
  // The history buttons sit on the bar at the right, above the group menu,
  // back outermost as the pages read right to left.
  m_backButton = new ImageButton(QStringLiteral("backButton"), artworkPicture("previous.png"),
                                 {968, 150, 23, 22}, uiText(ProgramText::PreviousPage), this);
  m_forwardButton = new ImageButton(QStringLiteral("forwardButton"), artworkPicture("next.png"),
                                    {941, 150, 23, 22}, uiText(ProgramText::NextPage), this);
  updateHistoryButtons();
}

void MainWindow::buildActionsAndMenus(const ReaderOptions& options) {
  m_pagePrinter = new PagePrinter(*m_view, this);
  // Every key of the window comes from the table of actions.
  m_actions = std::make_unique<ReaderActions>(
      *this, [this](ReaderAction action) { guarded([&] { perform(action); }); });
  m_readingStyle->largerButton()->showKeys((*m_actions)[ReaderAction::LargerText]->shortcut());
  m_readingStyle->smallerButton()->showKeys((*m_actions)[ReaderAction::SmallerText]->shortcut());

  // The page's right-click menus: the page menu, and on a prayer's row the
  // prayer menu, the same with the prayer's entries first.
  m_contextMenu = m_actions->makePageMenu(this);
  m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
  m_contextMenu->setAccessibleName(uiText(ProgramText::PageMenu));
  m_prayerMenu = m_actions->makePrayerMenu(this);
  m_prayerMenu->setObjectName(QStringLiteral("prayerMenu"));
  m_prayerMenu->setAccessibleName(uiText(ProgramText::PrayerMenu));
  for (QMenu* menu : {m_contextMenu, m_prayerMenu}) {
    menu->setLayoutDirection(Qt::RightToLeft);
    menu->addMenu(m_readingStyle->makeFaceMenu(menu));
  }
  QPointer<ReaderWebView> view = m_view;
  RightClickMenu::PageQuestions questions;
  questions.prayerAt = [view](QPoint point, std::function<void(int)> answer) {
    if (view) view->askPrayerAt(point, std::move(answer));
  };
  questions.keyMenuPlace = [view](std::function<void(QPoint, int)> answer) {
    if (view) view->askKeyMenuPlace(std::move(answer));
  };
  m_rightClickMenu = new RightClickMenu(*m_view, std::move(questions), *m_contextMenu,
                                        *m_prayerMenu, options.menuAnswerWaitMs, this);
  m_readingControls =
      new ReadingControls(*this, *m_view, *m_actions, *m_rightClickMenu,
                          [this](const std::function<void(Reader&)>& step) { readerStep(step); });
}

void MainWindow::placeControlsOnSkin() {
  // The search bar stays at the left where the skin draws it, its box
  // growing; the picture buttons stay at the right; the browser takes the rest.
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_searchButton, m_exactLabel, m_exactCheck, m_groupCombo}) {
    m_skinFrame->add(control, SkinAnchor::Left);
  }
  m_skinFrame->add(m_searchEdit, SkinAnchor::SearchBox);
  for (QWidget* control : std::initializer_list<QWidget*>{
           m_minimiseButton, m_fullScreenButton, m_exitButton, m_backButton, m_forwardButton,
           m_readingStyle->largerButton(), m_readingStyle->smallerButton(),
           m_readingControls->bookmarkButton(), m_readingControls->bookmarksButton()}) {
    m_skinFrame->add(control, SkinAnchor::Right);
  }
  m_skinFrame->add(m_view, SkinAnchor::Body);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  m_skinFrame->layOut(size());
  QWidget::resizeEvent(event);
}

void MainWindow::connectControls() {
  // The browser makes the widget that takes its focus with its first page,
  // and that moves the view in the tab chain.
  connect(m_view, &QWebEngineView::loadFinished, this, [this] { orderTabChain(); });
  connect(m_exitButton, &QAbstractButton::clicked, this, [this] { exitReader(); });
  connect(m_fullScreenButton, &QAbstractButton::clicked, this, [this] { toggleFullScreen(); });
  connect(m_minimiseButton, &QAbstractButton::clicked, this, [this] { minimise(); });
  connect(m_backButton, &QAbstractButton::clicked, this, [this] { goBack(); });
  connect(m_forwardButton, &QAbstractButton::clicked, this, [this] { goForward(); });
  connect(m_searchButton, &QAbstractButton::clicked, this,
          [this] { readerStep([](Reader& reader) { reader.runSearch(); }); });
}

void MainWindow::installInputFilter() {
  WindowInputFilter::Handlers handlers;
  handlers.searchKeyReleased = [this](int key) {
    readerStep([key](Reader& reader) { reader.onSearchKeyReleased(key); });
  };
  handlers.shiftedKey = [this](ReaderAction action) { m_actions->trigger(action); };
  handlers.gesture = [this](PointerGesture gesture) {
    if (const auto action = actionForGesture(gesture)) m_actions->trigger(*action);
  };
  handlers.rightButtonPressed = [this](QPoint at) { m_rightClickMenu->buttonPressed(at); };
  handlers.rightButtonDoubleClicked = [this](QPoint at) {
    m_rightClickMenu->buttonDoubleClicked(at);
  };
  handlers.rightButtonReleased = [this] { m_rightClickMenu->buttonReleased(); };
  handlers.contextMenuAsked = [this](QPoint at) { m_rightClickMenu->menuAskedAt(at); };
  handlers.menuKeyPressed = [this] { m_rightClickMenu->keyPressed(); };
  m_inputFilter = std::make_unique<WindowInputFilter>(
      WindowInputFilter::Controls{this, m_view, m_searchEdit, m_exactLabel, m_exactCheck},
      std::move(handlers));
}

void MainWindow::perform(ReaderAction action) {
  if (m_readingControls->perform(action)) return;
  switch (action) {
    case ReaderAction::GoBack:
      return goBack();
    case ReaderAction::GoForward:
      return goForward();
    case ReaderAction::FocusSearch:
      return focusSearch();
    case ReaderAction::ClosePageMenus:
      return closePageMenus();
    case ReaderAction::ToggleFullScreen:
      return toggleFullScreen();
    case ReaderAction::ZoomIn:
      return zoomIn();
    case ReaderAction::ZoomOut:
      return zoomOut();
    case ReaderAction::ResetZoom:
      return resetZoom();
    case ReaderAction::LargerText:
      return m_readingStyle->largerText();
    case ReaderAction::SmallerText:
      return m_readingStyle->smallerText();
    case ReaderAction::Copy:
      return copySelection();
    case ReaderAction::Print:
      return m_pagePrinter->print();
    case ReaderAction::SaveAsPdf:
      return m_pagePrinter->saveAsPdf(m_reader ? uiText(m_reader->pageState().pageTitle)
                                               : QString());
    case ReaderAction::CloseWindow:
      close();
      return;
    default:  // the reading controls' own
      return;
  }
}

void MainWindow::attachCatalogue(std::unique_ptr<Catalog> catalog, const ReaderPlaces& places,
                                 const std::string& pageFile) {
  m_catalog = std::move(catalog);
  // Qt's logging may be called from the index's worker thread.
  const auto toLog = [](std::string_view message) {
    qCDebug(lcCore).noquote() << QString::fromUtf8(message.data(), qsizetype(message.size()));
  };
  m_reader = std::make_unique<Reader>(pageFile, places, *m_catalog, *m_view, *m_renderTimer,
                                      m_messageBox, toLog);
  m_view->containment().allow(
      QFile::decodeName(places.dataDir.c_str()),
      QFileInfo(QFile::decodeName(places.catalogFile.c_str())).absolutePath(),
      QFile::decodeName(pageFile.c_str()));
  m_view->setPageLoadedHandler([this] { guarded([this] { m_reader->onPageLoaded(); }); });
  m_reader->setMarkPrayerRows(true);
  m_reader->setReadingKeeper(std::make_unique<ReadingKeeper>(*m_catalog, places.catalogFile,
                                                             places.catalogueFingerprint,
                                                             openReadingStore(m_readingStoreFile)));

  // The page builder reads the search bar at every build, so it follows every
  // change of the controls.
  connect(m_searchEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_reader->searchBar().text = text.toStdString(); });
  connect(m_exactCheck, &QCheckBox::toggled, this,
          [this](bool on) { m_reader->searchBar().exact = on; });
  connect(m_groupCombo, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_reader->searchBar().selectedIndex = index; });
}

MainWindow::~MainWindow() {
  // The input goes first: it may reach any control.
  m_inputFilter.reset();
  // The view goes before the timer and the reader that its handlers call.
  m_view->setPageLoadedHandler(nullptr);
  delete m_view;
  m_view = nullptr;
}

void MainWindow::showModal() {
  setWindowModality(Qt::ApplicationModal);
  if (!m_shownBefore) {
    m_shownBefore = true;
    m_modes->apply();
  }
  show();
  raise();
  activateWindow();
  activate();
}

void MainWindow::activate() {
  readerStep([](Reader& reader) { reader.activate(); });
}

void MainWindow::orderTabChain() {
  // The search bar's four controls, then the picture buttons, then the page.
  QWidget* const chain[] = {m_searchEdit,
                            m_groupCombo,
                            m_exactCheck,
                            m_searchButton,
                            m_backButton,
                            m_forwardButton,
                            m_readingControls->bookmarkButton(),
                            m_readingControls->bookmarksButton(),
                            m_readingStyle->largerButton(),
                            m_readingStyle->smallerButton(),
                            m_minimiseButton,
                            m_fullScreenButton,
                            m_exitButton,
                            m_view};
  for (std::size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void MainWindow::readerStep(const std::function<void(Reader&)>& step) {
  if (!m_reader) return;  // not before the catalogue is there
  guarded([&] { step(*m_reader); });
  updateHistoryButtons();
  // The list follows the group on display.
  if (m_reader->searchBar().listVersion != m_groupListVersion) fillGroupCombo();
}

void MainWindow::updateHistoryButtons() {
  m_backButton->setEnabled(m_reader && m_reader->canGoBack());
  m_forwardButton->setEnabled(m_reader && m_reader->canGoForward());
}

void MainWindow::goBack() {
  readerStep([](Reader& reader) { reader.goBack(); });
}

void MainWindow::goForward() {
  readerStep([](Reader& reader) { reader.goForward(); });
}

void MainWindow::zoomIn() { setZoom(zoomedIn(m_view->zoomFactor())); }

void MainWindow::zoomOut() { setZoom(zoomedOut(m_view->zoomFactor())); }

void MainWindow::resetZoom() { setZoom(1.0); }

void MainWindow::setZoom(double factor) {
  factor = usableZoom(factor);
  m_view->setZoomFactor(factor);
  m_userSettings.setZoom(factor);
}

void MainWindow::focusSearch() {
  m_searchEdit->setFocus(Qt::ShortcutFocusReason);
  m_searchEdit->selectAll();
}

void MainWindow::closePageMenus() { m_view->closePageMenus(); }

void MainWindow::exitReader() {
  // Where the page was scrolled to, for the next run to continue at.
  m_readingControls->recordScrollPosition();
  QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // However it is closed (its title bar, Alt+F4, the window manager), the
  // program ends: nothing would bring a closed main window back.
  event->accept();
  m_modes->rememberPlace();
  exitReader();
}

void MainWindow::toggleFullScreen() { m_modes->toggle(); }

void MainWindow::minimise() { m_modes->minimise(m_contextMenu); }

void MainWindow::copySelection() {
  // There is no per-thread input language on Linux to switch to Persian before
  // copying; the selection goes onto the clipboard as it is.
  const std::string text = m_view->selectedText();
  // Nothing selected copies nothing: the clipboard keeps what it holds.
  if (text.empty()) return;
  QGuiApplication::clipboard()->setText(uiText(text));
}

}  // namespace zelvaran
