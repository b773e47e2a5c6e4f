/*
 * Both constructors end in one shared future: a promise already fulfilled, or a deferred call run
 * by the first path().
 */
#include "places/menu_cache_file.h"

#include <utility>

namespace zelvaran {

MenuCacheFile::MenuCacheFile(std::string path) {
  std::promise<std::string> known;
  known.set_value(std::move(path));
  path_ = known.get_future().share();
}

MenuCacheFile::MenuCacheFile(std::function<std::string()> settle)
    : path_(std::async(std::launch::deferred, std::move(settle)).share()) {}

}  // namespace zelvaran
