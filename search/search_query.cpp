#include "search/search_query.h"

#include <algorithm>

#include "search/arabic_fold.h"
#include "search/search_text.h"

namespace zelvaran {

SearchQuery SearchQuery::of(std::string_view searchText, bool exact) {
  SearchQuery query;
  query.wholeWords = exact;
  for (std::string& reading : foldedReadings(trimBlanks(searchText))) {
    // Marks at an edge of the term can leave a folded space there.
    const std::size_t first = reading.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    reading = reading.substr(first, reading.find_last_not_of(' ') + 1 - first);
    if (std::find(query.readings.begin(), query.readings.end(), reading) == query.readings.end()) {
      query.readings.push_back(std::move(reading));
    }
  }
  return query;
}

}  // namespace zelvaran
