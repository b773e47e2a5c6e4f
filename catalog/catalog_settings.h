#pragma once

#include <string>

namespace zelvaran {

// Names of the catalogue's tables and columns, and the orders its lists are
// read in; fixed at start-up. Every value is UTF-8 text (ASCII in practice).
struct CatalogSettings {
  std::string groupTable = "prayergroups2";
  std::string prayerTable = "prayer2";
  std::string groupIdField = "id";
  std::string fatherIdField = "fatherId";
  std::string groupNameField = "name";
  std::string groupOrder = "`_order`";
  std::string footnoteField = "feuilleton";
  std::string prayerIdField = "id";
  std::string textField = "_text";
  std::string translateField = "translate";
  std::string prayerGroupField = "groupId";
  std::string prayerOrder = "`_order` + `id`";
};

}  // namespace zelvaran
