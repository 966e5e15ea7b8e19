#include "scene/ServicesPanels.h"

#include <vector>

#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "scene/BuildHelpers.h"
#include "scene/GameArt.h"
#include "services/ServicesScreens.h"

namespace holdline {

namespace {

constexpr float kRowHeight = 50.0f;

// A full-screen panel with its title, `rows` texts from the top and a Close control, hidden.
GameObject& ServicesPanel(const UiMaker& ui, ServicesScreens& screens, const char* name, const char* title,
                          size_t rows, const char* closeName, void (ServicesScreens::*close)(),
                          std::vector<ObjectRef>& out) {
  GameObject& p = ui.Panel(name, kPanelColor);
  ui.Text("title", p.id(), Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -60.0f}, {500.0f, 70.0f}), title,
          44.0f);
  for (size_t i = 0; i < rows; ++i)
    out.emplace_back(ui.Text("row", p.id(),
                             Anchored({0.5f, 1.0f}, {0.5f, 1.0f},
                                      {0.0f, -150.0f - static_cast<float>(i) * kRowHeight}, {500.0f, 44.0f}),
                             "", 22.0f));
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
  ServicesScreens& screens = ui.game().object().Add<ServicesScreens>();
  screens.leaderboard =
      ServicesPanel(ui, screens, "leaderboard", "High scores", ServicesScreens::kLeaderboardRows,
                    "CloseLeaderboard", &ServicesScreens::CloseLeaderboard, screens.scoreRows);
  screens.achievements =
      ServicesPanel(ui, screens, "achievements", "Achievements", achievements, "CloseAchievements",
                    &ServicesScreens::CloseAchievements, screens.achievementRows);
}

}  // namespace holdline
