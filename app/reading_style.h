#pragma once

#include <QString>
#include <QStringList>

namespace zelvaran {

// How the prayers read in the view, whatever the page files say: the size of
// the prayer texts (a factor over the reading size, apart from the page zoom)
// and the face of the Arabic text.
struct ReadingChoice {
  double textScale = 1.0;
  QString arabicFace;  // empty: the first installed of arabicFaces()
};

// The Arabic faces offered, best first: Noto Naskh Arabic (fonts-noto-core),
// Amiri and Amiri Quran (fonts-hosny-amiri), Scheherazade.
const QStringList& arabicFaces();
// Those of arabicFaces() that the system has.
QStringList installedArabicFaces();

// The prayer text size walked in steps, like the zoom, between 70 % and 250 %.
double largerText(double scale);
double smallerText(double scale);
double usableTextScale(double scale);

// The style sheet the view lays over every page: the prayer texts at 1.4
// times the pages' own size (the Arabic in the chosen face, its marks clear
// of each other), text colours darkened to at least 4.5:1 against their
// backgrounds in their own hues, the group menu kept in view, and for print
// the content alone.
QString readingStyleSheet(const ReadingChoice& choice);

}  // namespace zelvaran
