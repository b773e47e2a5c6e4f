#include "app/main_window.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QScreen>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <utility>

#include "app/backdrop_window.h"
#include "app/caption_switch.h"
#include "app/centring.h"
#include "app/error_box.h"
#include "app/page_zoom.h"
#include "app/reader_application.h"
#include "app/web_containment.h"
#include "app/widget_area.h"
#include "catalog/catalog_settings.h"

namespace zelvaran {

namespace {

QFont tahoma(int pixelSize) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);
  return font;
}

QPixmap picture(const char* name) {
  return QPixmap(QStringLiteral(":/artwork/") + QLatin1String(name));
}

void placeScreen(QWidget* backdrop) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->geometry();
    backdrop->resize(r.width(), r.height());
    backdrop->move(backdrop->x(), 0);
  }
}

}  // namespace

void WindowMessageBox::showError(const std::string& text) { box_.showError(uiText(text)); }

MainWindow::MainWindow(const ReaderOptions& options, BackdropWindow& backdrop, ErrorBox& errorBox)
    // A dialog of the backdrop, so that X marks it transient for it: the
    // window manager keeps it above the backdrop, and task bars list one of
    // the two.
    : QWidget(&backdrop, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint),
      m_backdrop(backdrop),
      m_messageBox(errorBox),
      m_userSettings(QString::fromStdString(options.settingsFile)) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Zelvaran"));
  setWindowIcon(QIcon(QStringLiteral(":/artwork/icon.png")));
  setFixedSize(1000, 648);
  setFont(tahoma(12));

  m_skin = new QLabel(this);
  m_skin->setObjectName(QStringLiteral("skin"));
  m_skin->setGeometry(0, 0, 1000, 648);
  m_skin->setPixmap(picture("skin.jpg"));
  m_skin->setAccessibleName(uiText("زلوران"));

  m_minimiseButton = new ImageButton(QStringLiteral("minimiseButton"), picture("minimise.jpg"),
                                     {911, 4, 23, 23}, uiText("کوچک کردن برنامه"), this);
  m_fullScreenButton =
      new ImageButton(QStringLiteral("fullScreenButton"), picture("fullscreen.jpg"),
                      {941, 10, 23, 22}, uiText("نمايش تمام صفحه"), this);
  m_exitButton = new ImageButton(QStringLiteral("exitButton"), picture("exit.jpg"),
                                 {969, 20, 23, 22}, uiText("خروج از برنامه"), this);

  m_searchEdit = new QLineEdit(this);
  m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
  m_searchEdit->setGeometry(234, 151, 76, 21);
  m_searchEdit->setLayoutDirection(Qt::RightToLeft);
  m_searchEdit->setAccessibleName(uiText("عبارت جستجو"));
  m_searchEdit->setFont(tahoma(11));

  m_groupCombo = new QComboBox(this);
  m_groupCombo->setObjectName(QStringLiteral("groupCombo"));
  m_groupCombo->setGeometry(79, 151, 151, 22);
  m_groupCombo->setLayoutDirection(Qt::RightToLeft);
  m_groupCombo->setAccessibleName(uiText("گروه جستجو"));
  // The list pops up as a window of its own, which would be left to right,
  // and the style's menu-like rows would put the names at the left whatever
  // their alignment: plain rows, right to left.
  m_groupCombo->setItemDelegate(new QStyledItemDelegate(m_groupCombo));
  m_groupCombo->view()->setLayoutDirection(Qt::RightToLeft);
  if (QWidget* popup = m_groupCombo->view()->window()) popup->setLayoutDirection(Qt::RightToLeft);
  m_groupCombo->setEditable(false);

  m_exactCheck = new QCheckBox(this);
  m_exactCheck->setObjectName(QStringLiteral("exactCheck"));
  m_exactCheck->setGeometry(60, 154, 13, 17);
  m_exactCheck->setLayoutDirection(Qt::RightToLeft);
  m_exactCheck->setAccessibleName(uiText("جستجوي دقيق"));
  QPalette white = m_exactCheck->palette();
  white.setColor(QPalette::Window, Qt::white);
  m_exactCheck->setPalette(white);
  m_exactCheck->setAutoFillBackground(true);

  m_exactLabel = new QLabel(uiText("دقيق"), this);
  m_exactLabel->setObjectName(QStringLiteral("exactLabel"));
  m_exactLabel->setGeometry(31, 155, 26, 14);
  m_exactLabel->setLayoutDirection(Qt::RightToLeft);
  // It names the check box, and a click on it ticks the box (eventFilter).
  m_exactLabel->setBuddy(m_exactCheck);
  m_exactLabel->setFont(tahoma(12));
  QPalette black = m_exactLabel->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  m_exactLabel->setPalette(black);

  m_searchButton = new ImageButton(QStringLiteral("searchButton"), picture("search.jpg"),
                                   {3, 153, 19, 18}, uiText("جستجو"), this);

  m_view = new ReaderWebView(this);
  m_view->setObjectName(QStringLiteral("view"));
  m_view->setGeometry(1, 176, 998, 454);
  m_view->setAccessibleName(uiText("متن صفحه"));

  // The history buttons sit on the bar at the right, above the group menu,
  // back outermost as the pages read right to left.
  m_backButton = new ImageButton(QStringLiteral("backButton"), picture("previous.png"),
                                 {968, 150, 23, 22}, uiText("صفحه قبل"), this);
  m_forwardButton = new ImageButton(QStringLiteral("forwardButton"), picture("next.png"),
                                    {941, 150, 23, 22}, uiText("صفحه بعد"), this);
  updateHistoryButtons();

  m_contextMenu = new QMenu(this);
  m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
  m_contextMenu->setAccessibleName(uiText("منوي صفحه"));
  m_copyAction = m_contextMenu->addAction(QStringLiteral("Copy"));
  m_copyAction->setObjectName(QStringLiteral("copyAction"));
  m_contextMenu->addSeparator();
  m_printAction = addKeys({QKeySequence::Print}, [this] { printPage(); });
  m_printAction->setText(QStringLiteral("Print\u2026"));
  m_printAction->setObjectName(QStringLiteral("printAction"));
  m_contextMenu->addAction(m_printAction);
  m_pdfAction = new QAction(QStringLiteral("Save as PDF\u2026"), this);
  m_pdfAction->setObjectName(QStringLiteral("pdfAction"));
  connect(m_pdfAction, &QAction::triggered, this, [this] { savePageAsPdf(); });
  m_contextMenu->addAction(m_pdfAction);

  orderTabChain();
  setCaptionRemoved(this, true);

  m_renderTimer = std::make_unique<QtOneShotTimer>(options.renderDelayMs, [this] {
    readerStep([](Reader& reader) { reader.onRenderTimer(); });
  });

  // The browser makes the widget that takes its focus with its first page,
  // and that moves the view in the tab chain.
  connect(m_view, &QWebEngineView::loadFinished, this, [this] { orderTabChain(); });
  if (options.openWebLink) {
    m_view->containment().setWebLinkOpener([open = options.openWebLink](const QUrl& url) {
      open(url.toString(QUrl::FullyEncoded).toStdString());
    });
  }
  m_view->setFailureHandler(
      [](std::exception_ptr failure) { ReaderApplication::instance()->handleFailure(failure); });

  connect(m_exitButton, &QAbstractButton::clicked, this, [this] { exitReader(); });
  // Alt+F4 is the window manager's; without one it reaches the window.
  auto* closeAction = new QAction(this);
  closeAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(closeAction, &QAction::triggered, this, [this] { close(); });
  addAction(closeAction);

  // The keys people use in a reader. Backspace goes back only outside the
  // search box, which keeps it for its text.
  addKeys({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)},
          [this] { goBack(); });
  addKeys({QKeySequence(Qt::ALT | Qt::Key_Right)}, [this] { goForward(); });
  addKeys({QKeySequence::Find}, [this] { focusSearch(); });
  addKeys({QKeySequence(Qt::Key_Escape)}, [this] { closePageMenus(); });
  addKeys({QKeySequence(Qt::Key_F11)}, [this] { toggleFullScreen(); });
  addKeys({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { zoomIn(); });
  addKeys({QKeySequence::ZoomOut}, [this] { zoomOut(); });
  addKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { resetZoom(); });
  m_view->setZoomFactor(m_userSettings.zoom());
  connect(m_view, &QWebEngineView::printFinished, this, [this](bool) { m_printing = false; });
  connect(m_view, &QWebEngineView::pdfPrintingFinished, this, [this](const QString& path, bool ok) {
    if (!ok) {
      QMessageBox::warning(this, QStringLiteral("Zelvaran"),
                           QStringLiteral("The page could not be saved as ") + path);
    }
  });
  connect(m_fullScreenButton, &QAbstractButton::clicked, this, [this] { toggleFullScreen(); });
  connect(m_minimiseButton, &QAbstractButton::clicked, this, [this] { minimise(); });
  connect(m_backButton, &QAbstractButton::clicked, this, [this] { goBack(); });
  connect(m_forwardButton, &QAbstractButton::clicked, this, [this] { goForward(); });
  connect(m_searchButton, &QAbstractButton::clicked, this,
          [this] { readerStep([](Reader& reader) { reader.runSearch(); }); });
  connect(m_copyAction, &QAction::triggered, this,
          [this] { guarded([this] { copySelection(); }); });
  qApp->installEventFilter(this);
}

void MainWindow::attachCatalogue(std::unique_ptr<Catalog> catalog, const std::string& pageFile) {
  m_catalog = std::move(catalog);
  m_reader = std::make_unique<Reader>(pageFile, *m_catalog, *m_view, *m_renderTimer, m_messageBox);
  const CatalogSettings& settings = m_catalog->settings();
  m_view->containment().allow(
      QFile::decodeName(settings.dataPath.c_str()),
      QFileInfo(QFile::decodeName(catalogFilePath(settings).c_str())).absolutePath(),
      QFile::decodeName(pageFile.c_str()));
  m_view->setPageLoadedHandler([this] { guarded([this] { m_reader->onPageLoaded(); }); });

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
  qApp->removeEventFilter(this);
  // The view goes before the timer and the reader that its handlers call.
  m_view->setPageLoadedHandler(nullptr);
  delete m_view;
  m_view = nullptr;
}

void MainWindow::showModal() {
  setWindowModality(Qt::ApplicationModal);
  if (!m_shownBefore) {
    m_shownBefore = true;
    if (const auto topLeft = centredOnPrimaryScreen(size())) move(*topLeft);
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
  QWidget* const chain[] = {m_searchEdit, m_groupCombo,    m_exactCheck,     m_searchButton,
                            m_backButton, m_forwardButton, m_minimiseButton, m_fullScreenButton,
                            m_exitButton, m_view};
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

QAction* MainWindow::addKeys(const QList<QKeySequence>& keys, const std::function<void()>& work) {
  auto* action = new QAction(this);
  action->setShortcuts(keys);
  connect(action, &QAction::triggered, this, work);
  addAction(action);
  return action;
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

void MainWindow::closePageMenus() {
  // The menu script offers this; a page without it has nothing open.
  m_view->page()->runJavaScript(
      QStringLiteral("if (typeof c_closeMenus === 'function') c_closeMenus();"));
}

void MainWindow::printPage() {
  if (m_printing) return;
  if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  auto* dialog = new QPrintDialog(m_printer.get(), this);
  dialog->setObjectName(QStringLiteral("printDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this] {
    // The printer stays with the window until the page is printed.
    m_printing = true;
    m_view->print(m_printer.get());
  });
  dialog->open();
}

void MainWindow::savePageAsPdf() {
  QString name = uiText(m_reader->pageState().pageTitle).trimmed();
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  if (name.isEmpty()) name = QStringLiteral("zelvaran");
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  auto* dialog = new QFileDialog(this, QStringLiteral("Save as PDF"),
                                 QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                 QStringLiteral("PDF (*.pdf)"));
  dialog->setObjectName(QStringLiteral("pdfDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    m_view->printToPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  });
  dialog->open();
}

void MainWindow::fillGroupCombo() {
  const SearchBar& bar = m_reader->searchBar();
  const QSignalBlocker blockNames(m_groupCombo);
  m_groupCombo->clear();
  // Each entry carries the id of the group whose sub-tree it searches.
  for (const SearchGroupChoice& group : bar.groups) {
    m_groupCombo->addItem(uiText(group.name), group.groupId);
  }
  // Rows 14 pixels high in the drop-down list, their names at the right.
  if (auto* model = qobject_cast<QStandardItemModel*>(m_groupCombo->model())) {
    for (int row = 0; row < model->rowCount(); ++row) {
      model->item(row)->setSizeHint(QSize(-1, 14));
      model->item(row)->setTextAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  m_groupCombo->setCurrentIndex(bar.selectedIndex);
  m_groupListVersion = bar.listVersion;
}

void MainWindow::exitReader() { QCoreApplication::quit(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // However it is closed (its title bar, Alt+F4, the window manager), the
  // program ends: nothing would bring a closed main window back.
  event->accept();
  exitReader();
}

void MainWindow::toggleFullScreen() {
  if (m_backdrop.y() == 0) {
    m_backdrop.move(m_backdrop.x(), -5000);
    setCaptionRemoved(this, false);
    m_backdrop.resize(0, m_backdrop.height());
    m_backdrop.resize(0, 0);
    return;
  }
  placeScreen(&m_backdrop);
  setCaptionRemoved(this, true);
  if (const auto topLeft = centredOnPrimaryScreen(frameGeometry().size())) {
    move(x(), topLeft->y());
    move(topLeft->x(), y());
  }
  m_backdrop.show();
  // Mapping the backdrop again puts it on top; the modal window belongs above.
  raise();
  activateWindow();
}

void MainWindow::minimise() {
  m_backdrop.move(m_backdrop.x(), -5000);
  m_backdrop.resize(0, 0);
  setCaptionRemoved(this, false);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isWindow() && window != m_contextMenu)
      window->showMinimized();
  }
}

void MainWindow::copySelection() {
  // There is no per-thread input language on Linux to switch to Persian before
  // copying; the selection goes onto the clipboard as it is.
  const std::string text = m_view->selectedText();
  // Nothing selected copies nothing: the clipboard keeps what it holds.
  if (text.empty()) return;
  QGuiApplication::clipboard()->setText(uiText(text));
}

bool MainWindow::openContextMenuOnRightClick(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
    return false;
  }
  if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
  if (!isWithin(receiver, *m_view)) return false;
  m_contextMenu->popup(QCursor::pos());
  return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_searchEdit &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Windows sends one key-up after a held key; X repeats releases.
    if (key->isAutoRepeat()) return false;
    if (event->type() == QEvent::KeyPress) {
      if (enter) m_enterPressedInSearch = true;
      return false;
    }
    // An Enter whose press went elsewhere (to the message box it just
    // closed) is not a search: it would open the box again.
    if (enter && !std::exchange(m_enterPressedInSearch, false)) return false;
    const int code = enter ? kEnterKey : key->key();
    readerStep([code](Reader& reader) { reader.onSearchKeyReleased(code); });
    return false;
  }
  if (watched == m_exactLabel && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      m_exactLabel->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
    m_exactCheck->click();
    return true;
  }
  if (openContextMenuOnRightClick(watched, event)) return true;
  if (takeHistoryButtons(watched, event)) return true;
  if (takeWheelZoom(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::takeHistoryButtons(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
  if (button != Qt::BackButton && button != Qt::ForwardButton) return false;
  if (!isWithin(receiver, *this)) return false;
  // The step is taken on the press; the release and double-click are the
  // browser's no more (it would walk its own history).
  if (type == QEvent::MouseButtonPress) {
    if (button == Qt::BackButton) {
      goBack();
    } else {
      goForward();
    }
  }
  return true;
}

bool MainWindow::takeWheelZoom(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
  if (!isWithin(receiver, *m_view)) return false;
  // A wheel's notch is 120; a touchpad sends many small turns that add up.
  m_wheelDelta += wheel->angleDelta().y();
  while (m_wheelDelta >= 120) {
    m_wheelDelta -= 120;
    zoomIn();
  }
  while (m_wheelDelta <= -120) {
    m_wheelDelta += 120;
    zoomOut();
  }
  return true;
}

}  // namespace zelvaran
