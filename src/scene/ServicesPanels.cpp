/*
 * Builds two hidden list screens, the leaderboard and the achievements, through one shared helper,
 * and attaches to the game controller's object the component that keeps their panels and rows. A
 * second step gives that component a text for each achievement, keyed by the identifier from the
 * services set-up. The panels have to be built first, since the second step looks the component up
 * and does nothing without it.
 */
#include "scene/ServicesPanels.h"

#include <vector>

#include "game/GameController.h"
#include "level/LevelData.h"
#include "level/ServicesConfig.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "scene/BuildHelpers.h"
#include "scene/GameArt.h"
#include "services/ServicesScreens.h"

namespace holdline {

namespace {

// Distance from one row's top to the next. Rows are 44 high, so 6 stays free between them; row 3
// starts 300 below the panel's top (150 + 3 * 50).
constexpr float kRowHeight = 50.0f;

// A full-screen panel with its title (kept in `titleOut` when given), `rows` texts from the top
// and a Close control, hidden.
GameObject& ServicesPanel(const UiMaker& ui, ServicesScreens& screens, const char* name, const char* title,
                          size_t rows, float fontSize, const char* closeName,
                          void (ServicesScreens::*close)(), std::vector<ObjectRef>& out,
                          ObjectRef* titleOut) {
  GameObject& p = ui.Panel(name, kPanelColor);
  GameObject& heading = ui.Text(
      "title", p.id(), Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -60.0f}, {500.0f, 70.0f}), title, 44.0f);
  // The leaderboard keeps its heading; the achievements screen passes null and its heading is not
  // kept.
  if (titleOut) *titleOut = ObjectRef(heading);
  // Rows are appended from the top down, so `out` must start empty for an index in it to match the
  // row on screen.
  for (size_t i = 0; i < rows; ++i)
    out.emplace_back(ui.Text("row", p.id(),
                             Anchored({0.5f, 1.0f}, {0.5f, 1.0f},
                                      {0.0f, -150.0f - static_cast<float>(i) * kRowHeight}, {500.0f, 44.0f}),
                             "", fontSize));
  // Set up by hand because its action belongs to ServicesScreens, while the actions given to
  // ui.Button receive the game controller. The picture is made for the same 300 by 72 as the
  // rectangle; change both together.
  GameObject& button = ui.Ui(closeName, UiKind::kButton, p.id(),
                             Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 60.0f}, {300.0f, 72.0f}));
  button.ui->text = "Close";
  button.ui->image = art::Button(ui.scene(), {300.0f, 72.0f}, false);
  button.ui->color = Color::White();
  button.ui->textColor = kLightText;
  button.ui->onClick = [owner = Ref<ServicesScreens>(screens), close] {
    if (ServicesScreens* s = owner.Get()) (s->*close)();
  };
  p.SetActive(false);
  return p;
}

}  // namespace

void BuildServicesPanels(const UiMaker& ui, size_t achievements) {
  // Added before the panels, because their Close controls refer to it and their rows go straight
  // into its vectors.
  ServicesScreens& screens = ui.game().object().Add<ServicesScreens>();
  screens.leaderboard = ServicesPanel(
      ui, screens, "leaderboard", "High scores", ServicesScreens::kLeaderboardRows, 22.0f, "CloseLeaderboard",
      &ServicesScreens::CloseLeaderboard, screens.scoreRows, &screens.leaderboardTitle);
  screens.achievements =
      ServicesPanel(ui, screens, "achievements", "Achievements", achievements, 16.0f, "CloseAchievements",
                    &ServicesScreens::CloseAchievements, screens.achievementRows, nullptr);
}

void DescribeAchievements(const UiMaker& ui, const ServicesConfig& services, const LevelData& level) {
  ServicesScreens* screens = ui.game().object().Get<ServicesScreens>();
  if (!screens) return;
  using S = ServicesConfig;
  // Pairs an achievement's identifier with its total. The text takes the configured total, not the
  // number in the field's name: a total of 50 reads "Score 50 points over all your games".
  const std::pair<std::string S::*, int S::*> points[] = {{&S::ACH_1000, &S::ACH_1000_STEPS},
                                                          {&S::ACH_2500, &S::ACH_2500_STEPS},
                                                          {&S::ACH_5000, &S::ACH_5000_STEPS},
                                                          {&S::ACH_10000, &S::ACH_10000_STEPS}};
  for (const auto& [id, total] : points)
    screens->howEarned[services.*id] = "Score " + IntText(services.*total) + " points over all your games";
  // Entries are keyed by identifier, so if two achievements shared one, the text assigned last
  // would stand.
  screens->howEarned[services.ACH_TOP_FOR_ALL] = "Bring every tower kind to its top level";
  screens->howEarned[services.ACH_TOP_LEVEL] = "Bring a tower to its top level";
  screens->howEarned[services.ACH_EASY_WALK] = "Win a game on easy";
  screens->howEarned[services.ACH_THE_CHAMPIONS_LEAP] = "Win a game on normal";
  screens->howEarned[services.ACH_HARD_WORK] = "Win a game on hard";
  screens->howEarned[services.ACH_FLAWLESS_VICTORY] = "Win a game without losing a life";
  // This identifier is also kept apart, next to the list of towers. That list is level.shop rather
  // than level.towerKinds, so a kind the shop does not offer is not in it.
  screens->topForAll = services.ACH_TOP_FOR_ALL;
  screens->towerKinds = level.shop;
}

}  // namespace holdline
