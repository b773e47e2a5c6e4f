/*
 * Maps ProgramText values to string literals, and fills the literals that hold "{}" places with
 * values known only at run time. The filling overload fetches its pattern through the plain one,
 * so a wording is spelt in one place. A plain lookup builds nothing: it returns a view of a
 * literal, which stays valid for the whole run, while a filled text is a new string that the
 * caller owns.
 */
#include "text/program_texts.h"

namespace zelvaran {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new text that has no case yet. Without its case a text would come out as an empty view.
std::string_view programText(ProgramText text) {
  using T = ProgramText;
  // One text to a case, broken by hand where long: the formatter would break
  // Persian strings word by word (it counts bytes, not letters).
  // clang-format off
  switch (text) {
    case T::ProgramName:
      return "زلوران";
    case T::MinimiseProgram:
      return "کوچک کردن برنامه";
    case T::FullScreen:
      return "نمايش تمام صفحه";
    case T::ExitProgram:
      return "خروج از برنامه";
    case T::PreviousPage:
      return "صفحه قبل";
    case T::NextPage:
      return "صفحه بعد";
    case T::PageText:
      return "متن صفحه";
    case T::PageMenu:
      return "منوی صفحه";
    case T::PrayerMenu:
      return "منوی دعا";
    case T::ErrorTitle:
      return "خطا";
    case T::FatalError:
      // Two lines, the second indented by 55 spaces.
      return "بعلت خطاي بوجود آمده برنامه نميتواند روال عادي خود را ادامه دهد\n\r\n\r"
             "                                                       "
             "لطفا برنامه را دوباره اجرا نماييد";
    case T::BackdropCredit:
      return "زلوران، نرم‌افزار ادعیه و مناجات  -  zelvaran.example.org";

    case T::Search:
      return "جستجو";
    case T::SearchPhrase:
      return "عبارت جستجو";
    case T::SearchGroup:
      return "گروه جستجو";
    case T::ExactSearch:
      return "جستجوی دقیق";
    case T::ExactLabel:
      return "دقيق";
    case T::SearchTextTooShort:
      return "عبارت مناسبي را براي جستجو وارد نکرده ايد";
    case T::AllGroups:
      return "همه گروه ها";

    case T::Copy:
      return "رونوشت";
    case T::Print:
      return "چاپ";
    case T::SaveAsPdf:
      return "ذخیره به صورت PDF";
    case T::PdfNotSaved:
      return "صفحه در این پرونده ذخیره نشد: {}";
    case T::LargerPrayerText:
      return "درشت‌تر کردن متن دعا";
    case T::SmallerPrayerText:
      return "ریزتر کردن متن دعا";
    case T::ArabicFace:
      return "قلم متن عربی";
    case T::BookmarkThisPage:
      return "نشانه‌گذاری این صفحه";
    case T::Bookmarks:
      return "نشانه‌ها";
    case T::BookmarkThisPrayer:
      return "نشانه‌گذاری این دعا";
    case T::CopyPrayer:
      return "رونوشت دعا";
    case T::PageBookmarked:
      return "این صفحه نشانه‌گذاری شد";
    case T::PrayerBookmarked:
      return "این دعا نشانه‌گذاری شد";

    case T::StoreCannotBeKept:
      return "نشانه‌ها و جای خواندن شما نگه داشته نمی‌شوند: "
             "پرونده‌ی آن‌ها باز یا نوشته نمی‌شود.";
    case T::StoreWrittenByNewerVersion:
      return "پرونده‌ی نشانه‌ها را نسخه‌ای تازه‌تر از این برنامه نوشته است؛ "
             "دست نخورده ماند و نشانه‌ها این بار نگه داشته نمی‌شوند.";
    case T::StoreSetAside:
      return "پرونده‌ی نشانه‌ها آسیب دیده بود؛ با نام «{}» کنار گذاشته شد "
             "و نشانه‌ها از نو نگه داشته می‌شوند.";

    case T::SearchCaption:
      return "جستجوي عبارت";
    case T::ResultCount:
      return "تعداد کل نتايج";
    case T::PageWord:
      return "صفحه";
    case T::PageOf:
      return "از";
    case T::LatestQuestions:
      return "آخرين سوالات";
    case T::CountWord:
      return "تعداد";
    case T::BackToResults:
      return "بازگشت به نتايج جستجو";
    case T::FirstPage:
      return "صفحه اول";
    case T::LastPage:
      return "صفحه آخر";
    case T::SearchedIn:
      return "در {}";
    case T::WithSubGroups:
      return "و زیرگروه‌هایش";
    case T::NothingFound:
      return "هیچ دعایی با عبارت «{}» پیدا نشد.";
    // Two places, filled in the order of the values: the group path has to be passed first and the
    // page number second.
    case T::PlaceOnPage:
      return "{}، صفحه‌ی {}";
    case T::NoLongerListed:
      return "(دیگر در این فهرست نیست) {}";
    case T::RemoveBookmark:
      return "برداشتن";
    case T::ContinueReading:
      return "ادامه‌ی خواندن: {}";
    case T::ContinueGone:
      return "جایی که خواندن را رها کرده بودید دیگر در این فهرست نیست: {}";
    case T::BookmarksNotKept:
      return "نشانه‌ها نگه داشته نمی‌شوند.";
    case T::NoBookmarksYet:
      return "هنوز نشانه‌ای نگذاشته‌اید: "
             "دکمه‌ی ستاره یا Ctrl+D صفحه را نشانه‌گذاری می‌کند.";
    case T::Authorship:
      return "این برنامه را گروه زلوران نوشته است";

    case T::PrayerWord:
      return "دعا";
    case T::ProgramSubtitle:
      return "ادعیه و مناجات قرآنی، با ترجمه فارسی";
    case T::Preparing:
      return "در حال آماده‌سازی …";

    // Listed so that the switch names every enumerator; it ends at the empty view below.
    case T::Count:
      break;
  }
  // clang-format on
  return {};
}

// Copies the pattern up to the next place, then the value, and goes on after the place. With the
// pattern "x {} y" and the value "7", place is 2, "x 7" is written, from becomes 4 and the tail "
// y" follows.
std::string programText(ProgramText text, std::initializer_list<std::string_view> values) {
  constexpr std::string_view kPlace = "{}";
  const std::string_view pattern = programText(text);
  std::string filled;
  std::size_t from = 0;
  for (std::string_view value : values) {
    const std::size_t place = pattern.find(kPlace, from);
    // Surplus values are dropped. With too few values the loop ends early and the places left over
    // stay in the text as "{}".
    if (place == std::string_view::npos) break;
    filled.append(pattern, from, place - from).append(value);
    // from counts in the pattern, not in filled, so a "{}" that came in with a value is not taken
    // for a place.
    from = place + kPlace.size();
  }
  // from is at most the pattern's length, so substr cannot throw; after a place at the very end
  // the tail is empty.
  return filled.append(pattern.substr(from));
}

}  // namespace zelvaran
