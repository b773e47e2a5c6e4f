#pragma once

#include <QString>
#include <string_view>

namespace zelvaran {

// Appends text to script as a JavaScript string literal in double quotes,
// which is also a JSON string: quotes, backslashes, control characters and
// the two line separators escaped, everything else as it is. One pass, for
// page-sized texts that go into scripts on every page shown.
void appendScriptString(QString& script, QStringView text);

// The same for UTF-8 text (bytes that are not UTF-8 read as U+FFFD, as
// QString::fromUtf8 reads them).
void appendScriptString(QString& script, std::string_view utf8);

}  // namespace zelvaran
