/*
 * Pins down how page addresses are read and written: parameters taken out of them, links resolved
 * against the address on display, and file paths escaped for links and read back. Parameters are
 * separated by "?", not "&", and a missing or empty one reads as "0". Values stay text in a
 * PageRequest; toInteger is the strict step that turns one into a number or throws.
 */
#include "pages/page_address.h"

#include <gtest/gtest.h>

#include "text/reader_error.h"
#include "text/integer_text.h"

namespace zelvaran {
namespace {

// Two tests share this type. In the ResolveAddress test, address holds the current address and
// name holds the link to resolve.
struct Case {
  const char* address;
  const char* name;
  const char* expected;
};

TEST(AddressParameter, ReadsEveryAddressOfTheTable) {
  // The rows fit one rule: the first piece after a "?" that begins with the name, case included,
  // is taken, and "name=" is removed from it. So "ident=5" comes back whole for "id", because it
  // holds no "id=", while "id=id=5" gives "5".
  const Case cases[] = {
      {"c:/mTemp.html", "id", "0"},
      {"c:/mTemp.html?id=12", "id", "12"},
      {"c:/mTemp.html?id=12?page=3", "id", "12"},
      {"c:/mTemp.html?id=12?page=3", "page", "3"},
      {"c:/mTemp.html?id=12?page=3", "showId", "0"},
      {"c:/mTemp.html?id=-1?page=2", "page", "2"},
      {"c:/mTemp.html?backPage=2?page=5", "page", "5"},
      {"c:/mTemp.html?id=", "id", "0"},
      {"c:/mTemp.html?", "id", "0"},
      {"c:/mTemp.html?id", "id", "id"},
      {"c:/mTemp.html?ident=5?id=7", "id", "ident=5"},
      {"c:/mTemp.html?id=a=b", "id", "a=b"},
      {"c:/mTemp.html?id=id=5", "id", "5"},
      {"c:/mTemp.html?id=4?id=5", "id", "4"},
      {"c:/mTemp.html?ID=4", "id", "0"},
      {"c:/mTemp.html?id=12&page=3", "id", "12&page=3"},
      {"c:/mTemp.html?id=12&page=3", "page", "0"},
      // The location before the first "?" is never read, whatever it holds.
      {"file:///run/user/0/zv/mTemp.html?id=7?backPage=3", "backPage", "3"},
      {"file:///pageid=9/mTemp.html", "id", "0"},
      {"", "id", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addressParameter(c.address, c.name), c.expected) << c.address << " / " << c.name;
  }
}

TEST(PageRequest, ReadsEveryParameterOnceAsSpelled) {
  const PageRequest request =
      PageRequest::fromAddress("file:///p/mTemp.html?id=12?page=x?backPage=3?alphabet=1");
  EXPECT_EQ(request.id, "12");
  EXPECT_EQ(request.page, "x");  // a bad number fails only where it is used
  EXPECT_EQ(request.showId, "0");
  EXPECT_EQ(request.backPage, "3");
  EXPECT_EQ(request.alphabet, "1");
}

TEST(ResolveAddress, LinksResolveAsTheBrowserResolvesThem) {
  // This address has parameters of its own, so a result that kept any of them would fail.
  const char* current = "file:///run/zv/mTemp.html?id=7?page=2";
  const Case cases[] = {
      // Parameters only: the same page file, all parameters replaced.
      {current, "?id=5?backPage=3", "file:///run/zv/mTemp.html?id=5?backPage=3"},
      // A bare absolute path is a file address, its "?"s kept.
      {current, "/home/u/mTemp.html?id=9", "file:///home/u/mTemp.html?id=9"},
      {"", "/p/mTemp.html", "file:///p/mTemp.html"},
      // Anything else stands as it is.
      {current, "file:///other.html?id=1", "file:///other.html?id=1"},
      {current, "https://example.org/", "https://example.org/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolveAddress(c.address, c.name), c.expected) << c.name;
  }
}

TEST(LinkPath, EscapesWhatAUrlOrAnAttributeWouldReadOtherwise) {
  const struct {
    const char* path;
    const char* link;
  } cases[] = {
      {"/run/user/0/zelvaran/mTemp.html", "/run/user/0/zelvaran/mTemp.html"},
      {"/home/u/my prayers #2/100%/a?b", "/home/u/my%20prayers%20%232/100%25/a%3Fb"},
      {"/home/\xDA\xA9\xD8\xA7\xD8\xB1\xD8\xA8\xD8\xB1/\"x\"<\\>'",
       "/home/%DA%A9%D8%A7%D8%B1%D8%A8%D8%B1/%22x%22%3C%5C%3E%27"},
      // In an href an unescaped "&amp;" would read as "&", naming another folder.
      {"/home/u/R&amp;D/", "/home/u/R%26amp;D/"},
      {"", ""},
  };
  // Each row is checked in both directions, so escaping must lose nothing. That is why "%" itself
  // becomes "%25": left alone, a folder named "a%20b" would read back as "a b". Letters outside
  // ASCII are escaped byte by byte, and slashes stay.
  for (const auto& c : cases) {
    EXPECT_EQ(linkPath(c.path), c.link) << c.path;
    EXPECT_EQ(pathOfLink(c.link), c.path) << c.link;
  }
  // Only a complete escape is decoded.
  EXPECT_EQ(pathOfLink("/a%2/b%zz%"), "/a%2/b%zz%");
}

TEST(ToInteger, AcceptsOnlyDecimalIntegers) {
  EXPECT_EQ(toInteger("12"), 12);
  EXPECT_EQ(toInteger("-1"), -1);
  EXPECT_EQ(toInteger("+7"), 7);
  EXPECT_EQ(toInteger("0"), 0);
  // The whole text must be one number with at most one sign, so spaces and trailing text are
  // refused. "12&page=3" is what the table above reads as an id, and it fails here. 99999999999 is
  // well formed but too large, and it throws instead of wrapping round.
  for (const char* bad : {"", "id", "12&page=3", "1.5", " 3", "3 ", "+-3", "99999999999", "-"}) {
    EXPECT_THROW(toInteger(bad), ReaderError) << bad;
  }
}

}  // namespace
}  // namespace zelvaran
