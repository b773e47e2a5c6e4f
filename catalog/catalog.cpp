/*
 * Answers questions about groups and prayers by running SELECT texts composed once from the
 * configured names. A call borrows the statement for its text from the connection, binds the
 * values, and turns the rows into GroupRow through readGroups or into PrayerView through
 * readPrayers. Two results are kept for later calls: groups by id, under a mutex, and the prayer
 * counts, filled under a once flag. Column enums and column lists must agree in order, since rows
 * are read by column number.
 */
#include "catalog/catalog.h"

#include <algorithm>

#include "catalog/catalog_cache_slot.h"
#include "catalog/catalog_connection.h"
#include "catalog/catalog_statement.h"
#include "text/ascii_text.h"

namespace zelvaran {
namespace {

// The columns every prayer question reads, in the order readPrayers expects.
enum PrayerColumn { kText, kTranslation, kGroupId, kPrayerId, kPosition };

// These stand at columns 0 to 4 as PrayerColumn numbers them; a new column has to go into both at
// the same place.
std::string prayerColumns(const CatalogSettings& settings) {
  return settings.textField + ", " + settings.translateField + ", " + settings.prayerGroupField +
         ", " + settings.prayerIdField + ", rowid";
}

// The columns every group question reads.
enum GroupColumn { kGroupPosition, kGroupIdColumn, kParentId, kGroupName };

std::string groupColumns(const CatalogSettings& settings) {
  return "rowid, " + settings.groupIdField + ", " + settings.fatherIdField + ", " +
         settings.groupNameField;
}

// SQLite's rule for a declared type that gives a column INTEGER affinity.
bool hasIntegerAffinity(std::string_view declaredType) {
  // The letters may stand anywhere and in either case: "INTEGER" and "bigint" match, "TEXT" does
  // not.
  return findIgnoringAsciiCase(declaredType, "INT") != std::string_view::npos;
}

}  // namespace

// Names from the settings go into the SQL as they are, so each must already be valid there.
// Numbered parameters are bound in the order the calling methods use: key first, then limit, then
// offset.
Catalog::Questions::Questions(const CatalogSettings& s) {
  const std::string groups = "Select " + groupColumns(s) + " from " + s.groupTable + " Where ";
  topLevelGroups =
      groups + s.fatherIdField + " = 0 order by " + s.groupOrder + " +" + s.groupIdField;
  childGroups = groups + s.fatherIdField + " = ?1 order by " + s.groupOrder;
  // rowid is the order of the file; without it the parent index would decide.
  childGroupsInFileOrder = groups + s.fatherIdField + " = ?1 order by rowid";
  allGroups = "Select " + groupColumns(s) + " from " + s.groupTable + " order by rowid";
  group = groups + s.groupIdField + " = ?1 order by rowid";
  footnote = "Select " + s.footnoteField + " from " + s.groupTable + " Where " + s.groupIdField +
             " = ?1 order by rowid limit 1";

  const std::string prayers = "Select " + prayerColumns(s) + " from " + s.prayerTable + " Where ";
  const std::string count = "Select count(*) from " + s.prayerTable + " Where ";
  prayerCountOfGroup = count + s.prayerGroupField + " = ?1";
  // The typeof test drops Null and text values, so each key can be read as an integer.
  prayerCountsByGroup = "Select " + s.prayerGroupField + ", count(*) from " + s.prayerTable +
                        " Where typeof(" + s.prayerGroupField + ") = 'integer' group by " +
                        s.prayerGroupField;
  prayersOfGroup =
      prayers + s.prayerGroupField + " = ?1 order by " + s.prayerOrder + " limit ?2 offset ?3";
  prayerCount = count + s.prayerIdField + " = ?1";
  prayer = prayers + s.prayerIdField + " = ?1 order by rowid limit ?2 offset ?3";
  // The inner question finds the prayer's own order value k, and the outer one counts the group's
  // rows with a smaller value. With order values 10, 20 and 30, the prayer at 30 gets 2. Equal
  // values are not counted, and a prayer outside the group gives no row at all. prayerOrder is
  // compared with "<" here, so it must be a single expression, without "desc" or a list.
  positionInGroup = "Select (Select count(*) from " + s.prayerTable + " Where " +
                    s.prayerGroupField + " = ?1 and " + s.prayerOrder +
                    " < target.k) from (Select " + s.prayerOrder + " as k from " + s.prayerTable +
                    " Where " + s.prayerGroupField + " = ?1 and " + s.prayerIdField +
                    " = ?2 order by rowid limit 1) as target";
  prayersAfter = prayers + "rowid > ?1 order by rowid limit ?2";
  prayerAt = prayers + "rowid = ?1";
}

std::unique_ptr<Catalog> Catalog::open(const std::string& path, CatalogSettings settings,
                                       const std::string& jetReader) {
  // The connection is opened in a statement of its own, because the next one moves settings away.
  auto connection = CatalogConnection::open(path, settings, jetReader);
  return adopt(std::move(connection), std::move(settings));
}

std::unique_ptr<Catalog> Catalog::adopt(std::unique_ptr<CatalogConnection> connection,
                                        CatalogSettings settings) {
  auto catalog = std::make_unique<Catalog>(std::move(connection), std::move(settings));
  // Counted now, while the catalogue opens, rather than on the first page.
  catalog->prayerCounts();
  return catalog;
}

// questions_ is built from the member settings_, as the parameter has been moved from by then.
// This relies on settings_ being declared before questions_.
Catalog::Catalog(std::unique_ptr<CatalogConnection> connection, CatalogSettings settings)
    : connection_(std::move(connection)), settings_(std::move(settings)), questions_(settings_) {}

// Defined here because the header only declares CatalogConnection, and destroying its unique_ptr
// needs the full type.
Catalog::~Catalog() = default;

std::vector<GroupRow> Catalog::readGroups(const std::string& sql, std::optional<long long> key) {
  auto statement = connection_->statements().lend(sql);
  if (key) statement->bindInteger(1, *key);
  std::vector<GroupRow> groups;
  std::string scratch;
  while (statement->step()) {
    GroupRow row;
    row.id = statement->integer(kGroupIdColumn, settings_.groupIdField);
    // The same scratch string serves all three texts, so each is copied before the next is read.
    row.idText = std::string(statement->text(kGroupIdColumn, scratch));
    row.parentText = std::string(statement->text(kParentId, scratch));
    row.name = std::string(statement->text(kGroupName, scratch));
    row.position = statement->integer(kGroupPosition, "rowid");
    groups.push_back(std::move(row));
  }
  return groups;
}

std::vector<GroupRow> Catalog::topLevelGroups() {
  return readGroups(questions_.topLevelGroups, std::nullopt);
}

std::vector<GroupRow> Catalog::childGroups(int parentId) {
  return readGroups(questions_.childGroups, parentId);
}

std::vector<GroupRow> Catalog::childGroupsInFileOrder(int parentId) {
  return readGroups(questions_.childGroupsInFileOrder, parentId);
}

std::vector<GroupRow> Catalog::allGroups() {
  return readGroups(questions_.allGroups, std::nullopt);
}

// The lock is not held during the query, so another thread can look up groups meanwhile. Two
// threads may then read the same id; try_emplace keeps the first result and both return it. An id
// without a group is remembered as nothing, so it is not queried again.
std::optional<GroupRow> Catalog::group(int id) {
  {
    const std::lock_guard<std::mutex> lock(groupsMutex_);
    if (const auto known = groups_.find(id); known != groups_.end()) return known->second;
  }
  auto rows = readGroups(questions_.group, id);
  std::optional<GroupRow> found;
  if (!rows.empty()) found = std::move(rows.front());
  const std::lock_guard<std::mutex> lock(groupsMutex_);
  return groups_.try_emplace(id, std::move(found)).first->second;
}

std::string Catalog::footnote(int groupId) {
  auto statement = connection_->statements().lend(questions_.footnote);
  statement->bindInteger(1, groupId);
  if (!statement->step()) return {};
  std::string scratch;
  return std::string(statement->text(0, scratch));
}

int Catalog::count(const std::string& sql, long long key) {
  auto statement = connection_->statements().lend(sql);
  statement->bindInteger(1, key);
  // A count(*) without "group by" yields exactly one row, even when nothing matches, so the result
  // of step needs no test.
  statement->step();
  return statement->integer(0, "count(*)");
}

const std::optional<std::unordered_map<long long, int>>& Catalog::prayerCounts() {
  std::call_once(prayerCountsOnce_, [this] {
    if (!hasIntegerAffinity(
            connection_->declaredType(settings_.prayerTable, settings_.prayerGroupField))) {
      // Leaves prayerCounts_ empty but the once flag set: the type is not looked up again, and
      // prayerCountOfGroup runs its own query for each call.
      return;
    }
    // Only integers can equal a group id, and a column of INTEGER affinity
    // holds every whole number as an integer.
    std::unordered_map<long long, int> counts;
    CatalogStatement statement(connection_->handle(), questions_.prayerCountsByGroup);
    while (statement.step()) {
      counts.emplace(statement.integerValue(0), statement.integer(1, "count(*)"));
    }
    // Stored only when all rows are read. An exception before this leaves the once flag unset, and
    // the next call counts again.
    prayerCounts_ = std::move(counts);
  });
  return prayerCounts_;
}

int Catalog::prayerCountOfGroup(int groupId) {
  if (const auto& counts = prayerCounts()) {
    const auto found = counts->find(groupId);
    // "group by" gives no row for a group without prayers, so a missing key means 0.
    return found == counts->end() ? 0 : found->second;
  }
  return count(questions_.prayerCountOfGroup, groupId);
}

// The scratch strings live outside the loop because the views may point into them while visit
// runs; there is one for each text, as all three are in use at once. The hold covers the step and
// the column reads and ends before visit is called. The views last until the next step, so a
// visitor that keeps a row must copy it.
void Catalog::readPrayers(CatalogStatement& statement,
                          const std::function<bool(const PrayerView&)>& visit,
                          std::optional<int> groupOfAll) {
  std::string idScratch = groupOfAll ? std::to_string(*groupOfAll) : std::string();
  std::string textScratch;
  std::string translationScratch;
  for (;;) {
    PrayerView view;
    {
      const CatalogStatement::RowHold hold(statement);
      if (!statement.step()) return;
      view.text = hold.text(kText, textScratch);
      view.translation = hold.text(kTranslation, translationScratch);
      view.id = hold.integer(kPrayerId, settings_.prayerIdField);
      if (groupOfAll) {
        view.groupIdText = idScratch;
        view.groupId = *groupOfAll;
      } else {
        const auto group = hold.textAndInteger(kGroupId, idScratch, settings_.prayerGroupField);
        view.groupIdText = group.text;
        view.groupId = group.integer;
      }
      view.position = hold.integerValue(kPosition);
    }
    if (!visit(view)) return;
  }
}

void Catalog::forEachPrayerOfGroup(int groupId, long long offset, int limit,
                                   const std::function<void(const PrayerView&)>& visit) {
  auto statement = connection_->statements().lend(questions_.prayersOfGroup);
  statement->bindInteger(1, groupId);
  // SQLite takes a negative limit as no limit, so without the clamp -1 would read the whole group.
  // Offset 40 with limit 20 gives the 41st to the 60th prayer.
  statement->bindInteger(2, std::max(limit, 0));
  statement->bindInteger(3, std::max(offset, 0LL));
  // Every row read equals the group asked for, so its group reads as that
  // one: a value the question matched to the integer formats as it does.
  readPrayers(
      *statement,
      [&](const PrayerView& prayer) {
        visit(prayer);
        return true;
      },
      groupId);
}

PrayerPage Catalog::prayer(int prayerId, long long offset, int limit) {
  PrayerPage page;
  // Counted apart from the rows, so the total ignores limit and offset: offset 1 on a single
  // prayer gives a total of 1 and no rows.
  page.totalCount = count(questions_.prayerCount, prayerId);
  auto statement = connection_->statements().lend(questions_.prayer);
  statement->bindInteger(1, prayerId);
  statement->bindInteger(2, std::max(limit, 0));
  statement->bindInteger(3, std::max(offset, 0LL));
  readPrayers(*statement, [&](const PrayerView& prayer) {
    page.rows.push_back(PrayerRow(prayer));
    return true;
  });
  return page;
}

std::optional<int> Catalog::positionInGroup(int groupId, int prayerId) {
  auto statement = connection_->statements().lend(questions_.positionInGroup);
  statement->bindInteger(1, groupId);
  statement->bindInteger(2, prayerId);
  if (!statement->step()) return std::nullopt;
  return statement->integer(0, "before");
}

void Catalog::forEachPrayer(const std::function<bool(const PrayerView&)>& visit) {
  // Read in slices, so that the whole table is never held in a result at once.
  constexpr int kSlice = 2000;
  std::int64_t after = 0;
  // Each slice continues after the last position read, so gaps do no harm. With 4,500 prayers at
  // positions 1 to 4500, the slices end at 2000, 4000 and 4500, and a fourth, empty one ends the
  // loop.
  for (;;) {
    auto statement = connection_->statements().lend(questions_.prayersAfter);
    statement->bindInteger(1, after);
    statement->bindInteger(2, kSlice);
    bool any = false;
    bool stopped = false;
    readPrayers(*statement, [&](const PrayerView& prayer) {
      any = true;
      after = prayer.position;
      stopped = !visit(prayer);
      return !stopped;
    });
    if (!any || stopped) return;
  }
}

std::vector<PrayerRow> Catalog::prayersAt(const std::vector<std::int64_t>& positions) {
  std::vector<PrayerRow> found;
  found.reserve(positions.size());
  auto statement = connection_->statements().lend(questions_.prayerAt);
  for (std::int64_t position : positions) {
    // The visitor below stops after one row, leaving the statement unfinished, and SQLite refuses
    // to bind a new value until it is reset.
    statement->reset();
    statement->bindInteger(1, position);
    readPrayers(*statement, [&](const PrayerView& prayer) {
      // A position without a row adds nothing, so the result can be shorter than positions: for 5,
      // 999 and 2 with no row 999, it holds rows 5 and 2.
      found.push_back(PrayerRow(prayer));
      return false;
    });
  }
  return found;
}

}  // namespace zelvaran
