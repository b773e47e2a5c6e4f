#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zelvaran {

// The program's own words, every one of them: in Persian, spelt with the
// Persian yeh and kaf (ی ک), one word for one thing. Whatever the catalogue
// holds is not here: it is shown as the catalogue spells it.
//
// The texts marked "as always" keep the reader's traditional wording letter
// for letter, Arabic ي and all: people and recorded pages know them so.
enum class ProgramText {
  // The window and its controls.
  ProgramName,
  MinimiseProgram,
  FullScreen,  // as always
  ExitProgram,
  PreviousPage,
  NextPage,
  PageText,
  PageMenu,
  PrayerMenu,
  ErrorTitle,
  FatalError,  // as always
  BackdropCredit,

  // The search bar.
  Search,
  SearchPhrase,
  SearchGroup,
  ExactSearch,
  ExactLabel,          // as always
  SearchTextTooShort,  // as always
  AllGroups,           // as always

  // The right-click menu and the reading controls.
  Copy,
  Print,
  SaveAsPdf,
  PdfNotSaved,  // {}: the file
  LargerPrayerText,
  SmallerPrayerText,
  ArabicFace,
  BookmarkThisPage,
  Bookmarks,
  BookmarkThisPrayer,
  CopyPrayer,
  PageBookmarked,
  PrayerBookmarked,

  // What the reader keeps, when it cannot.
  StoreCannotBeKept,
  StoreWrittenByNewerVersion,
  StoreSetAside,  // {}: the name it was set aside under

  // The pages.
  SearchCaption,    // as always
  ResultCount,      // as always
  PageWord,         // as always
  PageOf,           // as always
  LatestQuestions,  // as always
  CountWord,        // as always
  BackToResults,    // as always
  FirstPage,
  LastPage,
  SearchedIn,  // {}: the groups searched
  WithSubGroups,
  NothingFound,    // {}: the search term
  PlaceOnPage,     // {}: a group path, {}: a page number
  NoLongerListed,  // {}: what was listed
  RemoveBookmark,
  ContinueReading,  // {}: where
  ContinueGone,     // {}: where it was
  BookmarksNotKept,
  NoBookmarksYet,
  Authorship,

  // The start picture and the icon.
  PrayerWord,
  ProgramSubtitle,
  Preparing,

  // Not a text: how many there are.
  Count
};

// The text as UTF-8.
std::string_view programText(ProgramText text);

// The text with its "{}" places filled in, in order, by values (whatever
// they hold, "{}" included, goes in as it is).
std::string programText(ProgramText text, std::initializer_list<std::string_view> values);

}  // namespace zelvaran
