#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog.h"
#include "places/reader_places.h"

namespace zelvaran {

// Members keep the order they were written in.
using Json = nlohmann::ordered_json;

// Input the headless reader refuses before playing anything: not JSON, or not
// an action it knows.
class ActionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One run of the reader's core without the window: the catalogue of a data
// folder, the in-memory view, a timer that fires as soon as an action is over,
// and a message box that remembers its text. Plays the user actions of the
// headless reader and reports the state after each one.
class RenderSession {
 public:
  // Opens the catalogue of places; the start page goes to pageFile. The last
  // place and the bookmarks are kept in the reading store at readingStore
  // ("": the person's own); without one nothing is kept.
  RenderSession(const ReaderPlaces& places, const std::string& pageFile,
                const std::optional<std::string>& readingStore = std::nullopt);
  ~RenderSession();

  // The actions of input, a JSON array or values one after another (one a
  // line, say), each checked by checkAction. Throws ActionError saying where
  // the input is wrong: a line and column, or the number of the action.
  static std::vector<Json> readActions(std::string_view input);

  // Checks the form of an action ({"activate":{}}, {"navigate":"…"},
  // {"search":{…}}, {"enter":{…}}, {"back":{}}, {"forward":{}},
  // {"bookmark":{}} or {"bookmark":{"prayer":ID}}, {"bookmarks":{}},
  // {"removeBookmark":ID}, {"openBookmark":ID}, {"continue":{}}); throws
  // ActionError saying what is wrong.
  static void checkAction(const Json& action);

  // Plays one well-formed action and returns the state after it. A failure
  // that would reach the window's error handler is reported in "error" and
  // ends the session: failed() is then true.
  Json play(const Json& action);
  bool failed() const { return failed_; }

 private:
  struct Parts;
  void run(const Json& action);
  // The actions of the reader's kept data.
  void runKeeping(const std::string& name, const Json& value);
  Json report(const std::optional<std::string>& error) const;

  std::unique_ptr<Parts> parts_;
  bool failed_ = false;
};

// The catalogue of places, opened as the reader opens it (through the
// catalogue cache, Jet files by the reading program beside this one).
std::unique_ptr<Catalog> openReaderCatalogue(const ReaderPlaces& places);

// A message as report text: bytes that are not UTF-8 (a file name may hold
// any) read as U+FFFD.
Json messageText(const std::string& message);

// value as one line of the tool's output, without the line end: compact, text
// as UTF-8, control characters escaped as \n, \r, \t or \u00XX.
std::string jsonLine(const Json& value);

}  // namespace zelvaran
