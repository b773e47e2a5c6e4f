// The main window's search bar: the search box, the drop-down list of groups,
// the exact-search box and its label, the search button.

#include <QAbstractItemView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "app/error_box.h"
#include "app/main_window.h"
#include "app/skin_look.h"

namespace zelvaran {

void MainWindow::buildSearchBar() {
  m_searchEdit = new QLineEdit(this);
  m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
  m_searchEdit->setGeometry(234, 151, 76, 21);
  m_searchEdit->setLayoutDirection(Qt::RightToLeft);
  m_searchEdit->setAccessibleName(uiText(ProgramText::SearchPhrase));
  m_searchEdit->setFont(tahomaFont(11));

  m_groupCombo = new QComboBox(this);
  m_groupCombo->setObjectName(QStringLiteral("groupCombo"));
  m_groupCombo->setGeometry(79, 151, 151, 22);
  m_groupCombo->setLayoutDirection(Qt::RightToLeft);
  m_groupCombo->setAccessibleName(uiText(ProgramText::SearchGroup));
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
  m_exactCheck->setAccessibleName(uiText(ProgramText::ExactSearch));
  QPalette white = m_exactCheck->palette();
  white.setColor(QPalette::Window, Qt::white);
  m_exactCheck->setPalette(white);
  m_exactCheck->setAutoFillBackground(true);

  m_exactLabel = new QLabel(uiText(ProgramText::ExactLabel), this);
  m_exactLabel->setObjectName(QStringLiteral("exactLabel"));
  m_exactLabel->setGeometry(31, 155, 26, 14);
  m_exactLabel->setLayoutDirection(Qt::RightToLeft);
  // It names the check box, and a click on it ticks the box (WindowInputFilter).
  m_exactLabel->setBuddy(m_exactCheck);
  m_exactLabel->setFont(tahomaFont(12));
  QPalette black = m_exactLabel->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  m_exactLabel->setPalette(black);

  m_searchButton = new ImageButton(QStringLiteral("searchButton"), artworkPicture("search.jpg"),
                                   {3, 153, 19, 18}, uiText(ProgramText::Search), this);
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

}  // namespace zelvaran
