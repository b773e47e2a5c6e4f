#pragma once

#include <QPixmap>

namespace zelvaran {

// The pictures of the bar's two bookmark buttons, drawn to the size of the
// history buttons: a star (mark the page), and a list with a star (show the
// bookmarks).
QPixmap bookmarkStarPicture();
QPixmap bookmarkListPicture();

}  // namespace zelvaran
