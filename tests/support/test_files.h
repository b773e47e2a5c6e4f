#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zelvaran::testing {

// A fresh private folder under the system's temporary one, removed (with
// whatever a test made unreadable in it) by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole file as bytes ("" when it cannot be read), and the reverse.
std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace zelvaran::testing

namespace zelvaran::testing {

// Runs call in a child process (so that what it changes of the process, its
// environment or its mounts, stays there) and gives the message of the
// exception it threw, or "" when it returned. With a deadline, a call that has
// not ended by then is killed and gives "hung", so that a call that blocks
// cannot hold up the tests.
std::string messageInChild(const std::function<void()>& call,
                           std::optional<std::chrono::milliseconds> deadline = std::nullopt);

}  // namespace zelvaran::testing
