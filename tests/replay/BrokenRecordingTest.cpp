// A game whose profile filled up mid-game, played on after the space came back, then killed: the
// profile's recording lacks inputs, so Continue would resume another game. It is not offered, and
// the player was told once while playing.
#include <gtest/gtest.h>

#include "replay/ReplayFixture.h"
#include "replay/Verify.h"

namespace holdline::test {
namespace {

class BrokenRecordingTest : public ReplayTest {
 protected:
  // Fills `db` (the game's own connection: the limit is the connection's) up to its size now, so
  // a write that needs one more page fails as it does on a full disk.
  static void FillUp(Database& db) {
    ASSERT_TRUE(db.Execute("CREATE TABLE filler(b BLOB)"));
    Database::Statement pages = db.Prepare("PRAGMA page_count");
    ASSERT_EQ(pages.Step(), Database::Statement::StepResult::kRow);
    ASSERT_TRUE(db.Execute("PRAGMA max_page_count = " + std::to_string(pages.ColumnInt64(0))));
    for (int bytes = 4096; bytes > 0; bytes /= 2)
      while (db.Execute("INSERT INTO filler VALUES(zeroblob(" + std::to_string(bytes) + "))")) {
      }
  }
  static void FreeUp(Database& db) { ASSERT_TRUE(db.Execute("PRAGMA max_page_count = 1073741823")); }

  static const GameObject* Notice(Driven& d) {
    for (ObjectId id : d.scene().Objects())
      if (const GameObject* o = d.scene().Get(id); o->name() == AppControls::kNotice) return o;
    return nullptr;
  }
};

TEST_F(BrokenRecordingTest, AGameWhoseWritesFailedIsNotOfferedAndItsPlayerIsToldOnce) {
  const std::string profile = NewProfile();
  RecordedGame::Options options = On(profile);
  options.front = ReplayFront::kWindow;
  auto played = Start(options);
  for (const std::string& line : Opening()) EXPECT_FALSE(played->Send(line).contains("warning")) << line;
  ASSERT_TRUE(Notice(*played));
  EXPECT_FALSE(Notice(*played)->ActiveInHierarchy());

  Database& db = *played->game->session().profile().database();
  FillUp(db);
  const size_t logged = played->scene().log().LineCount();
  // A drag writes an input every frame, more than the page of inputs has room for.
  std::vector<Json> replies = {played->Send(R"({"cmd":"drag","from":[2,9],"to":[2,6],"seconds":2})")};
  for (const char* line : {R"({"cmd":"press","control":"Shop:Gun"})", R"({"cmd":"tap","x":-4,"y":2})"})
    replies.push_back(played->Send(line));
  std::string error;
  const std::optional<Recording::Stored> full = Recording::LatestPlayed(db, played->scene().log(), error);
  ASSERT_TRUE(full) << error;
  EXPECT_TRUE(full->broken) << "in the profile with the first write that got through";

  FreeUp(db);
  for (const char* line : {R"({"cmd":"press","control":"Shop:Gun"})", R"({"cmd":"tap","x":3,"y":2})",
                           R"({"cmd":"advance","seconds":4})"})
    replies.push_back(played->Send(line));
  for (const Json& reply : replies) EXPECT_EQ(reply["warning"], played->game->Warning());
  EXPECT_NE(played->game->Warning(), "");
  size_t said = 0;
  for (size_t i = logged; i < played->scene().log().LineCount(); ++i)
    said += played->scene().log().Line(i).starts_with("[replay] ");
  EXPECT_EQ(said, 1u);
  ASSERT_TRUE(Notice(*played)->ActiveInHierarchy());
  EXPECT_EQ(Notice(*played)->ui->text, "Not saved: the profile cannot be written");
  played->Send(R"({"cmd":"advance","seconds":5})");
  EXPECT_FALSE(Notice(*played)->ActiveInHierarchy()) << "shown for a while, once";

  // What the game did is all in memory, and its replay plays the same game with the notice unseen.
  const std::optional<Verification> v = VerifyReplay(played->game->CurrentReplay(), options, error);
  ASSERT_TRUE(v) << error;
  EXPECT_TRUE(v->Matches());

  played.reset();  // killed
  auto next = Start(options);
  EXPECT_FALSE(next->game->ContinueOffered());
  EXPECT_EQ(MenuSays(*next), "Cannot continue: the recording is incomplete");
  EXPECT_TRUE(
      Logged(*next, "[replay] the unfinished game cannot be continued: a write to the profile failed"));
}

}  // namespace
}  // namespace holdline::test
