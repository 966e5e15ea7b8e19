/*
 * Turns the score and achievement lists that a game-services client hands over into text on the
 * scene's UI objects, then activates the panel around them. OnStart gives this behaviour to the
 * client as its screens, and both OnDestroy and the destructor take it back through Unlink. Each
 * show call rewrites its whole set of rows, so nothing of an earlier, longer list stays visible.
 * Closing only deactivates a panel.
 */
#include "services/ServicesScreens.h"

#include <algorithm>
#include <chrono>

#include "game/WaveGuide.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace holdline {
namespace {

// A reference that gives no object, or an object without a UI part, is skipped, so a title or row
// may be left unset.
void SetText(const ObjectRef& text, const std::string& value) {
  if (GameObject* o = text.Get(); o && o->ui) o->ui->text = value;
}

void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

std::string DifficultyName(int level) {
  switch (level) {
    case 0:
      return "easy";
    case 1:
      return "normal";
    case 2:
      return "hard";
    default:
      return "level " + IntText(level);
  }
}

std::string TwoDigits(unsigned value) {
  return (value < 10 ? "0" : "") + IntText(value);
}

std::string Date(int64_t seconds) {
  using namespace std::chrono;
  // A time edited outside the game stays within the years a date can show.
  constexpr int64_t kLastSecondOf9999 = 253402300799;
  // The time of day is dropped: 86399 gives 1970-01-01 and 86400 gives 1970-01-02. A negative time
  // counts as 0. The year therefore has four digits and needs no padding.
  const year_month_day day{floor<days>(sys_seconds{std::clamp<int64_t>(seconds, 0, kLastSecondOf9999) * 1s})};
  return IntText(static_cast<int>(day.year())) + "-" + TwoDigits(static_cast<unsigned>(day.month())) + "-" +
         TwoDigits(static_cast<unsigned>(day.day()));
}

}  // namespace

// Leaves linked_ at null, so destroying a copy does not unlink the original; the copy links itself
// in its own OnStart. A new public field must be added to this list, or copies lose it.
ServicesScreens::ServicesScreens(const ServicesScreens& other)
    : BehaviourOf<ServicesScreens>(other),
      GameServicesScreens(other),
      leaderboard(other.leaderboard),
      leaderboardTitle(other.leaderboardTitle),
      scoreRows(other.scoreRows),
      achievements(other.achievements),
      achievementRows(other.achievementRows),
      howEarned(other.howEarned),
      topForAll(other.topForAll),
      towerKinds(other.towerKinds) {}

ServicesScreens::~ServicesScreens() {
  // The client outlives the scene, so it is still there when the scene takes its objects down.
  Unlink();
}

void ServicesScreens::OnStart() {
  if (GameServices* services = scene().services()) {
    services->UseScreens(this);
    linked_ = services;
  }
}

void ServicesScreens::OnDestroy() {
  Unlink();
}

// Clearing linked_ makes a second call do nothing, so the destructor cannot take away screens that
// were linked after OnDestroy.
void ServicesScreens::Unlink() {
  if (linked_) linked_->UseScreens(nullptr);
  linked_ = nullptr;
}

void ServicesScreens::ShowLeaderboard(const std::string& title, const std::vector<ScoreEntry>& best) {
  SetText(leaderboardTitle, title);
  // Scores beyond the last row are dropped.
  for (size_t i = 0; i < scoreRows.size(); ++i)
    SetText(scoreRows[i], i < best.size() ? ScoreRow(i + 1, best[i]) : "");
  // Must follow the loop, which has just blanked this row.
  if (best.empty() && !scoreRows.empty()) SetText(scoreRows.front(), "No scores yet");
  SetShown(leaderboard, true);
}

void ServicesScreens::ShowAchievements(const std::vector<AchievementEntry>& all) {
  for (size_t i = 0; i < achievementRows.size(); ++i)
    SetText(achievementRows[i], i < all.size() ? AchievementRow(all[i]) + HowEarned(all[i]) : "");
  SetShown(achievements, true);
}

void ServicesScreens::ShowUnlocked(const std::string& title) {
  if (WaveGuide* guide = object().Get<WaveGuide>()) guide->Toast("Achievement unlocked: " + title);
}

// A panel reference that gives no object counts as closed.
bool ServicesScreens::LeaderboardOpen() const {
  const GameObject* o = leaderboard.Get();
  return o && o->ActiveInHierarchy();
}

void ServicesScreens::CloseLeaderboard() {
  SetShown(leaderboard, false);
}

void ServicesScreens::CloseAchievements() {
  SetShown(achievements, false);
}

std::string ServicesScreens::ScoreRow(size_t rank, const ScoreEntry& entry) {
  // The position in the list stands in only for a missing rank: a ninth row whose entry has rank
  // 57 starts with "57.".
  const long long place = entry.rank > 0 ? entry.rank : static_cast<long long>(rank);
  return IntText(place) + ".  " + IntText(entry.score) + "  " + DifficultyName(entry.difficulty) +
         (entry.wave > 0 ? "  wave " + IntText(entry.wave) : "") + "  " + Date(entry.time) +
         (entry.name.empty() ? "" : "  " + entry.name);
}

// An achievement without an entry in howEarned keeps a one-line row.
std::string ServicesScreens::HowEarned(const AchievementEntry& entry) {
  const auto how = howEarned.find(entry.id);
  if (how == howEarned.end()) return "";
  std::string line = "\n" + how->second;
  if (entry.id == topForAll && !towerKinds.empty()) {
    int top = 0;
    // A flag adds one whatever its non-zero value, and a missing one adds none: flags 1, 0 and 2
    // give "2 of 3 tower kinds".
    for (const std::string& kind : towerKinds) top += scene().settings().GetInt(kind, 0) != 0 ? 1 : 0;
    line +=
        ": " + IntText(top) + " of " + IntText(static_cast<long long>(towerKinds.size())) + " tower kinds";
  }
  return line;
}

// Without a total only the state is shown. With one, a locked row shows bare progress, and an
// unlocked row reads like "1000 points: unlocked (1000 / 1000)".
std::string ServicesScreens::AchievementRow(const AchievementEntry& entry) {
  const std::string state = entry.unlocked ? "unlocked" : "locked";
  if (entry.total <= 0) return entry.title + ": " + state;
  const std::string steps = IntText(entry.steps) + " / " + IntText(entry.total);
  return entry.title + ": " + (entry.unlocked ? state + " (" + steps + ")" : steps);
}

}  // namespace holdline
