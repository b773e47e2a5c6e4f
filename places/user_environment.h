#pragma once

#include <string>

namespace zelvaran {

// The value of an environment variable, "" when it is unset.
std::string environmentValue(const char* name);

// $HOME when it is an absolute path, else the password database's home
// folder; "" when neither is known.
std::string userHomeDirectory();

// The folder of a file path, ending in '/' ("./" for a bare name).
std::string folderOf(const std::string& file);

}  // namespace zelvaran
