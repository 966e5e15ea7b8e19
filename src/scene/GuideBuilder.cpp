// The texts of the wave strip's card and banner come from the level: what each kind is, what it
// carries and which tower kinds can hit it.
#include "scene/GuideBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "construction/PlacementGhost.h"
#include "game/DesktopBackKey.h"
#include "game/FirstGameHint.h"
#include "game/GameController.h"
#include "game/GameSummary.h"
#include "game/WaveGuide.h"
#include "level/LevelData.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"
#include "towers/SelectionPanel.h"

namespace holdline {
namespace {

constexpr Color kWarningText{1.0f, 0.85f, 0.3f, 1.0f};
constexpr Color kAirMark{0.55f, 0.85f, 1.0f, 1.0f};

ObjectRef Child(const ObjectRef& parent, const char* name) {
  const GameObject* p = parent.Get();
  GameObject* c = p ? p->FindChild(name) : nullptr;
  return c ? ObjectRef(*c) : ObjectRef{};
}

// The HUD panel: the money text's parent.
ObjectId Hud(const GameController& game) {
  const GameObject* money = game.moneyText.Get();
  return money ? money->parent() : ObjectId{};
}

ObjectRef Named(Scene& scene, const char* name) {
  for (ObjectId id : scene.Objects())
    if (GameObject* o = scene.Get(id); o && o->ui && o->name() == name) return *o;
  return {};
}

void SelectionBar(const UiMaker& ui, GameController& game) {
  SelectionPanel& panel = game.object().Add<SelectionPanel>();
  const float width = ui.scene().camera().screen.x;
  GameObject& bar = ui.Ui("selectionBar", UiKind::kButton, Hud(game),
                          Anchored({0.5f, 0.0f}, {0.5f, 1.0f}, {}, {width, SelectionPanel::kBarHeight}));
  bar.ui->color = kPanelColor;
  bar.ui->textColor = kLightText;
  bar.ui->fontSize = 20.0f;
  bar.SetActive(false);
  panel.bar = bar;
  panel.damageCaption = Child(game.upgradeMenu, "damageTextUpCaption");
  panel.fireRateCaption = Child(game.upgradeMenu, "fireRateTextUpCaption");
}

// One kind of a wave and how many of it come.
struct Group {
  const EnemyKind* kind = nullptr;
  int count = 0;
};

std::vector<Group> Groups(const LevelData& level, const WaveData& wave) {
  std::vector<Group> groups;
  for (const std::string& name : wave.enemies) {
    const EnemyKind* kind = level.FindEnemyKind(name);
    if (!kind) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [kind](const Group& g) { return g.kind == kind; });
    if (it == groups.end())
      groups.push_back({kind, 1});
    else
      ++it->count;
  }
  return groups;
}

std::string HitBy(const LevelData& level, bool air) {
  std::string names;
  for (const std::string& name : level.shop)
    if (const TowerKind* t = level.FindTowerKind(name); t && (air ? t->HitsAir() : t->HitsGround()))
      names += (names.empty() ? "" : ", ") + name;
  return names.empty() ? "nothing in the shop" : names;
}

std::string Card(const LevelData& level, size_t index) {
  const WaveData& wave = level.waves[index];
  std::string text = "Wave " + IntText(static_cast<long long>(index + 1));
  for (const Group& g : Groups(level, wave)) {
    const EnemyKind& k = *g.kind;
    text +=
        "\n" + IntText(g.count) + " \u00d7 " + k.name + (k.air ? " (flying: it flies over the maze)" : "");
    text += "\nHealth " + IntText(wave.hp) + " \u00b7 Speed " + ShortestFloat(k.speed) + " \u00b7 Reward $" +
            IntText(wave.reward);
    if (!k.passengers.empty())
      text += "\nReleases 3 \u00d7 " + k.passengers + " when it dies (health " + IntText(wave.hp / 2) + ")";
    text += "\nHit by: " + HitBy(level, k.air);
  }
  return text;
}

// The waves that ask for a plan: flyers, a carrier, a wave at least twice as tough as any before
// it, and the last one.
std::string Warning(const LevelData& level, size_t index, int toughestBefore) {
  const WaveData& wave = level.waves[index];
  std::vector<std::string> parts;
  for (const Group& g : Groups(level, wave)) {
    if (g.kind->air) parts.push_back(IntText(g.count) + " flyers: build " + HitBy(level, true));
    if (!g.kind->passengers.empty())
      parts.push_back(IntText(g.count) + " carriers, each releasing 3 " + g.kind->passengers);
  }
  if (parts.empty() && toughestBefore > 0 && wave.hp >= 2 * toughestBefore)
    parts.push_back("heavy enemies, health " + IntText(wave.hp));
  if (index + 1 == level.waves.size()) parts.insert(parts.begin(), "Last wave");
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : " \u00b7 ") + p;
  return text.empty() ? text : "Next: " + text;
}

void WaveCards(const UiMaker& ui, const LevelData& level) {
  Scene& scene = ui.scene();
  GameController& game = ui.game();
  WaveGuide& guide = game.object().Add<WaveGuide>();
  const ObjectId hud = Hud(game);
  const Camera& view = scene.camera();
  const float pixelsPerUnit = view.screen.x / game.fixWidth;
  const float side = std::max(kIconSize * pixelsPerUnit, 48.0f);
  int toughest = 0;
  for (size_t i = 0; i < level.waves.size(); ++i) {
    guide.notes.push_back({Card(level, i), Warning(level, i, toughest)});
    toughest = std::max(toughest, level.waves[i].hp);
    GameObject& icon = ui.Ui("WaveIcon:" + IntText(static_cast<long long>(i + 1)), UiKind::kButton, hud,
                             Anchored({0.0f, 0.0f}, {0.5f, 0.5f}, {}, {side, side}));
    icon.ui->color = Color::Clear();
    icon.SetActive(false);
    int count = 0;
    bool air = false;
    for (const Group& g : Groups(level, level.waves[i])) {
      count += g.count;
      air = air || g.kind->air;
    }
    // The count beside the icon's lower right and the air mark on its upper right corner, both
    // inside the strip's band and clear of its edges.
    ui.Text("waveCount", icon.id(), Anchored({1.0f, 0.5f}, {0.0f, 0.5f}, {-2.0f, -8.0f}, {16.0f, 16.0f}),
            IntText(count), 12.0f);
    if (air) {
      // A button, so a tap on it is a tap on its icon.
      GameObject& mark = ui.Ui("airMark", UiKind::kButton, icon.id(),
                               Anchored({1.0f, 1.0f}, {0.5f, 0.5f}, {-6.0f, -6.0f}, {12.0f, 12.0f}));
      mark.ui->image = "triangle";
      mark.ui->color = kAirMark;
    }
    guide.iconButtons.emplace_back(icon);
  }
  const float width = view.screen.x;
  // Both stand under the wave strip, which lies under the HUD panel.
  const float below = kStripHeight;
  GameObject& card =
      ui.Ui("waveCard", UiKind::kButton, hud,
            Anchored({0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -below - 8.0f}, {width - 20.0f, 230.0f}));
  card.ui->color = kPanelColor;
  card.ui->textColor = kLightText;
  card.ui->fontSize = 17.0f;
  card.SetActive(false);
  guide.card = card;
  // A root of its own, made after the menus, so it is drawn over them: an achievement unlocked by
  // the last kill is toasted over the win panel, not under its shade.
  GameObject& banner = ui.Text(
      "waveBanner", {},
      Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -kHudHeight - below - 8.0f}, {width - 20.0f, 56.0f}), "",
      20.0f);
  banner.ui->textColor = kWarningText;
  banner.SetActive(false);
  guide.banner = banner;
  guide.next = Named(scene, "Next");
}

void Ghost(Scene& scene, GameController& game) {
  PlacementGhost& placement = game.object().Add<PlacementGhost>();
  GameObject& ghost = scene.Create("placementGhost");
  ghost.sprite = Sprite{};
  ghost.sprite->sortingLayer = "Tower";
  ghost.sprite->order = 6;
  GameObject& circle = scene.Create("ghostRange", ghost.id());
  // Two units across before its scale, so the scale is the range shown.
  circle.sprite = LookSprite({Shape::kCircle, Color{1.0f, 1.0f, 1.0f, 0.9f}, 2.0f}, "Effect");
  circle.sprite->image = "range";
  ghost.SetActive(false);
  placement.ghost = ghost;
  placement.circle = circle;
}

// The summary under each end panel's controls (Restart, Main menu and the window's Save replay).
void Summary(const UiMaker& ui, GameController& game) {
  GameSummary& summary = game.object().Add<GameSummary>();
  const float width = ui.scene().camera().screen.x;
  for (auto [panel, text] :
       {std::pair{&game.gameOverMenu, &summary.gameOverText}, std::pair{&game.winMenu, &summary.winText}})
    *text = ui.Text("summaryText", panel->id(), Centred({0.0f, -345.0f}, {width - 20.0f, 220.0f}), "", 17.0f);
}

// Under the wave strip, below where the banner shows, on a band of its own so it reads over the
// enemies walking in.
void Hint(const UiMaker& ui, GameController& game) {
  FirstGameHint& hint = game.object().Add<FirstGameHint>();
  const float width = ui.scene().camera().screen.x;
  GameObject& band =
      ui.Ui("firstHint", UiKind::kImage, Hud(game),
            Anchored({0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -kStripHeight - 70.0f}, {width, 36.0f}));
  band.ui->color = kPanelColor;
  ui.Text("firstHintText", band.id(), Stretched(), "Choose a tower below, then tap a free cell to build it.",
          18.0f);
  band.SetActive(false);
  hint.text = band;
}

std::string Money(int amount) {
  return "$" + IntText(amount);
}

// The rules in brief, and the level's towers and enemies.
std::string HowToPlayText(const LevelData& level) {
  std::string text =
      "Enemies come down the map to the exit at the bottom. Each one that gets through costs a life; "
      "lose them all and the game is over. Hold out through all " +
      IntText(static_cast<long long>(level.waves.size())) +
      " waves to win.\n\nBuild: choose a tower in the shop, then tap a free cell. Enemies on foot walk "
      "around your towers, so a tower that would cut their route or trap an enemy is refused.\n"
      "Upgrade: tap a tower, then Upgrade. It does not fire while it upgrades.\n"
      "Sell: tap a tower, then Sell, for half of what it cost.\n"
      "Next wave calls the next wave at once, for a bonus.\n\nTowers:";
  for (const std::string& name : level.shop)
    if (const TowerKind* t = level.FindTowerKind(name)) {
      const std::string reach = t->HitsGround() ? (t->HitsAir() ? "ground and air" : "ground")
                                                : (t->HitsAir() ? "air" : "boosts towers near it");
      text += "\n" + name + " " + Money(t->costs.empty() ? 0 : t->costs.front()) + ": " + reach + ", range " +
              ShortestFloat(t->ranges.empty() ? 0.0f : t->ranges.front());
    }
  text += "\n\nEnemies:";
  for (const EnemyKind& k : level.enemyKinds) {
    if (k.passenger) continue;
    text += "\n" + k.name + ": speed " + ShortestFloat(k.speed) + (k.air ? ", flies over the maze" : "") +
            (k.passengers.empty() ? "" : ", releases 3 " + k.passengers + " when it dies");
  }
  return text;
}

// Over the whole main menu, as its last child, so it covers every control of the menu.
void HowToPlay(const UiMaker& ui, const LevelData& level) {
  GameController& game = ui.game();
  GameObject& panel = ui.Ui("howToPlay", UiKind::kPanel, game.mainMenu.id(), Stretched());
  panel.ui->color = kPanelColor;
  ui.Text("title", panel.id(), Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {500.0f, 56.0f}),
          "How to play", 40.0f);
  ui.Text("howToPlayText", panel.id(),
          Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -100.0f}, {510.0f, 740.0f}), HowToPlayText(level),
          15.0f);
  GameObject& close = ui.Button("CloseHowToPlay", panel.id(),
                                Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 24.0f}, {300.0f, 64.0f}), "Close",
                                [](GameController&) {});
  close.ui->onClick = [p = ObjectRef(panel)] {
    if (GameObject* o = p.Get()) o->SetActive(false);
  };
  panel.SetActive(false);
  if (GameObject* open = Named(ui.scene(), "HowToPlay").Get(); open && open->ui)
    open->ui->onClick = [p = ObjectRef(panel)] {
      if (GameObject* o = p.Get()) o->SetActive(true);
    };
}

}  // namespace

void BuildGuides(const UiMaker& ui, const LevelData& level) {
  SelectionBar(ui, ui.game());
  ui.game().object().Add<DesktopBackKey>();
  WaveCards(ui, level);
  Ghost(ui.scene(), ui.game());
  Summary(ui, ui.game());
  Hint(ui, ui.game());
  HowToPlay(ui, level);
}

}  // namespace holdline
