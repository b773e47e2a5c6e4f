#pragma once

#include <string>
#include <string_view>

namespace zelvaran {

// How a value of the catalogue reads as text and as an integer, the same for
// a fetched data set and a statement read row by row.

// Shortest decimal that reads back to the same number, without ".0" when
// integral: how the original store printed numbers.
std::string numberText(double value);

// An integer column value as an int, saturated at the ends of the range.
int clampedInteger(long long value);
// A real value as an int: truncated toward zero and saturated; 0 when not
// finite.
int truncatedInteger(double value);
// A text value as an int; throws CatalogError naming the column when the text
// is not a whole decimal integer.
int integerOfText(std::string_view text, std::string_view column);

}  // namespace zelvaran
