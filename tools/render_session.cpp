#include "tools/render_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "browser/memory_html_view.h"
#include "browser/one_shot_timer.h"
#include "browser/reader.h"
#include "catalog/catalog_connection.h"
#include "catalog/catalog_error.h"
#include "catalog/catalog_settings.h"
#include "catalog/codec.h"
#include "search/message_box.h"
#include "search/search_text.h"

namespace zelvaran {
namespace {

// Fires at once: the session calls Timer1Timer after each action while the
// timer is armed.
class InstantTimer : public OneShotTimer {
 public:
  void start() override { active_ = true; }
  void stop() override { active_ = false; }
  bool isActive() const override { return active_; }

 private:
  bool active_ = false;
};

class RecordingMessageBox : public MessageBox {
 public:
  void showError(const std::string& cp1256Text) override { text = cp1256Text; }
  std::optional<std::string> text;
};

json::ParseError badAction(const std::string& what) {
  return json::ParseError("invalid action " + what);
}

void checkSearchFields(const json::Value& fields, const std::string& name) {
  if (!fields.isObject()) throw badAction("\"" + name + "\": its value must be an object");
  for (const auto& [key, value] : fields.asObject()) {
    if (key == "term") {
      if (!value.isString()) throw badAction("\"" + name + "\": \"term\" must be a string");
    } else if (key == "exact") {
      if (!value.isBool()) throw badAction("\"" + name + "\": \"exact\" must be true or false");
    } else if (key == "group") {
      if (!value.isInteger()) throw badAction("\"" + name + "\": \"group\" must be an integer");
    } else {
      throw badAction("\"" + name + "\": unknown field \"" + key + "\"");
    }
  }
}

// The data folder is given directly; the program's folder is its parent.
CatalogSettings settingsFor(const std::string& dataFolder) {
  std::string folder = std::filesystem::absolute(dataFolder).lexically_normal().string();
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  CatalogSettings settings =
      makeCatalogSettings(std::filesystem::path(folder).parent_path().parent_path().string());
  settings.dataPath = folder;
  return settings;
}

}  // namespace

struct RenderSession::Parts {
  Parts(const std::string& dataFolder, const std::string& pageFile)
      : settings(settingsFor(dataFolder)),
        catalog(CatalogConnection::open(catalogFilePath(settings))),
        reader(settings, pageFile, *catalog, view, timer, messageBox) {
    view.setDocumentCompleteHandler([this] { reader.WebBrowser1DocumentComplete(); });
  }

  CatalogSettings settings;
  std::unique_ptr<CatalogConnection> catalog;
  MemoryHtmlView view;
  InstantTimer timer;
  RecordingMessageBox messageBox;
  Reader reader;
};

RenderSession::RenderSession(const std::string& dataFolder, const std::string& pageFile)
    : parts_(std::make_unique<Parts>(dataFolder, pageFile)) {}

RenderSession::~RenderSession() = default;

void RenderSession::checkAction(const json::Value& action) {
  if (!action.isObject() || action.asObject().size() != 1) {
    throw badAction("(each action is an object with one member, e.g. {\"back\":{}})");
  }
  const auto& [name, value] = action.asObject().front();
  if (name == "activate" || name == "back" || name == "forward") {
    if (!value.isObject() || !value.asObject().empty()) {
      throw badAction("\"" + name + "\": its value must be {}");
    }
  } else if (name == "navigate") {
    if (!value.isString()) throw badAction("\"navigate\": its value must be an address string");
  } else if (name == "search" || name == "enter") {
    checkSearchFields(value, name);
  } else {
    throw badAction("\"" + name + "\" (known: activate, navigate, search, enter, back, forward)");
  }
}

void RenderSession::run(const json::Value& action) {
  Reader& reader = parts_->reader;
  const auto& [name, value] = action.asObject().front();
  if (name == "activate") {
    reader.FormActivate();
  } else if (name == "navigate") {
    parts_->view.navigate(codec::fromUtf8(value.asString()));
  } else if (name == "back") {
    reader.JvImage3Click();
  } else if (name == "forward") {
    reader.JvImage4Click();
  } else {
    SearchBar& bar = reader.searchBar();
    const json::Value* term = value.find("term");
    const json::Value* exact = value.find("exact");
    const json::Value* group = value.find("group");
    bar.text = term ? codec::fromUtf8(term->asString()) : std::string();
    bar.exact = exact && exact->asBool();
    const std::string groupId = std::to_string(group ? group->asInteger() : -1);
    std::size_t index = 0;
    while (index < bar.groupIds.size() && bar.groupIds[index] != groupId) ++index;
    if (index == bar.groupIds.size()) {
      throw ReaderError("The drop-down list has no group with the id " + groupId +
                        (bar.groupIds.empty() ? " (it is filled by \"activate\")" : ""));
    }
    bar.selectedIndex = static_cast<int>(index);
    if (name == "search") {
      reader.searchBtnClick();
    } else {
      reader.what_txtKeyUp(kEnterKey);
    }
  }
  if (parts_->timer.isActive()) reader.Timer1Timer();
}

json::Value RenderSession::play(const json::Value& action) {
  checkAction(action);
  parts_->messageBox.text.reset();
  std::optional<std::string> error;
  try {
    run(action);
  } catch (const std::exception& e) {
    error = e.what();
    failed_ = true;
  }
  return report(error);
}

json::Value RenderSession::report(const std::optional<std::string>& error) const {
  const Reader& reader = parts_->reader;
  const PageState& state = reader.pageState();
  const auto utf8 = [](const std::string& cp1256) { return json::Value(codec::toUtf8(cp1256)); };
  // Before the first navigation there is no document, hence no cell: null.
  const auto cell = [&](std::string_view id) -> json::Value {
    if (!parts_->view.document()) return json::Value();
    return utf8(parts_->view.innerHtml(id));
  };
  json::Array history;
  for (const auto& address : state.history) history.push_back(utf8(address));
  json::Array groups;
  const SearchBar& bar = reader.searchBar();
  for (std::size_t i = 0; i < bar.groupNames.size() && i < bar.groupIds.size(); ++i) {
    groups.push_back(json::Array{utf8(bar.groupNames[i]), json::Value(static_cast<std::int64_t>(
                                                              std::stoll(bar.groupIds[i])))});
  }
  const auto& message = parts_->messageBox.text;
  return json::Object{
      {"address", utf8(parts_->view.currentAddress())},
      {"content", cell("page_content")},
      {"pager", cell("google")},
      {"pageTitle", utf8(state.pageTitle)},
      {"currentId", state.currentId},
      {"pageSize", state.pageSize},
      {"totalCount", state.totalCount},
      {"pageCount", state.pageCount},
      {"currentPage", state.currentPage},
      {"searchGroupIds", utf8(state.searchGroupIds)},
      {"history", std::move(history)},
      {"historyIndex", state.historyIndex},
      {"groups", std::move(groups)},
      {"message", message ? utf8(*message) : json::Value()},
      // Messages may quote catalogue or address text in the code page.
      {"error", !error                      ? json::Value()
                : json::isValidUtf8(*error) ? json::Value(*error)
                                            : utf8(*error)},
  };
}

std::string privatePageFilePath() {
  std::filesystem::path base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    base = runtime;
  } else if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".cache";
  } else {
    throw ReaderError("No private directory for the page file: set XDG_RUNTIME_DIR or HOME");
  }
  std::filesystem::create_directories(base);
  const std::filesystem::path dir = base / "zelvaran";
  // Links in the pages carry the path unescaped.
  for (unsigned char c : dir.string()) {
    if (c <= ' ' || c >= 0x7f || c == '#' || c == '%' || c == '?') {
      throw ReaderError("The page file's directory " + dir.string() +
                        " has a character that links cannot carry; use --page-file");
    }
  }
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    throw ReaderError("Cannot create the directory " + dir.string());
  }
  // Only a real directory of our own that nobody else may enter will do.
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    throw ReaderError("The directory " + dir.string() +
                      " is not a private directory of this user (mode 0700)");
  }
  return (dir / "mTemp.html").string();
}

}  // namespace zelvaran
