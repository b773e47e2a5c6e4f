#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/catalog_settings.h"

namespace zelvaran {

class CatalogCacheSlot;
class CatalogConnection;
class CatalogStatement;

// A row of the group table. Texts are UTF-8; numbers are written as the
// catalogue prints them ("" for Null).
struct GroupRow {
  int id = 0;
  std::string idText;      // "" when the id is Null
  std::string parentText;  // "" when the parent id is Null
  std::string name;
  std::int64_t position = 0;  // where the row stands in the file, from 1
};

// The columns of a prayer that the pages and the search use, in two forms:
// PrayerView, as a read passes it on, whose texts are views into the row being
// read, valid only during the call that receives them; and PrayerRow, which
// owns copies of them. Each converts into the other.
template <typename Text>
struct PrayerFields {
  Text text;
  Text translation;
  Text groupIdText;
  int id = 0;
  int groupId = 0;
  std::int64_t position = 0;  // where the row stands in the file, from 1

  PrayerFields() = default;
  template <typename OtherText>
  explicit PrayerFields(const PrayerFields<OtherText>& other)
      : text(other.text),
        translation(other.translation),
        groupIdText(other.groupIdText),
        id(other.id),
        groupId(other.groupId),
        position(other.position) {}
};
using PrayerView = PrayerFields<std::string_view>;
using PrayerRow = PrayerFields<std::string>;

// One page of a list of prayers and the length of the whole list.
struct PrayerPage {
  int totalCount = 0;
  std::vector<PrayerRow> rows;
};

// The catalogue as the reader asks it: every question the pages, the search
// and the menu put to it is one typed call here, built from the settings'
// table and column names. Read-only; one lives for the whole run, and its
// calls may come from two threads at once (a page, and the search index being
// built).
class Catalog {
 public:
  // Opens the Jet 4 or SQLite file at path with the names of settings, a Jet
  // file through the reading program jetReader (see CatalogConnection::open);
  // throws CatalogError naming the file and what is wrong.
  static std::unique_ptr<Catalog> open(const std::string& path, CatalogSettings settings,
                                       const std::string& jetReader = {});

  // The catalogue of an open connection, its prayer counts counted.
  static std::unique_ptr<Catalog> adopt(std::unique_ptr<CatalogConnection> connection,
                                        CatalogSettings settings);

  Catalog(std::unique_ptr<CatalogConnection> connection, CatalogSettings settings);
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  const CatalogSettings& settings() const { return settings_; }
  CatalogConnection& connection() { return *connection_; }
  // What the catalogue keeps between runs; null when it was opened without a
  // cache.
  CatalogCacheSlot* cacheSlot() const { return cacheSlot_.get(); }
  void setCacheSlot(std::shared_ptr<CatalogCacheSlot> slot) { cacheSlot_ = std::move(slot); }

  // The top-level groups in the order of the search bar's drop-down list.
  std::vector<GroupRow> topLevelGroups();
  // The children of a group in the menu's order.
  std::vector<GroupRow> childGroups(int parentId);
  // The children of a group in the order the file holds them.
  std::vector<GroupRow> childGroupsInFileOrder(int parentId);
  // Every group, in the order the file holds them.
  std::vector<GroupRow> allGroups();
  // The group with that id (the first, should the file repeat it).
  std::optional<GroupRow> group(int id);
  // The footnote of a group; "" when it has none or there is no such group.
  std::string footnote(int groupId);

  // How many prayers the group holds.
  int prayerCountOfGroup(int groupId);
  // Prayers of a group in the catalogue's order, limit rows from offset, one
  // at a time: a page is written straight from the rows read.
  void forEachPrayerOfGroup(int groupId, long long offset, int limit,
                            const std::function<void(const PrayerView&)>& visit);
  // The prayer with that id as a list (of one, or none), limit rows from offset.
  PrayerPage prayer(int prayerId, long long offset, int limit);
  // How many prayers of the group come before the prayer in the catalogue's
  // order; nothing when the prayer is not in that group.
  std::optional<int> positionInGroup(int groupId, int prayerId);

  // Every prayer in file order, one row at a time; stops early when visit
  // returns false. Used to build the search index.
  void forEachPrayer(const std::function<bool(const PrayerView&)>& visit);
  // The prayers at these file positions (see PrayerRow::position), in the
  // order given.
  std::vector<PrayerRow> prayersAt(const std::vector<std::int64_t>& positions);

 private:
  // The SELECT texts of the questions above, made once from the settings'
  // names; values are bound to their parameters, never written into them.
  struct Questions {
    explicit Questions(const CatalogSettings& settings);
    std::string topLevelGroups, childGroups, childGroupsInFileOrder, allGroups, group, footnote;
    std::string prayerCountOfGroup, prayerCountsByGroup, prayersOfGroup;
    std::string prayerCount, prayer, positionInGroup, prayersAfter, prayerAt;
  };

  std::vector<GroupRow> readGroups(const std::string& sql, std::optional<long long> key);
  // Reads the prayers of a statement whose columns are the prayer's columns
  // (see Questions), passing each on until visit returns false. groupOfAll:
  // every row is known to be of that group, whose column is then not read.
  void readPrayers(CatalogStatement& statement, const std::function<bool(const PrayerView&)>& visit,
                   std::optional<int> groupOfAll = std::nullopt);
  int count(const std::string& sql, long long key);
  // The prayer counts of all groups, counted once, when the group column holds
  // integers as such (SQLite's INTEGER affinity); otherwise nothing, and each
  // group is counted when asked.
  const std::optional<std::unordered_map<long long, int>>& prayerCounts();

  std::unique_ptr<CatalogConnection> connection_;
  std::shared_ptr<CatalogCacheSlot> cacheSlot_;
  CatalogSettings settings_;
  Questions questions_;
  // Groups by id, each read once: the catalogue does not change while open,
  // and every page asks for its group's line of ancestors.
  std::mutex groupsMutex_;
  std::unordered_map<int, std::optional<GroupRow>> groups_;
  std::once_flag prayerCountsOnce_;
  std::optional<std::unordered_map<long long, int>> prayerCounts_;
};

}  // namespace zelvaran
