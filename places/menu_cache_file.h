#pragma once

#include <functional>
#include <future>
#include <string>

namespace zelvaran {

// The file of a catalogue's menu page. Its path is known at once, or (when
// its name holds the catalogue's fingerprint) settled the first time it is
// asked for, once, on whichever thread asks; copies share it.
class MenuCacheFile {
 public:
  MenuCacheFile() : MenuCacheFile(std::string()) {}
  explicit MenuCacheFile(std::string path);
  explicit MenuCacheFile(std::function<std::string()> settle);

  // Throws what settling threw (a ReaderError), each time it is asked.
  const std::string& path() const { return path_.get(); }

 private:
  std::shared_future<std::string> path_;
};

}  // namespace zelvaran
