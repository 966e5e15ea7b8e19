// Integers by string key that survive a restart (sound switches, unlocked tower types).
// Reads come from an in-memory copy; every write goes straight through to the database.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace holdline {

class Database;

class SettingsStore {
 public:
  // Memory only: nothing is persisted (tests, headless runs without a profile).
  SettingsStore() = default;
  // Persists in `db`, which must outlive the store; creates the settings table if needed and
  // loads what is stored. One store per database: it does not see writes made around it.
  explicit SettingsStore(Database& db);

  // The value under `key`, or `defaultValue` when there is none.
  int GetInt(std::string_view key, int defaultValue) const;
  // Stores `value` under `key` and commits it at once. If the write fails it is logged and the
  // value still holds for this session.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  // Every stored key with its value.
  std::map<std::string, int> All() const;
  // True when the store writes to a database.
  bool Persistent() const { return db_ != nullptr; }

 private:
  Database* db_ = nullptr;
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace holdline
