#pragma once

#include <string>

namespace zelvaran {

// Writes the text's bytes as the whole file, replacing any file of that name.
// The file is closed whether or not the write succeeds; failures throw
// ReaderError naming the file.
void writeFile(const std::string& fileName, const std::string& content);

// writeFile, unless the file already holds exactly content: then it is left
// as it is, the same file, and false returned. A reader of the file can so
// tell by the file's identity (its inode, size and time) whether it was
// written anew.
bool writeFileUnlessSame(const std::string& fileName, const std::string& content);

// The whole file's bytes. Failures throw ReaderError naming the file.
std::string readFile(const std::string& fileName);

// True for an existing file that is not a directory.
bool fileExists(const std::string& fileName);

}  // namespace zelvaran
