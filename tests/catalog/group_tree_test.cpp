/*
 * Checks subtreeGroupIds, which walks down from a group, and groupAncestry, which walks up from
 * one, on catalogues built for each test. Broken trees must end in a ReaderError that names the
 * row or groups at fault, and failureOf turns that into text so the whole message can be compared.
 */
#include "catalog/group_tree.h"

#include <gtest/gtest.h>

#include "tests/catalog/catalog_fixtures.h"
#include "tests/support/test_catalog.h"
#include "tests/support/test_files.h"
#include "text/reader_error.h"

namespace zelvaran {
namespace {

// A walk that finishes gives "no error", so a missing failure shows up as a mismatch. Exceptions
// of other types pass through and fail the test.
std::string failureOf(const std::function<void()>& walk) {
  try {
    walk();
  } catch (const ReaderError& error) {
    return error.what();
  }
  return "no error";
}

// A Null key is named by its row, not mistaken for a cycle.
TEST(GroupTree, NullKeysNameTheirRow) {
  testing::TempDir dir;
  const std::string path = dir.file("info.dat");
  // The id column must accept Null as it is; an INTEGER PRIMARY KEY would put a number in its
  // place.
  testing::writeSqliteFile(path,
                           std::string(testing::kGroupsTable) + testing::kPrayersTable +
                               "INSERT INTO prayergroups2 VALUES (7, 0, 'top', 1, NULL);"
                               "INSERT INTO prayergroups2 VALUES (NULL, 7, 'keyless', 1, NULL);"
                               "INSERT INTO prayergroups2 VALUES (9, NULL, 'orphan', 2, NULL);");
  auto catalog = Catalog::open(path, {});
  EXPECT_EQ(failureOf([&] { subtreeGroupIds(*catalog, 7); }),
            "Row 2 of the group table prayergroups2 (\"keyless\") has no id (Null)");
  EXPECT_EQ(failureOf([&] { groupAncestry(*catalog, 9); }),
            "The group 9 (\"orphan\", row 3 of prayergroups2) has no fatherId (Null)");
}

TEST(GroupTree, ACycleBelowTheRootNamesItsGroupsAndRepeatedIdsAreNamed) {
  testing::TempDir dir;
  auto cyclic = testing::makeCatalog(
      dir.path(), {{30, 0, "a", 1}, {31, 30, "b", 1}, {32, 31, "c", 1}, {31, 32, "b again", 1}},
      {});
  // The second 31 lies below the first, on the same line, so it is a cycle; the message starts at
  // the repeated group and leaves out 30. The two groups 2 further down are siblings, so they are
  // reported as a repeated id.
  EXPECT_EQ(failureOf([&] { subtreeGroupIds(*cyclic, 30); }),
            "The group tree has a cycle: 31 > 32 > 31");
  auto twice =
      testing::makeCatalog(dir.path(), {{1, 0, "a", 1}, {2, 1, "b", 1}, {2, 1, "c", 2}}, {});
  EXPECT_EQ(failureOf([&] { subtreeGroupIds(*twice, 1); }),
            "The group tree has two groups with the id 2");
}

// No walk recurses over catalogue data: a tree 100,000 levels deep is walked
// down and up like any other.
TEST(GroupTree, AHundredThousandLevelsDeep) {
  testing::TempDir dir;
  constexpr int kDepth = 100000;
  std::vector<testing::TestGroup> groups;
  // Each group's father is the id before it, which makes a single chain from group 1, whose father
  // 0 marks the top.
  for (int id = 1; id <= kDepth; ++id) groups.push_back({id, id - 1, "g", 1});
  auto catalog = testing::makeCatalog(dir.path(), groups, {});
  const std::vector<int> below = subtreeGroupIds(*catalog, 1);
  // The result includes the starting group, so the size is the full depth, with the deepest group
  // last.
  ASSERT_EQ(below.size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(below.back(), kDepth);
  const std::vector<GroupRow> line = groupAncestry(*catalog, kDepth);
  ASSERT_EQ(line.size(), static_cast<std::size_t>(kDepth));
  // The line runs from the group asked for up to the top one, both included.
  EXPECT_EQ(line.back().id, 1);
}

}  // namespace
}  // namespace zelvaran
