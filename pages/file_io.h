#pragma once

#include <string>

namespace zelvaran {

// Writes the text's bytes as the whole file, replacing any file of that name.
// The file is closed whether or not the write succeeds; failures throw
// ReaderError naming the file.
void SaveToFile(const std::string& fileName, const std::string& content);

// Reads the whole file into content. When the open fails, content is left as
// it was; when a later step fails, content is emptied. Failures throw.
void LoadFromFile(const std::string& fileName, std::string& content);

// True for an existing file that is not a directory.
bool fileExists(const std::string& fileName);

}  // namespace zelvaran
