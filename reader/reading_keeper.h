#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/reading_store.h"
#include "pages/reading_pages.h"
#include "places/catalogue_fingerprint.h"

namespace zelvaran {

// The reading store as it could be opened, and what the person is to be told
// about it ("" when nothing).
struct OpenedReadingStore {
  std::unique_ptr<ReadingStore> store;  // null: nothing is kept this run
  std::string notice;
};

// A group's names from the top of the tree down to it, as plain text joined
// by " / ".
std::string groupPathText(Catalog& catalog, int groupId);

// A prayer as plain text for the clipboard: its text, its translation and a
// line naming its group path in brackets. Empty when there is no such prayer.
std::string prayerCopyText(Catalog& catalog, int prayerId);

// Opens the store at path ("": the person's own, see reading_store_location.h).
// Never fails: a damaged store is moved aside (kept, the date in its name) and
// a new one started; a store that cannot be opened, or one of a newer
// version, is left alone and the run keeps nothing.
OpenedReadingStore openReadingStore(const std::string& path = {});

// The rules of what the reader keeps for one catalogue: its last place, the
// continue line that offers it at the next start, the bookmarks and what
// each leads to. An entry is checked against the catalogue before it is
// offered: one whose group or prayer is gone, or whose id now names another
// group or prayer, is shown missing by the names it was kept with, never
// dropped or pointed at the wrong prayer. A store that fails on the way is
// dropped for the rest of the run and the person told once.
class ReadingKeeper {
 public:
  // The catalogue is known in the store by its path and fingerprint (see
  // CatalogueFingerprint), which is waited for.
  ReadingKeeper(Catalog& catalog, const std::string& catalogFile,
                const CatalogueFingerprint& fingerprint, OpenedReadingStore opened);

  bool keeping() const { return store_ != nullptr; }
  // What the person is to be told, once.
  std::optional<std::string> takeNotice();

  // The place the previous run left, as the start page offers it.
  std::optional<ContinueOffer> continueOffer();
  // The scroll position of that place.
  int resumeScrollPosition() const { return startPlace_ ? startPlace_->scrollY : 0; }

  // The page on display is a group's page, or (placeOnDisplay false) no place
  // to come back to.
  void recordPlace(int groupId, int page);
  void leavePlace() { placeOnDisplay_ = false; }
  // The window's scroll position on the page last recorded.
  void recordScrollPosition(int scrollY);

  // Marks a group page, or a prayer (in its group); false when it was marked
  // already or cannot be marked (no such group or prayer, no store).
  bool addPageBookmark(int groupId, int page);
  bool addPrayerBookmark(int prayerId);
  bool removeBookmark(long long id);
  std::vector<ListedBookmark> listedBookmarks();

 private:
  // The catalogue's key in the store, found by its fingerprint when it moved.
  long long keyOf(const std::string& catalogFile, const CatalogueFingerprint& fingerprint);
  // Runs a use of the store; a failure drops it and leaves a notice.
  template <typename Use>
  void use(Use&& work);
  bool add(const Bookmark& bookmark);
  // The parameters that open a bookmark; "" when what it marked is gone.
  std::string targetOf(const Bookmark& bookmark);
  std::string groupName(int groupId);
  // Whether the group still is the one kept under that name.
  bool groupIsStill(int groupId, const std::string& name);
  int pageCountOf(int groupId);

  Catalog& catalog_;
  std::unique_ptr<ReadingStore> store_;
  std::string notice_;
  long long catalogueKey_ = 0;
  std::optional<ReadingPlace> startPlace_;  // as the previous run left it
  bool placeOnDisplay_ = false;
};

}  // namespace zelvaran
