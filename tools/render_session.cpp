/*
 * Plays a Reader without a window: actions come in as JSON, each is carried out on an in-memory
 * view, and the resulting state goes out as JSON. The input is read and checked as a whole before
 * its actions are handed back, so a malformed one is found before any of them runs. Playing an
 * action checks it again, runs it, and reports the state even when the run failed. The catalogue,
 * view, timer, message box and reader live as long as the session, so each action starts from what
 * the one before left.
 */
#include "tools/render_session.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>

#include "catalog/catalog.h"
#include "headless/armed_timer.h"
#include "headless/memory_html_view.h"
#include "headless/recording_message_box.h"
#include "places/cached_catalogue.h"
#include "places/catalog_location.h"
#include "reader/reader.h"
#include "text/codec.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

// Returns the error rather than throwing it, so that the call sites say throw themselves.
ActionError badAction(const std::string& what) { return ActionError("invalid action " + what); }

// A whole number that fits 64 bits; nlohmann reads non-negative ones as unsigned.
bool isInt64(const Json& value) {
  // Without this bound 9223372036854775808 would pass and then turn negative when read as
  // std::int64_t.
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  }
  // False for numbers with a fraction or an exponent, so 3.0 is refused even though it is whole.
  return value.is_number_integer();
}

// Every field may be left out; run() then puts in a default. An unknown name is refused, since a
// misspelt field would otherwise quietly search with that default.
void checkSearchFields(const Json& fields, const std::string& name) {
  if (!fields.is_object()) throw badAction("\"" + name + "\": its value must be an object");
  for (const auto& [key, value] : fields.items()) {
    if (key == "term") {
      if (!value.is_string()) throw badAction("\"" + name + "\": \"term\" must be a string");
    } else if (key == "exact") {
      if (!value.is_boolean()) throw badAction("\"" + name + "\": \"exact\" must be true or false");
    } else if (key == "group") {
      if (!isInt64(value)) throw badAction("\"" + name + "\": \"group\" must be an integer");
    } else {
      throw badAction("\"" + name + "\": unknown field \"" + key + "\"");
    }
  }
}

// "line L, column C" of the byte at offset in text, both counted from 1.
std::string positionIn(std::string_view text, std::size_t offset) {
  // An error may be placed past the last byte, where the input ended too soon.
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t lineStart = before.rfind('\n') + 1;  // 0 when there is none
  return "line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) +
         ", column " + std::to_string(offset - lineStart + 1);
}

// Rethrows the parse error of the value that starts at offset in input with
// the line and column in the whole input.
[[noreturn]] void throwParseError(const Json::parse_error& e, std::string_view input,
                                  std::size_t offset) {
  // nlohmann's message: "[json.exception.parse_error.N] parse error at …: what;
  // last read: '…'", where the last part can quote the rest of the input.
  const std::string message = e.what();
  // The bracketed tag spells "parse_error" with an underscore, so the search with a blank passes
  // over it and finds the colon after the position. If the wording does not match, the whole
  // message is kept.
  const std::size_t colon = message.find(": ", message.find("parse error"));
  std::string what = colon == std::string::npos ? message : message.substr(colon + 2);
  what = what.substr(0, what.find("; last read:"));
  // e.byte counts the bytes read, the offending one included.
  throw ActionError("JSON error at " + positionIn(input, offset + (e.byte > 0 ? e.byte - 1 : 0)) +
                    ": " + what);
}

// The one value of input[offset, end), strictly: a member named twice in an
// object is refused rather than the last one kept.
Json parseValue(std::string_view input, std::size_t offset, std::size_t end) {
  const std::string_view text = input.substr(offset, end - offset);
  // One set of member names for each object still open, the innermost last. The same name may thus
  // appear at different levels: {"a":{"a":1}} passes, {"a":1,"a":2} does not.
  std::vector<std::set<std::string>> openObjects;
  const auto refuseDuplicates = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      openObjects.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      openObjects.pop_back();
    } else if (event == Json::parse_event_t::key &&
               !openObjects.back().insert(parsed.get<std::string>()).second) {
      throw ActionError("JSON error in the value from " + positionIn(input, offset) +
                        ": duplicate member \"" + parsed.get<std::string>() + "\"");
    }
    // Returning false would make nlohmann drop the value from the result.
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), refuseDuplicates);
  } catch (const Json::parse_error& e) {
    throwParseError(e, input, offset);
  }
}

}  // namespace

std::unique_ptr<Catalog> openReaderCatalogue(const ReaderPlaces& places) {
  return openPlacesCatalogue(places, jetReaderProgram(executableDirectory()));
}

// The handler set below captures this, so Parts must stay at its address. The session holds it
// through a unique_ptr, which sees to that.
struct RenderSession::Parts {
  Parts(const ReaderPlaces& places, const std::string& pageFile,
        const std::optional<std::string>& readingStore)
      : catalog(openReaderCatalogue(places)),
        reader(pageFile, places, *catalog, view, timer, messageBox) {
    view.setPageLoadedHandler([this] { reader.onPageLoaded(); });
    // Without a store the reader gets no keeper, which is why "openBookmark" has to check for one.
    if (readingStore) {
      reader.setReadingKeeper(std::make_unique<ReadingKeeper>(*catalog, places.catalogFile,
                                                              places.catalogueFingerprint,
                                                              openReadingStore(*readingStore)));
    }
  }

  std::unique_ptr<Catalog> catalog;
  MemoryHtmlView view;
  ArmedTimer timer;  // fired after each action while armed
  RecordingMessageBox messageBox;
  // Has to stay last: it is built with the members above, and destruction in reverse order lets it
  // go before they do.
  Reader reader;
};

RenderSession::RenderSession(const ReaderPlaces& places, const std::string& pageFile,
                             const std::optional<std::string>& readingStore)
    : parts_(std::make_unique<Parts>(places, pageFile, readingStore)) {}

// Defined here because the unique_ptr can only delete Parts where that type is complete.
RenderSession::~RenderSession() = default;

// Takes either one array of actions or a run of separate values, told apart by the first character
// that is not blank. Blank input gives no actions.
std::vector<Json> RenderSession::readActions(std::string_view input) {
  constexpr std::string_view kBlanks = " \t\r\n";
  std::vector<Json> actions;
  const std::size_t first = input.find_first_not_of(kBlanks);
  if (first != std::string_view::npos && input[first] == '[') {
    // Parsed to the end of the input, so text after the closing bracket is an error.
    actions = std::move(parseValue(input, 0, input.size()).get_ref<Json::array_t&>());
  } else {
    // Reading from a stream stops after one value; that gives its end.
    std::istringstream stream{std::string(input)};
    // Each pass reads a value twice: once from the stream, only to learn where it ends, and once
    // strictly over just those bytes. For two {"back":{}} with a blank between them, the first
    // spans 0 to 11 and the next starts at 12.
    for (std::size_t at = first; at != std::string_view::npos;
         at = input.find_first_not_of(kBlanks, at)) {
      // The stream holds the same bytes as input, so offsets mean the same in both.
      stream.rdbuf()->pubseekpos(static_cast<std::streamoff>(at), std::ios::in);
      Json skipped;
      try {
        stream >> skipped;
      } catch (const Json::parse_error& e) {
        throwParseError(e, input, at);
      }
      const auto end =
          static_cast<std::size_t>(stream.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
      actions.push_back(parseValue(input, at, end));
      at = end;
    }
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    try {
      // Any failure here discards the whole list. The number in the message counts from 1.
      checkAction(actions[i]);
    } catch (const ActionError& e) {
      throw ActionError("action " + std::to_string(i + 1) + ": " + e.what());
    }
  }
  return actions;
}

// run() and runKeeping() read names and values without looking at their types, so whatever they
// rely on has to be checked here. A new action needs a branch here as well as there.
void RenderSession::checkAction(const Json& action) {
  // Also makes the begin() below valid, as an empty object has no first member.
  if (!action.is_object() || action.size() != 1) {
    throw badAction("(each action is an object with one member, e.g. {\"back\":{}})");
  }
  const std::string& name = action.begin().key();
  const Json& value = action.begin().value();
  if (name == "activate" || name == "back" || name == "forward") {
    if (!value.is_object() || !value.empty()) {
      throw badAction("\"" + name + "\": its value must be {}");
    }
  } else if (name == "navigate") {
    if (!value.is_string()) throw badAction("\"navigate\": its value must be an address string");
  } else if (name == "search" || name == "enter") {
    checkSearchFields(value, name);
  } else if (name == "bookmarks" || name == "continue") {
    if (!value.is_object() || !value.empty()) {
      throw badAction("\"" + name + "\": its value must be {}");
    }
  } else if (name == "bookmark") {
    // Refuses, in this order, anything but an object of at most one member, a member with another
    // name, and an id that is no 64-bit integer. {} and {"prayer":7} pass, {"page":7} does not.
    if (!value.is_object() || value.size() > 1 ||
        (value.size() == 1 && !value.contains("prayer")) ||
        (value.contains("prayer") && !isInt64(value.at("prayer")))) {
      throw badAction("\"bookmark\": its value must be {} or {\"prayer\":ID}");
    }
  } else if (name == "removeBookmark" || name == "openBookmark") {
    if (!isInt64(value)) throw badAction("\"" + name + "\": its value must be a bookmark's id");
  } else {
    throw badAction("\"" + name +
                    "\" (known: activate, navigate, search, enter, back, forward, bookmark, "
                    "bookmarks, removeBookmark, openBookmark, continue)");
  }
}

void RenderSession::run(const Json& action) {
  Reader& reader = parts_->reader;
  const std::string& name = action.begin().key();
  const Json& value = action.begin().value();
  if (name == "activate") {
    reader.activate();
  } else if (name == "navigate") {
    parts_->view.navigate(value.get_ref<const std::string&>());
  } else if (name == "back") {
    reader.goBack();
  } else if (name == "forward") {
    reader.goForward();
  } else if (name != "search" && name != "enter") {
    runKeeping(name, value);
  } else {
    SearchBar& bar = reader.searchBar();
    bar.text = value.value("term", std::string());
    bar.exact = value.value("exact", false);
    // When no group is given, the entry with the id -1 is looked for, and it has to be in the list
    // like any other.
    const std::int64_t groupId = value.value("group", std::int64_t{-1});
    // The bar selects by position in its list while actions name a group's id, so the id is looked
    // up first.
    std::size_t index = 0;
    while (index < bar.groups.size() && bar.groups[index].groupId != groupId) ++index;
    if (index == bar.groups.size()) {
      throw ReaderError("The drop-down list has no group with the id " + std::to_string(groupId) +
                        (bar.groups.empty() ? " (it is filled by \"activate\")" : ""));
    }
    bar.selectedIndex = static_cast<int>(index);
    if (name == "search") {
      reader.runSearch();
    } else {
      // Goes through the reader's key handler, whereas "search" calls the search directly.
      reader.onSearchKeyReleased(kEnterKey);
    }
  }
  // Fires the timer at once instead of waiting for it, so the report shows the state after its
  // work. An action that throws does not get here.
  if (parts_->timer.isActive()) reader.onRenderTimer();
}

void RenderSession::runKeeping(const std::string& name, const Json& value) {
  Reader& reader = parts_->reader;
  if (name == "bookmark") {
    if (value.contains("prayer")) {
      reader.bookmarkPrayer(static_cast<int>(value.at("prayer").get<std::int64_t>()));
    } else {
      reader.bookmarkPageOnDisplay();
    }
  } else if (name == "bookmarks") {
    reader.showBookmarks();
  } else if (name == "removeBookmark") {
    // As the page's link does.
    parts_->view.navigate(std::string(kBookmarksAddress) +
                          "?remove=" + std::to_string(value.get<std::int64_t>()));
  } else if (name == "openBookmark") {
    const long long id = value.get<std::int64_t>();
    ReadingKeeper* keeper = reader.readingKeeper();
    // Stays empty when there is no keeper, no bookmark with that id, or no target for it; all
    // three end in the same error.
    std::string target;
    if (keeper) {
      for (const ListedBookmark& listed : keeper->listedBookmarks()) {
        if (listed.id == id) target = listed.target;
      }
    }
    if (target.empty()) {
      throw ReaderError("No bookmark " + std::to_string(id) + " leads anywhere");
    }
    parts_->view.navigate(target);
  } else if (reader.continueLink().empty()) {
    // Only "continue" is left at this point, as checkAction() lets no other name through to here.
    throw ReaderError("The page on display offers no continue link");
  } else {
    parts_->view.navigate(reader.continueLink());
  }
}

Json RenderSession::play(const Json& action) {
  // Outside the try on purpose of the result: a malformed action throws to the caller, while a
  // failure during the run becomes the report's "error".
  checkAction(action);
  // Emptied first, so that the report can only show a message from this action.
  parts_->messageBox.shown.clear();
  std::optional<std::string> error;
  try {
    run(action);
  } catch (const std::exception& e) {
    error = e.what();
    // Not reset by later actions that succeed, so one failure marks the whole session.
    failed_ = true;
  }
  return report(error);
}

Json RenderSession::report(const std::optional<std::string>& error) const {
  const Reader& reader = parts_->reader;
  const PageState& state = reader.pageState();
  // Before the first navigation there is no document, hence no cell: null.
  const auto cell = [&](std::string_view id) -> Json {
    if (!parts_->view.document()) return nullptr;
    return Json(parts_->view.innerHtml(id));
  };
  Json history = Json::array();
  for (const auto& address : state.history) history.push_back(Json(address));
  Json groups = Json::array();
  const SearchBar& bar = reader.searchBar();
  for (const SearchGroupChoice& choice : bar.groups) {
    // Each group becomes a pair in an array, its name first and its id second.
    groups.push_back({Json(choice.name), std::int64_t{choice.groupId}});
  }
  // If an action showed several messages, only the last one is reported.
  const auto& shown = parts_->messageBox.shown;
  return Json::object({
      {"address", Json(parts_->view.currentAddress())},
      {"content", cell("page_content")},
      {"pager", cell("google")},
      {"pageTitle", Json(state.pageTitle)},
      {"currentId", state.currentId},
      {"pageSize", state.paging.pageSize},
      {"totalCount", state.paging.totalCount},
      {"pageCount", state.paging.pageCount},
      {"currentPage", state.paging.currentPage},
      {"searchGroupIds", Json(joinedGroupIds(state.searchGroupIds))},
      {"history", std::move(history)},
      {"historyIndex", state.historyIndex},
      {"groups", std::move(groups)},
      {"message", shown.empty() ? Json() : Json(shown.back())},
      {"error", error ? messageText(*error) : Json()},
  });
}

// nlohmann's dump() throws on invalid UTF-8 by default, and an exception's text may hold such
// bytes, so they are dealt with before it becomes a value.
Json messageText(const std::string& message) { return Json(codec::sanitizedUtf8(message)); }

// Rewrites the finished text rather than the values: dump() without an indent gives one line, and
// only the three escapes change.
std::string jsonLine(const Json& value) {
  // The tool has always written \b, \f and DEL as \u escapes; nlohmann writes
  // the first two as short escapes and DEL as it is.
  const std::string dumped = value.dump();
  std::string line;
  line.reserve(dumped.size());
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    const char c = dumped[i];
    if (c == '\x7F') {
      line += "\\u007f";
    } else if (c == '\\') {
      // Outside strings there is no backslash; inside, one always has a successor.
      const char escaped = dumped[++i];
      // A backslash is taken together with the character after it. In an escaped backslash
      // followed by a plain b, the pair is copied whole and the b is not mistaken for a \b escape.
      line += escaped == 'b' ? "\\u0008" : escaped == 'f' ? "\\u000c" : std::string{'\\', escaped};
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace zelvaran
