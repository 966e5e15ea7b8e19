/*
 * Checks that settings and plain SQL rows written to a profile file are there after it is closed
 * and opened again, and that damaged, empty or unreachable files are dealt with as promised. Each
 * test works on one path in its own folder: it opens a database there, usually puts a settings
 * store on top, and often opens the path a second time to read from disk what the first round
 * wrote. Broken files are written as raw bytes before the opening. The shared log is the second
 * witness, since many tests count its lines to show that a problem was reported once or that
 * nothing was reported at all.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/Database.h"
#include "platform/Log.h"

namespace holdline {
namespace {

namespace fs = std::filesystem;

// A profile folder of its own for each test, removed afterwards.
class ProfileTest : public ::testing::Test {
 protected:
  // The test name and process id keep tests running at the same time apart, and the first removal
  // clears what an earlier run may have left under the same name. Only the folder is made; the
  // profile itself is just a path, so a test decides what is found there.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("holdline-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "profile.db").string();
    log_.SetEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are on file before a database opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so comparing with the expected bytes
    // also shows that the file exists.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Writes a profile with a few settings and closes it.
  void MakeProfile() {
    auto db = Database::Open(path_, log_);
    // A failed assertion leaves only this helper, not the test that called it; the caller's check
    // of the file size then stops that test.
    ASSERT_NE(db, nullptr);
    SettingsStore store(*db);
    for (int i = 0; i < 50; ++i) store.SetInt("key" + std::to_string(i), i);
  }

  fs::path dir_;
  std::string path_;
  Log log_;
};

// The browser build writes the profile through to lasting storage on each commit: a committed
// transaction and a lone statement are told once each, a rolled back one and a read never.
TEST_F(ProfileTest, EachCommitIsToldOnceAndNothingElseIs) {
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  int commits = 0;
  db->SetCommitListener([&commits] { ++commits; });
  SettingsStore store(*db);  // makes its table: one commit
  // Making the table may take more than one commit, so the later counts are relative to this one.
  const int afterTable = commits;
  EXPECT_GE(afterTable, 1);
  store.SetInt("volume", 3);
  EXPECT_EQ(commits, afterTable + 1);
  {
    Database::Transaction t(*db);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    EXPECT_EQ(commits, afterTable + 1) << "nothing is committed inside a transaction";
    EXPECT_TRUE(t.Commit());
  }
  // The two writes in the transaction add one commit together, on top of the one for the volume.
  EXPECT_EQ(commits, afterTable + 2);
  {
    Database::Transaction t(*db);
    store.SetInt("c", 3);
  }  // rolled back
  Database::Statement read = db->Prepare("SELECT count(*) FROM settings");
  EXPECT_EQ(read.Step(), Database::Statement::StepResult::kRow);
  EXPECT_EQ(commits, afterTable + 2);
  // The listener refers to a local counter that is destroyed before the database, so it is taken
  // off while both still exist; the write after it must go uncounted.
  db->SetCommitListener(nullptr);
  store.SetInt("d", 4);
  EXPECT_EQ(commits, afterTable + 2);
}

TEST_F(ProfileTest, SettingsSurviveReopening) {
  {
    auto db = Database::Open(path_, log_);
    ASSERT_NE(db, nullptr);
    SettingsStore store(*db);
    EXPECT_TRUE(store.Persistent());
    store.SetInt("soundsKey", 0);
    store.SetInt("musicKey", 1);
    // Writing a key again replaces its value, so the last one, 0, is what must come back.
    store.SetInt("musicKey", 0);
    store.SetInt("gun", -7);
  }
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  SettingsStore store(*db);
  // The defaults passed here differ from the stored values, so a lost setting cannot pass for a
  // kept one.
  EXPECT_EQ(store.GetInt("soundsKey", 1), 0);
  EXPECT_EQ(store.GetInt("musicKey", 1), 0);
  EXPECT_EQ(store.GetInt("gun", 0), -7);
  EXPECT_EQ(store.GetInt("rocket", 5), 5);
  EXPECT_TRUE(store.HasKey("gun"));
  EXPECT_FALSE(store.HasKey("rocket"));
  // Three entries and no more: asking for the missing rocket with a default did not store it.
  EXPECT_EQ(store.All(), (std::map<std::string, int>{{"gun", -7}, {"musicKey", 0}, {"soundsKey", 0}}));
  EXPECT_EQ(log_.LineCount(), 0u);
}

TEST_F(ProfileTest, KeysAreStoredAsDataNeverAsSql) {
  // Quotes of both kinds, a semicolon and a comment mark would break out of a statement put
  // together as text; a bound key comes back unchanged.
  const std::string key = "it's\"; DROP TABLE settings; --";
  {
    auto db = Database::Open(path_, log_);
    ASSERT_NE(db, nullptr);
    SettingsStore store(*db);
    store.SetInt(key, 3);
    store.SetInt("", 4);
  }
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  SettingsStore store(*db);
  EXPECT_EQ(store.GetInt(key, 0), 3);
  EXPECT_EQ(store.GetInt("", 0), 4);
}

TEST_F(ProfileTest, MemoryOnlyStoreKeepsValuesWithoutAFile) {
  // Without a database the store keeps its values in memory, and the profile path is never
  // touched.
  SettingsStore store;
  EXPECT_FALSE(store.Persistent());
  EXPECT_EQ(store.GetInt("soundsKey", 1), 1);
  store.SetInt("soundsKey", 0);
  EXPECT_EQ(store.GetInt("soundsKey", 1), 0);
  EXPECT_TRUE(store.HasKey("soundsKey"));
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ProfileTest, GarbageFileIsMovedAsideAndAFreshProfileWorks) {
  std::string garbage;
  // The bytes run 11, 48, 85 and so on; as 37 is odd, each run of 256 holds every byte value once,
  // so the comparison below also shows that the copy is exact for binary data.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 37 + 11) & 0xff));
  WriteFile(path_, garbage);
  // A write-ahead log left beside the broken file must not be played into the fresh one.
  WriteFile(path_ + "-wal", "stale log");
  {
    auto db = Database::Open(path_, log_);
    ASSERT_NE(db, nullptr);
    SettingsStore store(*db);
    EXPECT_EQ(store.GetInt("soundsKey", 1), 1);
    store.SetInt("soundsKey", 0);
  }
  const std::string aside = path_ + ".corrupt";
  EXPECT_EQ(ReadFile(aside), garbage);
  EXPECT_FALSE(fs::exists(path_ + "-wal"));
  ASSERT_EQ(log_.LineCount(), 1u);
  const std::string line(log_.Line(0));
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(line.rfind("[profile] ", 0), 0u) << line;
  // The trailing space matters: the name of the file set aside begins with the same path, and
  // without the space it alone would satisfy this check.
  EXPECT_NE(line.find(path_ + " "), std::string::npos) << line;
  EXPECT_NE(line.find(aside), std::string::npos) << line;

  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  // The stored 0 rather than the default 1 shows that the fresh profile lasted, and the unchanged
  // line count that it was not taken for broken in turn.
  EXPECT_EQ(SettingsStore(*db).GetInt("soundsKey", 1), 0);
  EXPECT_EQ(log_.LineCount(), 1u);
}

TEST_F(ProfileTest, TakenCorruptNamesAreNotOverwritten) {
  WriteFile(path_ + ".corrupt", "first");
  WriteFile(path_ + ".corrupt.1", "second");
  WriteFile(path_, std::string(2048, 'x'));
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(ReadFile(path_ + ".corrupt"), "first");
  EXPECT_EQ(ReadFile(path_ + ".corrupt.1"), "second");
  // With the plain name and number 1 taken, the next free number is 2.
  EXPECT_EQ(ReadFile(path_ + ".corrupt.2"), std::string(2048, 'x'));
}

TEST_F(ProfileTest, TruncatedProfileIsMovedAside) {
  MakeProfile();
  const std::string whole = ReadFile(path_);
  // Above 8192 bytes, half the file is more than 4096, so the three cuts below are all different
  // and all shorter than the whole.
  ASSERT_GT(whole.size(), 8192u);
  for (std::size_t keep : {std::size_t{50}, std::size_t{4096}, whole.size() / 2}) {
    SCOPED_TRACE(keep);
    WriteFile(path_, whole.substr(0, keep));
    const std::size_t linesBefore = log_.LineCount();
    auto db = Database::Open(path_, log_);
    ASSERT_NE(db, nullptr);
    SettingsStore store(*db);
    // This key was in the whole profile, so its absence shows a fresh file rather than a partly
    // read one.
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("after", 1);
    EXPECT_EQ(log_.LineCount(), linesBefore + 1);
    db.reset();
    // Each pass starts with nothing at the path, while the copies set aside pile up under three
    // names checked after the loop.
    fs::remove(path_);
  }
  EXPECT_TRUE(fs::exists(path_ + ".corrupt"));
  EXPECT_TRUE(fs::exists(path_ + ".corrupt.1"));
  EXPECT_TRUE(fs::exists(path_ + ".corrupt.2"));
}

TEST_F(ProfileTest, EmptyFileIsAnEmptyProfile) {
  WriteFile(path_, "");
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  SettingsStore store(*db);
  store.SetInt("a", 1);
  // An empty file counts as new, not as damaged, so it costs neither a copy set aside nor a log
  // line.
  EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
  EXPECT_EQ(log_.LineCount(), 0u);
}

TEST_F(ProfileTest, UnopenableFileIsLeftInPlace) {
  // A directory where the profile should be: not corrupt data, so nothing is moved.
  fs::create_directories(path_);
  EXPECT_EQ(Database::Open(path_, log_), nullptr);
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
  ASSERT_EQ(log_.LineCount(), 1u);
  EXPECT_NE(log_.Line(0).find(path_), std::string::npos);
}

TEST_F(ProfileTest, MissingFoldersAreCreatedAndAnImpossiblePathFails) {
  const std::string nested = (dir_ / "a" / "b" / "profile.db").string();
  EXPECT_NE(Database::Open(nested, log_), nullptr);
  EXPECT_TRUE(fs::exists(dir_ / "a" / "b"));

  WriteFile((dir_ / "plain").string(), "x");
  // A plain file stands where a folder is needed, so opening must fail and leave that file's
  // content alone.
  EXPECT_EQ(Database::Open((dir_ / "plain" / "profile.db").string(), log_), nullptr);
  EXPECT_GT(log_.LineCount(), 0u);
  EXPECT_EQ(ReadFile((dir_ / "plain").string()), "x");
}

TEST_F(ProfileTest, OutOfRangeStoredValueFallsBackToTheDefault) {
  {
    auto db = Database::Open(path_, log_);
    ASSERT_NE(db, nullptr);
    SettingsStore store(*db);
    store.SetInt("fine", 2);
    // Plain SQL is used because the value does not fit the int the store takes: 4000000000 is
    // above 2147483647. Cut to 32 bits it would read as -294967296, but the default 9 must come
    // back.
    ASSERT_TRUE(db->Execute("INSERT INTO settings(key, value) VALUES('huge', 4000000000)"));
  }
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  SettingsStore store(*db);
  EXPECT_EQ(store.GetInt("huge", 9), 9);
  EXPECT_EQ(store.GetInt("fine", 0), 2);
  ASSERT_EQ(log_.LineCount(), 1u);
  EXPECT_NE(log_.Line(0).find("huge"), std::string::npos);
}

TEST_F(ProfileTest, TransactionCommitsOnlyWhenAsked) {
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->Execute("CREATE TABLE scores(board TEXT, score INTEGER)"));
  const auto insert = [&](std::string_view board, int64_t score) {
    // Parameters are numbered from 1, whereas the result columns read further down are numbered
    // from 0.
    Database::Statement statement = db->Prepare("INSERT INTO scores VALUES(?1, ?2)");
    ASSERT_TRUE(statement.Bind(1, board));
    ASSERT_TRUE(statement.Bind(2, score));
    EXPECT_EQ(statement.Step(), Database::Statement::StepResult::kDone);
  };
  {
    Database::Transaction transaction(*db);
    ASSERT_TRUE(transaction.Active());
    // The scope ends without a commit, so this row must be gone and the next transaction can
    // begin.
    insert("dropped", 1);
  }
  {
    Database::Transaction transaction(*db);
    insert("kept", 2);
    insert("kept", 3);
    EXPECT_TRUE(transaction.Commit());
  }
  // The first connection is closed before the path is opened again, so the rows are read from the
  // file and not from its state in memory.
  db.reset();
  db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  Database::Statement select = db->Prepare("SELECT board, score FROM scores ORDER BY score");
  std::vector<std::pair<std::string, int64_t>> rows;
  // An error ends this loop just as the last row does; the comparison of rows and the empty log
  // below tell the two apart.
  while (select.Step() == Database::Statement::StepResult::kRow)
    rows.emplace_back(select.ColumnText(0), select.ColumnInt64(1));
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, int64_t>>{{"kept", 2}, {"kept", 3}}));
  EXPECT_EQ(log_.LineCount(), 0u);
}

TEST_F(ProfileTest, BadStatementsAreLoggedNotFatal) {
  auto db = Database::Open(path_, log_);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(db->Execute("SELEC nonsense"));
  Database::Statement bad = db->Prepare("SELECT * FROM missing_table");
  EXPECT_FALSE(bad.Valid());
  // A statement that failed to prepare can still be called: binding is refused, stepping gives an
  // error and the column text is empty.
  EXPECT_FALSE(bad.Bind(1, int64_t{1}));
  EXPECT_EQ(bad.Step(), Database::Statement::StepResult::kError);
  EXPECT_EQ(bad.ColumnText(0), "");
  // Two statements in one string are refused, rather than the first being run and the rest
  // dropped.
  EXPECT_FALSE(db->Prepare("SELECT 1; SELECT 2").Valid());
  EXPECT_GE(log_.LineCount(), 4u);
  for (const std::string& line : log_.Lines()) EXPECT_EQ(line.rfind("[profile] ", 0), 0u) << line;
}

}  // namespace
}  // namespace holdline
