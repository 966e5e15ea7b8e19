/*
 * Runs a tower from creation to removal, with its values per level, its attack or aura, the shared
 * selection panel and its upgrades. Boost() is the hub: starting, a finished upgrade and a change
 * in the grants all pass through it, and it derives the current values from level and buff. The
 * attack routines read those values afresh as they go, so a change takes effect without restarting
 * them. Towers share one panel on the game controller, and the active flag decides which of them
 * may write to its upgrade button. Event subscriptions made in OnStart() are undone in
 * DestroyThisTower().
 */
#include "towers/TowerController.h"

#include <algorithm>
#include <cassert>

#include "audio/AudioController.h"
#include "construction/TilemapController.h"
#include "construction/TowerButton.h"
#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/BulletController.h"
#include "towers/LockOnTarget.h"

namespace holdline {
namespace {

// The entry of a level array; the level file guarantees maxLevel + 1 entries.
template <class T>
T At(const std::vector<T>& values, int index) {
  assert(index >= 0 && static_cast<size_t>(index) < values.size() &&
         "level arrays hold maxLevel + 1 entries");
  // With asserts compiled out, a bad index yields T{} (0 for a number) instead of reading outside
  // the array. The sign is tested first because a negative index cast to size_t would become a
  // huge one.
  return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : T{};
}

void SetShown(const ObjectRef& object, bool shown) {
  // An empty reference is skipped, and an object already in the wanted state is left alone, so
  // callers may repeat a request freely.
  if (GameObject* o = object.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

void SetText(const ObjectRef& object, const std::string& text) {
  if (GameObject* o = object.Get()) {
    if (o->ui)
      o->ui->text = text;
    else if (o->text)
      o->text->text = text;
  }
}

void SetCircleColor(const ObjectRef& circle, Color color) {
  if (GameObject* o = circle.Get(); o && o->sprite) o->sprite->color = color;
}

// A boost of `percent` as a fraction: the nearest float to percent / 100. Multiplying by 0.01f
// instead lands just below it for common values (10 x 0.01f is under 0.1), and the truncation of
// the boosted damage then drops a whole point: a 10 % boost on a damage of 10 would add nothing.
float Fraction(int percent) {
  return static_cast<float>(percent) / 100.0f;
}

// Seconds of one attack cycle. The level file refuses an attacking tower without a positive rate;
// never wait forever.
float CycleWait(float fireRate) {
  // A rate of 2 gives 0.5 s between attacks; a rate of 0 falls back to 1 s instead of dividing by
  // zero.
  return fireRate > 0.0f ? 1.0f / fireRate : 1.0f;
}

// The float product truncated towards zero, as the boosted damage is computed everywhere.
int Boosted(int damage, float buff) {
  // The bonus loses its fraction, not the sum: a damage of 15 with a buff of 0.1 gains 1.5, cut to
  // 1, and becomes 16.
  return damage + static_cast<int>(buff * static_cast<float>(damage));
}

}  // namespace

// --- Creation, links and the frame tick ---------------------------------------------------------

void TowerController::OnCreate() {
  // The price is set here and not in Boost(), because Upgrading() adds to it later and a refresh
  // must not wipe out what was paid for upgrades.
  currentCost = At(costs, level);
  currentDamage = At(damages, level);
  currentRange = At(ranges, level);
  currentFireRate = At(fireRates, level);
  ShowRange();
}

void TowerController::ShowRange() {
  if (GameObject* t = turret.Get(); t && t->colliderDesc()) t->SetColliderRadius(currentRange);
  if (GameObject* c = circle.Get()) c->SetLocalScale({currentRange, currentRange, 0.0f});
}

void TowerController::OnStart() {
  Scene& s = scene();
  glowShown_.reset();
  if (GameObject* o = s.FindWithTag("GameController"))
    if (GameController* g = o->Get<GameController>()) {
      // The link is kept so that removal can unsubscribe from the same controller. Without one,
      // the tower still starts its mode but gets no money or new-tower events.
      gameController = g;
      g->SubscribeNewCurrentMoney(*this, &TowerController::SetUpgradeButton);
    }
  LinkGround();
  if (GameObject* o = s.FindWithTag("AudioController")) audioController = o->Get<AudioController>();
  if (GameController* g = gameController.Get(); g && progress && g->upgradingMenu)
    upgradeProgress = s.InstantiateUnder(progress.id(), g->upgradingMenu.id());
  // Must come before the mode starts, since the aura below takes its percentage from
  // currentDamage. It works from buff, so a grant received earlier is counted and not lost.
  Boost();
  if (earthquake) {
    fireEarthquakeCor = StartRoutine(FireEarthquake());
  } else if (boost) {
    // For a booster currentDamage is the plain percentage: both places that hand out grants skip
    // boosters, so its own buff stays 0. This call reaches the towers already standing, the
    // subscription those built later.
    SetBoost(Fraction(currentDamage));
    if (GameController* g = gameController.Get())
      g->SubscribeNewTower(*this, &TowerController::NewTowerBoost);
  } else {
    fireCor = StartRoutine(Fire());
  }
}

void TowerController::OnFrame() {
  // Nothing else shows or hides the glow.
  const bool shown = buff > 0.0f;
  // An unset glowShown_ equals neither true nor false, so the first tick after the start sets the
  // glow whatever state the template left it in.
  if (glowShown_ == shown) return;
  SetShown(buffGlow, shown);
  glowShown_ = shown;
}

void TowerController::Boost() {
  // Starts from the level's base damage and not from currentDamage, so repeated calls do not
  // compound the buff.
  const int base = At(damages, level);
  currentDamage = Boosted(base, buff);
  currentRange = At(ranges, level);
  currentFireRate = At(fireRates, level);
  ShowRange();
}

// --- Attack ---------------------------------------------------------------------------------------

Routine TowerController::Fire() {
  for (;;) {
    const LockOnTarget* lock = lockOnTarget.Get();
    if (lock && lock->targetLocked) {
      for (const ObjectRef& point : spawnPoints) {
        if (const GameObject* p = point.Get(); p && bullet) {
          GameObject& shotObject = scene().Instantiate(bullet.id(), p->Position(), p->Rotation());
          if (AudioController* audio = audioController.Get()) audio->PlaySound(shotSound);
          // Target and damage are read for each shot, so a volley can change target or gain a
          // boost halfway. The projectile gets its own copy of the damage and the tower's name as
          // the source.
          if (BulletController* b = shotObject.Get<BulletController>()) {
            b->targetPosition = lock->currentTarget;
            b->damage = currentDamage;
            b->source = towerName;
          }
        }
        // The pause follows each muzzle's turn, the last one included: two muzzles at a rate of 1
        // repeat after 0.19 + 0.19 + 1 = 1.38 s. A single muzzle skips it and keeps to the plain
        // cycle.
        if (spawnPoints.size() >= 2) co_await Wait(0.19f);
        // The turret may have lost its target, or be gone, after the wait; the lock is fetched
        // again and the rest of the volley is dropped if there is none.
        lock = lockOnTarget.Get();
        if (!lock || !lock->targetLocked) break;
      }
    }
    // Flips on cycles without a lock too, so it marks the passing of cycles and not shots fired.
    shot = !shot;
    co_await Wait(CycleWait(currentFireRate));
  }
}

Routine TowerController::FireEarthquake() {
  for (;;) {
    Scene& s = scene();
    // The layer mask lets flyers through as well, so the tag has to tell ground enemies from air
    // ones, both here and in the damage loop.
    const std::vector<ObjectId> hits =
        s.OverlapCircle(object().Position().xy(), currentRange, s.Mask({"Enemy"}));
    const bool groundEnemy = std::any_of(hits.begin(), hits.end(), [&s](ObjectId id) {
      const GameObject* o = s.Get(id);
      return o && o->tag() == "Enemy";
    });
    if (!groundEnemy) {
      // Nothing in range, or only air enemies: no quake.
      co_await Wait(CycleWait(currentFireRate));
      continue;
    }
    const float length = quakeDuration;
    for (ObjectId id : hits) {
      // Looked up by id at each turn, because hurting one enemy may remove objects that were found
      // by the query.
      GameObject* o = s.Get(id);
      if (!o || o->tag() == "AirEnemy") continue;
      // Each ground enemy gets its own draw, so one quake may bash some of them and spare others.
      const float r = s.random().Value();
      if (EnemyController* enemy = o->Get<EnemyController>())
        enemy->Health(currentDamage, false, r < 0.175f, towerName);
    }
    SetShown(quakeEffect, true);
    if (GameObject* q = quakeSound.Get(); q && q->sound()) q->sound()->Play();
    co_await Wait(length);
    SetShown(quakeEffect, false);
    // The quake's own length is taken off the wait so that the whole cycle keeps to the rate: at
    // 0.5 per second with a quake of 0.1 s, 0.1 + 1.9 = 2 s.
    co_await Wait(CycleWait(currentFireRate) - length);
  }
}

// --- Boost aura -----------------------------------------------------------------------------------

void TowerController::SetBoost(float fraction) {
  // Adds a grant on each call and replaces none, so a caller must pass only what the receivers do
  // not have yet: the full share at the start, the increase after an upgrade. The booster itself
  // lies in its own circle and is passed over by the boost test.
  Scene& s = scene();
  for (ObjectId id : s.OverlapCircle(object().Position().xy(), currentRange, s.Mask({"Tower"}))) {
    GameObject* o = s.Get(id);
    TowerController* tower = o ? o->Get<TowerController>() : nullptr;
    if (tower && !tower->boost) tower->Receive(*this, fraction);
  }
}

void TowerController::NewTowerBoost(bool sell) {
  // The same event reports sales, which bring no new tower to boost; a sold booster takes back its
  // grants through Withdraw().
  if (sell) return;
  const GameController* g = gameController.Get();
  GameObject* built = g ? g->lastTower.Get() : nullptr;
  TowerController* tower = built ? built->Get<TowerController>() : nullptr;
  const GameObject* range = turret.Get();
  if (!tower || !range || tower->boost) return;
  if (scene().physics().OverlapPoint(range->collider(), built->Position().xy()))
    tower->Receive(*this, Fraction(currentDamage));
}

void TowerController::Receive(TowerController& from, float fraction) {
  grants.push_back({Ref<TowerController>(from), fraction});
  SumGrants();
  Boost();
}

void TowerController::Withdraw(const TowerController& from) {
  const size_t before = grants.size();
  // Compares ids and removes all matches, because a booster that was upgraded has left several
  // grants in the list.
  std::erase_if(grants, [&from](const Grant& g) { return g.from.id() == from.id(); });
  // A removed booster calls this on every tower, so those that held nothing from it stop here
  // without a refresh.
  if (grants.size() == before) return;
  SumGrants();
  Boost();
}

void TowerController::SumGrants() {
  // Summed afresh in order, never by subtraction, so no residue is left behind.
  buff = 0.0f;
  for (const Grant& g : grants) buff += g.fraction;
}

void TowerController::SetBuffCanvas() {
  const GameController* g = gameController.Get();
  if (!g) return;
  if (buff > 0.0f) {
    SetShown(g->buffCanvas, true);
    // Rounding hides the small error of the float sum: grants of 0.1 and 0.2 read as 30%.
    SetText(g->buffValue, IntText(RoundHalfEven(buff * 100.0f)) + "%");
  } else {
    SetShown(g->buffCanvas, false);
  }
}

// --- Selection and the selection panel ------------------------------------------------------------

void TowerController::OnPointerClick() {
  Scene& s = scene();
  ClearShop();
  // This tower is cleared along with the others, so its own selected look has to be set after the
  // loop. The active flag must also be up before UpdateUpgradeMenu(), or SetUpgradeButton() would
  // return without touching the button.
  for (ObjectId id : s.FindAllWithTag("Tower"))
    if (TowerController* tower = s.Get(id)->Get<TowerController>()) tower->Unselect();
  active = true;
  SetShown(glow, true);
  SetCircleColor(circle, Color::White());
  GameController* g = gameController.Get();
  if (!g) return;
  g->pressedTower = *this;
  g->HideConstrZone();
  SetShown(g->upgradeMenu, true);
  // The progress panel is shared and may still show another tower's bar, so it is either switched
  // to this one's or hidden.
  if (upgrading) {
    ShowOwnProgress(g->upgradingMenu);
  } else {
    SetShown(g->upgradingMenu, false);
  }
  UpdateUpgradeMenu();
  SetText(g->towerNameTextUp, towerName);
  SetText(g->descriptionText, description);
  if (GameObject* image = g->towerIcon.Get(); image && image->ui) {
    image->ui->image = icon.image;
    image->ui->color = icon.color;
  }
}

void TowerController::ShowOwnProgress(const ObjectRef& upgradingMenu) {
  // The panel first: the bars are found by tag only while it is shown.
  SetShown(upgradingMenu, true);
  for (ObjectId id : scene().FindAllWithTag("Progress")) scene().Get(id)->SetActive(false);
  SetShown(upgradeProgress, true);
}

void TowerController::Unselect() {
  active = false;
  SetShown(glow, false);
  SetCircleColor(circle, Color::Clear());
}

void TowerController::ResetSelection() {
  Unselect();
  if (const GameController* g = gameController.Get()) SetShown(g->upgradeMenu, false);
}

void TowerController::SetUpgradeButton() {
  // Every tower hears of a change in money, but the button is shared, so those not selected must
  // leave it alone. The level test also keeps the price lookup below inside the array.
  if (!active || level >= maxLevel) return;
  const GameController* g = gameController.Get();
  GameObject* button = g ? g->upgradeButton.Get() : nullptr;
  // Never pressable during an upgrade, so one tower never runs two at once.
  if (button && button->ui) button->ui->pressable = !upgrading && g->currentMoney >= At(costs, level + 1);
}

void TowerController::UpdateUpgradeMenu() {
  const GameController* g = gameController.Get();
  if (!g) return;
  const std::string percent = boost ? "%" : "";
  SetText(g->damageTextUp, IntText(currentDamage) + percent);
  SetText(g->rangeTextUp, ShortestFloat(currentRange));
  SetText(g->fireRateTextUp, ShortestFloat(currentFireRate));
  SetText(g->costTextUp, IntText(currentCost));
  if (level >= maxLevel) {
    for (const ObjectRef& text :
         {g->costTextUpPlus, g->damageTextPlus, g->rangeTextPlus, g->fireRateTextPlus})
      SetText(text, "");
    SetShown(g->upgradeButton, false);
  } else {
    const int n = level + 1;
    // The button may still be hidden from a top-level tower selected before.
    SetShown(g->upgradeButton, true);
    SetUpgradeButton();
    SetText(g->costTextUpPlus, "+" + IntText(At(costs, n)));
    // Shows the value the next level would reach, not the difference, and includes the present
    // buff: a base rising from 20 to 30 with a buff of 0.1 reads 33. A base that does not change
    // leaves the text empty.
    SetText(g->damageTextPlus,
            At(damages, n) == At(damages, level) ? "" : IntText(Boosted(At(damages, n), buff)) + percent);
    SetText(g->rangeTextPlus, At(ranges, n) != At(ranges, level) ? ShortestFloat(At(ranges, n)) : "");
    SetText(g->fireRateTextPlus,
            At(fireRates, n) != At(fireRates, level) ? ShortestFloat(At(fireRates, n)) : "");
  }
  // Half of all money paid, rounded down: a price of 100 and an upgrade of 75 give 175 / 2 = 87.
  SetText(g->sellText, "Sell $" + IntText(currentCost / 2));
  SetBuffCanvas();
}

// --- Upgrade ----------------------------------------------------------------------------------------

void TowerController::Upgrade(ObjectRef upgradingMenu) {
  // Set first, since SetUpgradeButton() below reads it to switch the button off.
  upgrading = true;
  if (earthquake) {
    StopRoutine(fireEarthquakeCor);
    // Stopped in the middle of a quake, the effect would stay on for the whole upgrade.
    SetShown(quakeEffect, false);
  }
  // Shrinks the trigger alone; currentRange and the circle keep their values, and Boost() at the
  // end of Upgrading() restores the radius.
  if (GameObject* t = turret.Get(); t && t->colliderDesc()) t->SetColliderRadius(0.1f);
  ShowOwnProgress(upgradingMenu);
  SetShown(darkImgForUp, true);
  SetUpgradeButton();
  StartRoutine(Upgrading(upgradingMenu));
}

Routine TowerController::Upgrading(ObjectRef upgradingMenu) {
  const GameObject* copy = upgradeProgress.Get();
  // The full sizes are taken before the loop overwrites them, so each step is a share of the whole
  // and not of the step before. The last step brings both bars back to about full size, from which
  // the next upgrade measures.
  const float progressWidth = copy && copy->ui ? copy->ui->rect.size.x : 0.0f;
  const GameObject* bar = upProgress.Get();
  const float upProgressX = bar ? bar->LocalScale().x : 0.0f;
  for (int i = 1; i <= 100; ++i) {
    upgradePercent = static_cast<float>(i);
    GameObject* shown = upgradeProgress.Get();
    if (!shown) co_return;
    const float share = static_cast<float>(i);
    if (shown->ui) shown->ui->rect.size.x = progressWidth * 0.01f * share;
    if (GameObject* b = upProgress.Get())
      b->SetLocalScale({upProgressX * 0.01f * share, b->LocalScale().y, 0.0f});
    // The level has not risen yet, so going from level 0 to 1 takes 100 x 0.01 = 1 s and from 3 to
    // 4 takes 4 s.
    co_await Wait(static_cast<float>(level + 1) * 0.01f);
  }
  upgrading = false;
  if (earthquake) fireEarthquakeCor = StartRoutine(FireEarthquake());
  SetShown(darkImgForUp, false);
  SetShown(upgradingMenu, false);
  ++level;
  // Must run after the level rises but before Boost(), while currentDamage still holds the old
  // percentage. Going from 20 to 30 percent grants a further 0.1 on top of the 0.2 given earlier.
  if (boost) SetBoost(Fraction(At(damages, level) - currentDamage));
  // The level has already risen, so this entry is the price of the upgrade just finished; the
  // resale value grows with it.
  currentCost += At(costs, level);
  Boost();
  if (GameObject* badge = chevron.Get(); badge && level >= 1 && static_cast<size_t>(level) <= chevrons.size())
    badge->sprite = chevrons[static_cast<size_t>(level - 1)];
  if (active) UpdateUpgradeMenu();
  if (level == maxLevel) {
    if (GameController* g = gameController.Get()) g->UnlockAchievement(ACH_TOP_LEVEL);
    scene().log().Write("Башня " + towerName + " получила top уровень");
    if (GameController* g = gameController.Get()) g->CheckAllTopAchievement(*this);
  }
}

// --- Removal ----------------------------------------------------------------------------------------

void TowerController::DestroyThisTower() {
  if (removed) return;
  removed = true;
  Scene& s = scene();
  StopAllRoutines();
  if (GameObject* sound = shotSound.Get()) {
    // The last shot may still be sounding: its source outlives the tower by a second.
    const AudioController* audio = audioController.Get();
    sound->SetParent(audio ? audio->id() : ObjectId{});
    s.DestroyAfter(sound->id(), 1.0f);
  }
  GameController* g = gameController.Get();
  if (boost) {
    if (g) g->UnsubscribeNewTower(*this, &TowerController::NewTowerBoost);
    // Goes through all towers by tag instead of asking for those in range, so a receiver is found
    // whatever the range is now.
    for (ObjectId id : s.FindAllWithTag("Tower"))
      if (TowerController* tower = s.Get(id)->Get<TowerController>()) tower->Withdraw(*this);
  }
  UnlinkGround();
  if (g) g->UnsubscribeNewCurrentMoney(*this, &TowerController::SetUpgradeButton);
  // The copy hangs under the game controller's panel and not under the tower, so destroying the
  // tower would leave it behind.
  if (GameObject* copy = upgradeProgress.Get()) s.Destroy(copy->id());
  s.Destroy(id());
}

void TowerController::LinkGround() {
  if (GameObject* o = scene().FindWithTag("Ground"))
    if (TilemapController* g = o->Get<TilemapController>()) {
      // Remembered so that UnlinkGround() leaves the same ground's event; with no ground found,
      // both do nothing.
      ground = g;
      g->Click.Subscribe(*this, &TowerController::ResetSelection);
    }
}

void TowerController::UnlinkGround() {
  if (TilemapController* g = ground.Get()) g->Click.Unsubscribe(*this, &TowerController::ResetSelection);
}

void TowerController::ClearShop() {
  for (ObjectId id : scene().FindAllWithTag("TowerButton"))
    if (TowerButton* button = scene().Get(id)->Get<TowerButton>()) button->SetTransparent();
}

// Links to the controllers are left out because OnStart() finds them by tag, and the grants
// because boosters hand them out during play.
void TowerController::RemapRefs(const RefRemap& remap) {
  remap(spawnPoints);
  remap(lockOnTarget);
  remap(bullet);
  remap(shotSound);
  remap(quakeEffect);
  remap(quakeSound);
  remap(darkImgForUp);
  remap(upProgress);
  remap(glow);
  remap(buffGlow);
  remap(circle);
  remap(chevron);
  remap(progress);
  remap(turret);
  remap(upgradeProgress);
}

}  // namespace holdline
