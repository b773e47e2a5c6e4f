#include "app/reading_style.h"

#include <QFontDatabase>
#include <algorithm>
#include <array>

#include "app/page_zoom.h"

namespace zelvaran {
namespace {

constexpr std::array<double, 10> kTextSteps = {0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5};

// The pages set their prayer texts in 11pt; at 100 % zoom that leaves the
// Arabic marks two or three pixels high.
constexpr double kPagePrayerPt = 11.0;
constexpr double kArabicGain = 1.4;
constexpr double kTranslationGain = 1.25;

// The pages are read in quirks mode, where class names and ids match without
// regard to case, but a constructed sheet's selectors match as written: a
// name with capitals is selected by its attribute, ignoring case.

// Colours of the pages that read under 4.5:1 on their backgrounds, each
// darkened in its own hue: the Arabic green (#093, 3.75:1 on white) and the
// reds of the row titles, the pager's page number and the search highlight
// (on its pale green).
const char kColours[] =
    ".row_text { color: #007a29 !important; }\n"
    "[class~='thisTitle' i] { color: #d00 !important; }\n"
    "#google font[color='red' i], .zelvaran-pager-copy font[color='red' i] {"
    " color: #d00 !important; }\n"
    "font[style*='#cdfccf' i] { color: #c00 !important; }\n";

// The group menu stays in view while a long page scrolls under it; printed,
// a page is its content alone, without the menu column and the pager.
const char kLayout[] =
    "[id='Menu1' i] { position: sticky; top: 0; }\n"
    "@media print {\n"
    "  html { overflow-y: visible !important; }\n"
    "  body > table > tbody > tr > td:first-child, #google, .zelvaran-pager-copy"
    " { display: none !important; }\n"
    "  #page_content { width: auto !important; }\n"
    "}\n";

QString points(double pt) { return QString::number(pt, 'f', 2) + QStringLiteral("pt"); }

}  // namespace

const QStringList& arabicFaces() {
  static const QStringList faces = {
      QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Amiri"), QStringLiteral("Amiri Quran"),
      QStringLiteral("Scheherazade New"), QStringLiteral("Scheherazade")};
  return faces;
}

QStringList installedArabicFaces() {
  const QStringList families = QFontDatabase::families();
  QStringList installed;
  for (const QString& face : arabicFaces()) {
    if (families.contains(face, Qt::CaseInsensitive)) installed << face;
  }
  return installed;
}

double largerText(double scale) { return stepUp(kTextSteps, scale); }

double smallerText(double scale) { return stepDown(kTextSteps, scale); }

double usableTextScale(double scale) {
  if (!(scale >= kTextSteps.front())) return 1.0;  // NaN too
  return std::min(scale, kTextSteps.back());
}

QString readingStyleSheet(const ReadingChoice& choice) {
  const double scale = usableTextScale(choice.textScale);
  const QString face = choice.arabicFace.isEmpty() ? arabicFaces().front() : choice.arabicFace;
  // A face name goes into the sheet quoted; a quote or backslash in it would
  // end the string, so it is left out.
  QString quotedFace = face;
  quotedFace.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
  QString sheet;
  // The Arabic in its face, regular weight (the bold smears the marks), with
  // room between the lines for the marks above and below.
  sheet += QStringLiteral(".row_text { font-family: \"") + quotedFace +
           QStringLiteral(
               "\", \"Noto Naskh Arabic\", serif !important; font-weight: normal "
               "!important; font-size: ") +
           points(kPagePrayerPt * kArabicGain * scale) +
           QStringLiteral(" !important; line-height: 2.1 !important; }\n");
  sheet += QStringLiteral(
               ".row_translate, .translate_small, .translate_larg, .only_translate"
               " { font-size: ") +
           points(kPagePrayerPt * kTranslationGain * scale) +
           QStringLiteral(" !important; line-height: 1.9 !important; }\n");
  sheet += QLatin1String(kColours);
  sheet += QLatin1String(kLayout);
  return sheet;
}

}  // namespace zelvaran
