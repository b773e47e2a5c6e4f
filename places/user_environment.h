#pragma once

#include <string>

namespace zelvaran {

// The value of an environment variable, "" when it is unset.
std::string environmentValue(const char* name);

// $HOME when it is an absolute path, else the password database's home
// folder; "" when neither is known.
std::string userHomeDirectory();

// An XDG base folder: value (the variable's) when it is an absolute path,
// else home/underHome; "" when home is not an absolute path either.
std::string xdgBaseFolder(const std::string& value, const std::string& home,
                          const std::string& underHome);

// ($XDG_CACHE_HOME, else ~/.cache) of this process's environment; "" when
// there is none.
std::string userCacheBase();

// The folder of a file path, ending in '/' ("./" for a bare name).
std::string folderOf(const std::string& file);

}  // namespace zelvaran
