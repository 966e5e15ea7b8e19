/*
 * Copies the settings table into a map at construction and answers lookups from that map. SetInt
 * changes the map first and the table second, so a failed write leaves the new value readable
 * until the store is gone.
 */
#include "platform/SettingsStore.h"

#include <limits>

#include "platform/Database.h"
#include "platform/Log.h"

namespace holdline {

SettingsStore::SettingsStore(Database& db) : db_(&db) {
  if (!db_->Execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"))
    return;
  Database::Statement select = db_->Prepare("SELECT key, value FROM settings");
  while (select.Step() == Database::Statement::StepResult::kRow) {
    const std::string key = select.ColumnText(0);
    // Read at full width so the range check comes before narrowing: with a 32-bit int, 2147483648
    // is skipped and 2147483647 is kept.
    const int64_t value = select.ColumnInt64(1);
    // A value edited outside the game may not fit; leaving it out gives the caller's default.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      db_->GetLog().Tagged("profile", "setting " + key + " holds " + std::to_string(value) +
                                          ", which is out of range; using the default");
      continue;
    }
    values_[key] = static_cast<int>(value);
  }
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  // The map's transparent comparator lets a string_view be looked up without building a
  // std::string.
  const auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = value;
  } else {
    // The map needs its own copy of the key, as a string_view doesn't own its text.
    values_.emplace(std::string(key), value);
  }
  if (!db_) return;
  // A single statement outside an explicit transaction is committed as its own transaction.
  Database::Statement upsert = db_->Prepare(
      "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
      "excluded.value");
  if (!upsert.Bind(1, key) || !upsert.Bind(2, static_cast<int64_t>(value))) return;
  upsert.Step();
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::map<std::string, int> SettingsStore::All() const {
  // Copied by range because values_ has a different comparator, and so a different type.
  return {values_.begin(), values_.end()};
}

}  // namespace holdline
