/*
 * Builds one JSON object that describes the running game, for the protocol's state command. Take
 * lays down a skeleton holding the documented fields with empty values, looks up the game
 * controller by its tag, and then lets one method per area of the game overwrite its own keys from
 * live scene objects. A source that is missing is skipped, so the skeleton's value stays and a
 * reader still finds the key. The helpers for floats, visibility and label text are shared by
 * those methods, which keeps the same rules across the sections. SolidLayers also serves the
 * runner's path command, so routes and the solid cells reported here rest on the same layers.
 */
#include "automation/Snapshot.h"

#include <cmath>
#include <cstdlib>

#include "audio/AudioController.h"
#include "construction/PlacementGhost.h"
#include "construction/TowerButton.h"
#include "construction/ZoneMarkerController.h"
#include "enemies/EnemyController.h"
#include "game/FirstGameHint.h"
#include "game/FloatingText.h"
#include "game/GameController.h"
#include "game/GameSummary.h"
#include "game/WaveGuide.h"
#include "level/JsonParser.h"
#include "level/LevelData.h"
#include "pathfinding/PathFinder.h"
#include "platform/Format.h"
#include "services/LocalGameServices.h"
#include "services/ServicesScreens.h"
#include "towers/BulletController.h"
#include "towers/LockOnTarget.h"
#include "towers/SelectionPanel.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

// Keys of "texts". The ReadTexts calls in Flow, Waves, Money, Construction and Towers fill them; a
// key added to one of those calls but not here would be absent whenever there is no controller,
// and would otherwise land after these.
constexpr const char* kTexts[] = {
    "money",      "lives",         "score",        "wave",        "clock",
    "difficulty", "gameOverScore", "winScore",     "livesBonus",  "difficultyBonus",
    "cost",       "damage",        "range",        "fireRate",    "towerName",
    "costUp",     "damageUp",      "rangeUp",      "fireRateUp",  "costUpPlus",
    "damagePlus", "rangePlus",     "fireRatePlus", "towerNameUp", "description",
    "sell",       "buffValue",     "hits"};
// Keys of "shown", filled through ReadShown except for the last two, which Services sets from the
// screens component.
constexpr const char* kShown[] = {"mainMenu",      "pauseMenu",       "gameOverMenu",
                                  "winMenu",       "startButton",     "attackDirection",
                                  "upgradeMenu",   "upgradingMenu",   "characteristicsMenu",
                                  "blockingText",  "placeholderNext", "buffCanvas",
                                  "upgradeButton", "leaderboard",     "achievements"};
// Two sources fill these: Flow finds the three difficulty toggles by object name, and Audio reads
// the other four through the audio controller's references.
constexpr const char* kToggles[] = {"easy", "normal", "hard", "Sounds", "Music", "SoundsPause", "MusicPause"};

// Every field in the documented order, each with the empty value of its type.
Json Skeleton() {
  // ordered_json keeps insertion order, and assigning to a key that exists changes its value in
  // place. The order of the statements below is therefore the order of the output, whichever
  // section runs first later on.
  Json s;
  for (const char* key :
       {"time", "timeScale", "money", "lives", "score", "wave", "waves", "difficulty", "armor"})
    s[key] = 0;
  s["zoneShown"] = false;
  s["selectedTower"] = nullptr;
  s["pressedTower"] = nullptr;
  s["upgradeButtonPressable"] = false;
  s["stripX"] = 0;
  s["waveIcons"] = Json::array();
  for (const char* key : kTexts) s["texts"][key] = "";
  for (const char* key : kShown) s["shown"][key] = false;
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, here
  // {"shown": false, "alpha": 0}. The plain {0, 0} used for spawn and target below becomes an
  // array instead.
  s["fade"] = {{"shown", false}, {"alpha", 0}};
  for (const char* key : kToggles) s["toggles"][key] = false;
  s["camera"] = {{"x", 0}, {"y", 0}, {"halfHeight", 0}};
  for (const char* key : {"towers", "enemies", "bullets", "markers", "shop", "floatingTexts"})
    s[key] = Json::array();
  s["settings"] = Json::object();
  s["mixers"] = {{"soundsVolume", 0}, {"musicVolume", 0}};
  s["achievements"] = Json::array();
  s["scores"] = Json::array();
  s["spawn"] = {0, 0};
  s["target"] = {0, 0};
  s["solid"] = Json::array();
  // Null stands for "not on screen now". Guide replaces an entry only when its part is present, so
  // these values are what a quiet moment of play reports.
  s["guide"] = {{"card", nullptr},         {"banner", nullptr}, {"ghost", nullptr},  {"summary", nullptr},
                {"selectionBar", nullptr}, {"hint", nullptr},   {"howToPlay", false}};
  return s;
}

// Whether the object is there and shown (it and all its parents active).
bool Shown(const ObjectRef& object) {
  // An object marked for destruction can still be reached through its reference; counting it as
  // hidden keeps something that is about to go from being reported as visible.
  const GameObject* o = object.Get();
  return o && o->ActiveInHierarchy() && !o->DestroyPending();
}

// The text a UI text or a world text shows; "" for a missing object.
std::string TextOf(const ObjectRef& object) {
  // The UI component wins when an object carries both kinds of text. An object with neither gives
  // "" just like a missing one, so the two cases look alike in the output.
  const GameObject* o = object.Get();
  if (!o) return {};
  if (o->ui) return o->ui->text;
  if (o->text) return o->text->text;
  return {};
}

// A snapshot key and the controller's reference to the object it reads.
using RefField = std::pair<const char*, ObjectRef GameController::*>;

// The fields are pointers to members, so game.*ref picks the reference out of this controller. A
// call pairs key and field in one table row, and a new label needs a row there plus its key in
// kTexts.
void ReadTexts(Json& texts, const GameController& game, std::initializer_list<RefField> fields) {
  for (const auto& [key, ref] : fields) texts[key] = TextOf(game.*ref);
}

void ReadShown(Json& shown, const GameController& game, std::initializer_list<RefField> fields) {
  for (const auto& [key, ref] : fields) shown[key] = Shown(game.*ref);
}

}  // namespace

// JSON has no NaN or infinity, so those become null. Other values go through their short decimal
// text and back to a double: 0.1f widened directly would print as 0.10000000149011612, while "0.1"
// read as a double prints as 0.1.
Json JsonFloat(float value) {
  if (!std::isfinite(value)) return nullptr;
  return std::strtod(ShortestFloat(value).c_str(), nullptr);
}

// A coordinate that is not finite becomes null inside the pair, so the array has two elements in
// any case.
Json JsonPoint(Vec2 point) {
  return Json::array({JsonFloat(point.x), JsonFloat(point.y)});
}

// The controller is looked up afresh on each call and may be null, which the sections taking it
// must allow for. Their order matters little, since the skeleton has fixed the key positions; a
// key outside it, such as "notice", goes to the end. The runner copies the result over its own
// reply, where "time" already exists and keeps its early place.
Json Snapshot::Take() {
  Json s = Skeleton();
  const GameObject* controller = scene_.FindWithTag("GameController");
  const GameController* game = controller ? controller->Get<GameController>() : nullptr;
  Flow(s, game);
  Waves(s, game);
  FloatingTexts(s);
  Money(s, game);
  Construction(s, game);
  Towers(s, game);
  Enemies(s);
  Bullets(s);
  CameraView(s);
  Audio(s);
  Services(s, game);
  Map(s);
  Guide(s, game);
  return s;
}

// Prefers the layers set on the path finder of the zone marker template, so the answer follows
// what the game itself is configured with. The runner asks again before each path search rather
// than keeping the mask, because the template may turn up later.
LayerMask Snapshot::SolidLayers() {
  const GameObject* controller = scene_.FindWithTag("GameController");
  const GameController* game = controller ? controller->Get<GameController>() : nullptr;
  if (const GameObject* marker = game ? game->constrZoneMarker.Get() : nullptr)
    if (const PathFinder* finder = marker->Get<PathFinder>()) return finder->SolidLayer;
  // No marker template yet: the layers the scene builder gives to what keeps enemies off a cell,
  // the towers and the scenery's walk blockers.
  return scene_.Mask({"Tower", "Obstacle"});
}

// Finds a UI object by its name, or returns null. Objects without a ui component are passed over,
// so callers may use the result's ui without checking it.
const GameObject* Snapshot::Control(std::string_view name) const {
  // Controls of one name may sit on several panels: the shown one speaks for them.
  const GameObject* first = nullptr;
  for (ObjectId id : scene_.Objects()) {
    const GameObject* o = scene_.Get(id);
    if (!o || !o->ui || o->name() != name) continue;
    // The first active match ends the search. With a hidden "easy" first and a visible one later,
    // the visible one is returned.
    if (o->ActiveInHierarchy()) return o;
    if (!first) first = o;
  }
  // With no active match the first hidden one is returned, so a toggle on a closed menu still
  // reports its state. Callers that care about visibility must test it themselves.
  return first;
}

void Snapshot::Flow(Json& s, const GameController* game) {
  s["time"] = JsonFloat(scene_.time().Time());
  s["timeScale"] = JsonFloat(scene_.time().TimeScale());
  // Read before the controller check because these toggles are found by name and need no
  // controller.
  for (const char* name : {"easy", "normal", "hard"})
    if (const GameObject* toggle = Control(name)) s["toggles"][name] = toggle->ui->isOn;
  if (!game) return;
  s["difficulty"] = game->DifficultyLevel();
  s["armor"] = JsonFloat(game->armor);
  using G = GameController;
  ReadTexts(s["texts"], *game,
            {{"difficulty", &G::difficultyText},
             {"gameOverScore", &G::gameOverScoreText},
             {"winScore", &G::winScoreText},
             {"livesBonus", &G::livesBonusScoreText},
             {"difficultyBonus", &G::difficultyBunusScoreText}});
  ReadShown(s["shown"], *game,
            {{"mainMenu", &G::mainMenu},
             {"pauseMenu", &G::pauseMenu},
             {"gameOverMenu", &G::gameOverMenu},
             {"winMenu", &G::winMenu},
             {"startButton", &G::startButton},
             {"attackDirection", &G::attackDirection}});
  s["fade"]["shown"] = Shown(game->menuTransitionImg);
  // The alpha is read even while the image is hidden, so it has to be taken together with "shown":
  // a leftover alpha on an inactive image covers nothing.
  if (const GameObject* fade = game->menuTransitionImg.Get(); fade && fade->ui)
    s["fade"]["alpha"] = JsonFloat(fade->ui->color.a);
}

void Snapshot::Waves(Json& s, const GameController* game) {
  if (!game) return;
  s["wave"] = game->currentWave;
  s["waves"] = game->waves.size();
  // The position is local, that is, relative to the strip's parent and not in world units like the
  // coordinates of towers and enemies.
  if (const GameObject* strip = game->enemyTiles.Get()) s["stripX"] = JsonFloat(strip->LocalPosition().x);
  Json icons = Json::array();
  // Stores the indices of the visible icons, not the icons themselves: with three icons of which
  // the middle one is hidden, the result is [0, 2].
  for (size_t i = 0; i < game->EnemyIcons().size(); ++i)
    if (Shown(game->EnemyIcons()[i])) icons.push_back(i);
  s["waveIcons"] = std::move(icons);
  using G = GameController;
  ReadTexts(s["texts"], *game, {{"wave", &G::waveNumberText}, {"clock", &G::clockText}});
  ReadShown(s["shown"], *game, {{"placeholderNext", &G::placeholderNext}});
}

void Snapshot::FloatingTexts(Json& s) {
  // A copy of the rewardText template is a root carrying FloatingText; the first world text in it
  // is what it shows.
  Json& out = s["floatingTexts"];
  for (ObjectId id : scene_.Objects()) {
    const GameObject* root = scene_.Get(id);
    // Skips children, so a text nested in another object is not listed as an entry of its own, and
    // skips inactive roots, so a template kept switched off does not appear.
    if (!root || root->parent() || !root->Get<FloatingText>() || !root->ActiveInHierarchy()) continue;
    const GameObject* shown = FirstWorldText(*root);
    if (!shown) continue;
    const Color c = shown->text->color;
    const Vec3 p = shown->Position();
    // The outer braces hold string-keyed pairs and make an object, while the four colour numbers
    // make an array in the order red, green, blue, alpha.
    out.push_back({{"text", shown->text->text},
                   {"x", JsonFloat(p.x)},
                   {"y", JsonFloat(p.y)},
                   {"color", {JsonFloat(c.r), JsonFloat(c.g), JsonFloat(c.b), JsonFloat(c.a)}}});
  }
}

// Searches depth first: the object itself, then the whole subtree of one child before the next
// child. A result that is not null has a text component, which FloatingTexts relies on when it
// reads the text and colour.
const GameObject* Snapshot::FirstWorldText(const GameObject& root) const {
  if (root.text) return &root;
  for (ObjectId child : root.children())
    if (const GameObject* c = scene_.Get(child))
      if (const GameObject* found = FirstWorldText(*c)) return found;
  return nullptr;
}

void Snapshot::Money(Json& s, const GameController* game) {
  if (!game) return;
  // These are the controller's own numbers, while the texts below are what the labels display.
  // Both are reported, so a label that lags behind its number can be noticed.
  s["money"] = game->currentMoney;
  s["lives"] = game->currentLives;
  s["score"] = game->score;
  using G = GameController;
  ReadTexts(s["texts"], *game,
            {{"money", &G::moneyText}, {"lives", &G::livesText}, {"score", &G::scoreText}});
}

void Snapshot::Construction(Json& s, const GameController* game) {
  if (!game) return;
  // Tells whether the controller holds a marker list, not whether a marker still stands. If every
  // listed marker has been destroyed, this is true while "markers" is empty.
  s["zoneShown"] = !game->Markers().empty();
  using G = GameController;
  ReadTexts(s["texts"], *game,
            {{"cost", &G::costText},
             {"damage", &G::damageText},
             {"range", &G::rangeText},
             {"fireRate", &G::fireRateText},
             {"towerName", &G::towerNameText},
             {"hits", &G::hitsText},
             {"description", &G::descriptionText}});
  ReadShown(s["shown"], *game,
            {{"characteristicsMenu", &G::characteristicsMenu}, {"blockingText", &G::blockingText}});
  // The reference leads straight to the tower component, and its towerName is reported rather than
  // an id; with nothing selected the field stays null.
  if (const TowerController* chosen = game->selectedTower.Get()) s["selectedTower"] = chosen->towerName;
  // The markers standing, in the zone's order; one a tower was built on is gone.
  Json& markers = s["markers"];
  for (const ObjectRef& entry : game->Markers()) {
    const GameObject* o = entry.Get();
    // Checks in order that the marker object exists, is not about to be destroyed, and carries the
    // controller. Failing any of these gives null and the entry is dropped, so positions in the
    // output need not match positions in the controller's list.
    const ZoneMarkerController* m = o && !o->DestroyPending() ? o->Get<ZoneMarkerController>() : nullptr;
    if (!m) continue;
    const Vec3 p = o->Position();
    markers.push_back({{"x", JsonFloat(p.x)},
                       {"y", JsonFloat(p.y)},
                       {"allowed", m->ConstrAlowed()},
                       {"blocked", m->Blocked()}});
  }
  Json& shop = s["shop"];
  for (ObjectId id : scene_.FindAllWithTag("TowerButton")) {
    const GameObject* o = scene_.Get(id);
    const TowerButton* button = o ? o->Get<TowerButton>() : nullptr;
    if (!button) continue;
    const TowerController* tower = button->tower.Get();
    // A button with no tower behind its reference is still listed, under its own object name, so
    // the shop keeps its entry.
    shop.push_back({{"name", tower ? tower->towerName : o->name()},
                    {"affordable", button->Active()},
                    {"chosen", button->Chosen()}});
  }
}

void Snapshot::Towers(Json& s, const GameController* game) {
  if (!game) return;
  // Uses the same packed id as the "id" of the entries in "towers", so the pressed tower can be
  // matched to its entry there.
  if (game->pressedTower.object()) s["pressedTower"] = game->pressedTower.id().Packed();
  // Whether the button would react is separate from whether it can be seen; visibility is under
  // "shown" with the key upgradeButton.
  if (const GameObject* button = game->upgradeButton.Get(); button && button->ui)
    s["upgradeButtonPressable"] = button->ui->pressable;
  using G = GameController;
  ReadTexts(s["texts"], *game,
            {{"costUp", &G::costTextUp},
             {"damageUp", &G::damageTextUp},
             {"rangeUp", &G::rangeTextUp},
             {"fireRateUp", &G::fireRateTextUp},
             {"costUpPlus", &G::costTextUpPlus},
             {"damagePlus", &G::damageTextPlus},
             {"rangePlus", &G::rangeTextPlus},
             {"fireRatePlus", &G::fireRateTextPlus},
             {"towerNameUp", &G::towerNameTextUp},
             {"sell", &G::sellText},
             {"buffValue", &G::buffValue}});
  ReadShown(s["shown"], *game,
            {{"upgradeMenu", &G::upgradeMenu},
             {"upgradingMenu", &G::upgradingMenu},
             {"buffCanvas", &G::buffCanvas},
             {"upgradeButton", &G::upgradeButton}});
  Json& out = s["towers"];
  for (ObjectId id : scene_.FindAllWithTag("Tower")) {
    const GameObject* o = scene_.Get(id);
    const TowerController* t = o->Get<TowerController>();
    if (!t) continue;
    const Vec3 p = o->Position();
    // Target and gun hang on the lock component, so each step allows for null. A tower without
    // that component reports target null, locked false and gunAngle null, and the rest of its
    // entry is unaffected.
    const LockOnTarget* lock = t->lockOnTarget.Get();
    const GameObject* target = lock ? lock->currentTarget.Get() : nullptr;
    const GameObject* gun = lock ? lock->gun.Get() : nullptr;
    out.push_back({{"id", id.Packed()},
                   {"name", t->towerName},
                   {"x", JsonFloat(p.x)},
                   {"y", JsonFloat(p.y)},
                   {"level", t->level},
                   {"cost", t->currentCost},
                   {"damage", t->currentDamage},
                   {"range", JsonFloat(t->currentRange)},
                   {"fireRate", JsonFloat(t->currentFireRate)},
                   {"buff", JsonFloat(t->buff)},
                   {"buffGlow", Shown(t->buffGlow)},
                   {"upgrading", t->upgrading},
                   {"upgradePercent", JsonFloat(t->UpgradePercent())},
                   {"active", t->active},
                   {"target", target ? Json(target->id().Packed()) : Json(nullptr)},
                   {"locked", lock && lock->targetLocked},
                   // Only a shooting tower has a gun.
                   {"gunAngle", gun ? JsonFloat(gun->Rotation().EulerZ()) : Json(nullptr)}});
  }
}

void Snapshot::Enemies(Json& s) {
  Json& out = s["enemies"];
  // Objects tagged "Enemy" come first and those tagged "AirEnemy" after them, so the list is
  // grouped by tag and its order says nothing about who leads on the path.
  for (const char* tag : {"Enemy", "AirEnemy"})
    for (ObjectId id : scene_.FindAllWithTag(tag)) {
      const GameObject* o = scene_.Get(id);
      const EnemyController* e = o ? o->Get<EnemyController>() : nullptr;
      if (!e) continue;
      const Vec3 p = o->Position();
      // The bar's horizontal scale is reported as greenBar, next to the hit points it pictures.
      // Without a bar the value is 0, which a reader cannot tell from a bar scaled down to
      // nothing.
      const GameObject* bar = e->GreenBar().Get();
      out.push_back({{"id", id.Packed()},
                     {"kind", o->name()},
                     {"air", e->air},
                     {"passenger", e->passenger},
                     {"x", JsonFloat(p.x)},
                     {"y", JsonFloat(p.y)},
                     {"rotation", JsonFloat(o->Rotation().EulerZ())},
                     {"next", JsonPoint(e->NextPosition())},
                     {"hp", e->hp},
                     {"currentHp", e->currentHp},
                     {"reward", e->reward},
                     {"greenBar", bar ? JsonFloat(bar->LocalScale().x) : Json(0)},
                     {"frozen", e->Frozen()},
                     {"bashed", e->Bashed()}});
    }
}

void Snapshot::Bullets(Json& s) {
  Json& out = s["bullets"];
  for (ObjectId id : scene_.FindAllWithTag("Bullet")) {
    const GameObject* o = scene_.Get(id);
    const BulletController* b = o->Get<BulletController>();
    if (!b) continue;
    const Vec3 p = o->Position();
    // The target is given by packed id, as in "enemies", and becomes null once that object is gone
    // or marked for destruction, so a bullet does not point at something on its way out.
    const GameObject* target = b->targetPosition.Get();
    out.push_back(
        {{"x", JsonFloat(p.x)},
         {"y", JsonFloat(p.y)},
         {"rocket", b->rocket},
         {"target", target && !target->DestroyPending() ? Json(target->id().Packed()) : Json(nullptr)}});
  }
}

void Snapshot::CameraView(Json& s) {
  const Camera& camera = scene_.camera();
  const Vec2 centre = scene_.CameraCentre();
  // Replaces the whole object, so the three keys must be written again in the skeleton's order. An
  // orthographic size is half the height of the view in world units, hence halfHeight.
  s["camera"] = {{"x", JsonFloat(centre.x)},
                 {"y", JsonFloat(centre.y)},
                 {"halfHeight", JsonFloat(camera.orthographicSize)}};
}

void Snapshot::Audio(Json& s) {
  SettingsStore& settings = scene_.settings();
  Json& out = s["settings"];
  // Stored settings go in before the two switches below, so a switch that was stored keeps its
  // place and one that was not is added after the rest.
  for (const auto& [key, value] : settings.All()) AppendNewKey(out, key, value);
  // As the game reads them: a switch never stored counts as on.
  out["soundsKey"] = settings.GetInt("soundsKey", 1);
  out["musicKey"] = settings.GetInt("musicKey", 1);
  const GameObject* holder = scene_.FindWithTag("AudioController");
  const AudioController* audio = holder ? holder->Get<AudioController>() : nullptr;
  // Settings come from the store and are complete at this point; without an audio controller the
  // mixers and the four audio toggles keep the skeleton's values.
  if (!audio) return;
  // The parameter name serves both as the mixer's lookup name and as the key under "mixers".
  // Nothing is written when the mixer is missing or does not know the parameter, so a 0 there may
  // also mean that no value was read.
  auto volume = [&](const AudioMixer* mixer, const char* parameter) {
    float db = 0.0f;
    if (mixer && mixer->GetFloat(parameter, db)) s["mixers"][parameter] = JsonFloat(db);
  };
  volume(audio->soundsMixer, "soundsVolume");
  volume(audio->musicMixer, "musicVolume");
  const std::pair<const char*, const ObjectRef*> toggles[] = {{"Sounds", &audio->toggleSound},
                                                              {"Music", &audio->toggleMusic},
                                                              {"SoundsPause", &audio->toggleSoundPause},
                                                              {"MusicPause", &audio->toggleMusicPause}};
  for (const auto& [key, ref] : toggles)
    if (const GameObject* toggle = ref->Get(); toggle && toggle->ui) s["toggles"][key] = toggle->ui->isOn;
}

void Snapshot::Services(Json& s, const GameController* game) {
  // The screens component sits on the same object as the controller. It is read before the check
  // for services, so the visibility of both panels is reported even in a session without them.
  if (const ServicesScreens* screens = game ? game->object().Get<ServicesScreens>() : nullptr) {
    s["shown"]["leaderboard"] = Shown(screens->leaderboard);
    s["shown"]["achievements"] = Shown(screens->achievements);
  }
  if (!services_) return;
  // Continue's place, shown but not pressable, says why the last game cannot be continued or that
  // nothing of this run will be kept.
  if (const GameObject* notice = Control("Continue");
      notice && notice->ActiveInHierarchy() && !notice->ui->pressable)
    s["notice"] = notice->ui->text;
  Json& achievements = s["achievements"];
  for (const AchievementEntry& a : services_->Achievements())
    achievements.push_back({{"id", a.id}, {"steps", a.steps}, {"unlocked", a.unlocked}});
  // Scores are requested with a value held by the controller, so without one the list stays empty
  // although achievements were already filled in.
  if (!game) return;
  Json& scores = s["scores"];
  for (const ScoreEntry& entry : services_->Scores(game->LEAD_HIGH_SCORES)) scores.push_back(entry.score);
}

void Snapshot::Map(Json& s) {
  if (const GameObject* spawn = scene_.FindWithTag("Spawn")) s["spawn"] = JsonPoint(spawn->Position().xy());
  if (const GameObject* target = scene_.FindWithTag("Target"))
    s["target"] = JsonPoint(target->Position().xy());
  const LayerMask solid = SolidLayers();
  Json cells = Json::array();
  // Both bounds are inclusive and rows run from the lowest y up, so cells come out sorted by y and
  // then x: [0, 1], [1, 1], [0, 2].
  for (int y = kGridYMin; y <= kGridYMax; ++y)
    for (int x = kGridXMin; x <= kGridXMax; ++x) {
      // Cells are centred on whole coordinates, so cell x 3, y -2 is tested at the point (3.0,
      // -2.0) with no half-cell offset. That centre alone decides whether the cell counts as
      // solid.
      const Vec2 centre{static_cast<float>(x), static_cast<float>(y)};
      if (scene_.physics().AnyAtPoint(centre, solid)) cells.push_back({x, y});
    }
  s["solid"] = std::move(cells);
}

}  // namespace holdline

namespace holdline {

// The parts read here are optional components on the controller's own object. Each block tests for
// its component first, so a game built without one leaves that entry at the skeleton's value.
void Snapshot::Guide(Json& s, const GameController* game) {
  if (!game) return;
  Json& out = s["guide"];
  const GameObject& o = game->object();
  if (const WaveGuide* guide = o.Get<WaveGuide>()) {
    // CardWave counts from 0 and is negative when there is no card. The output counts from 1, so a
    // CardWave of 0 is reported as wave 1.
    if (guide->CardWave() >= 0)
      out["card"] = {{"wave", guide->CardWave() + 1}, {"text", TextOf(guide->card)}};
    // Only the warnings: a toast answers the game services, which a re-simulation keeps muted.
    if (!guide->Warning().empty()) out["banner"] = guide->Warning();
  }
  // A ghost needs both a cell and a tower kind to be described; with either missing the entry
  // stays null. Kind is dereferenced on the next line, so this test has to come first.
  if (const PlacementGhost* ghost = o.Get<PlacementGhost>(); ghost && ghost->Cell() && ghost->Kind()) {
    const TowerController& kind = *ghost->Kind();
    // The range is the first entry of the kind's list, as nothing has been built yet and there is
    // no current range to read as there is in "towers". An empty list gives 0 instead of reading
    // past its end.
    out["ghost"] = {{"x", JsonFloat(ghost->Cell()->x)},
                    {"y", JsonFloat(ghost->Cell()->y)},
                    {"tower", kind.towerName},
                    {"range", kind.ranges.empty() ? Json(0) : JsonFloat(kind.ranges.front())}};
  }
  // The counts can be read whenever the component exists, but they are reported only while the
  // game over or win menu is visible, so the summary appears together with the end screen.
  if (const GameSummary* summary = o.Get<GameSummary>();
      summary && (Shown(game->gameOverMenu) || Shown(game->winMenu))) {
    const SummaryCounts& c = summary->Counts();
    out["summary"] = {{"wave", c.wave},
                      {"killed", c.killed},
                      {"leaked", c.leaked},
                      {"earned", c.earned},
                      {"spent", c.spent},
                      {"built", c.built},
                      {"sold", c.sold},
                      {"damage", c.damage},
                      {"seconds", JsonFloat(c.seconds)},
                      {"text", TextOf(summary->gameOverText)}};
  }
  // The hint's reference is the panel that is shown or hidden, and the words sit on its child
  // named firstHintText. Testing the panel first also ensures it exists before its children are
  // searched.
  if (const FirstGameHint* hint = o.Get<FirstGameHint>(); hint && Shown(hint->text))
    if (const GameObject* line = hint->text->FindChild("firstHintText")) out["hint"] = line->ui->text;
  // Control may return a hidden object when no visible one has this name, so Shown makes the final
  // decision; with no such object the value stays false.
  if (const GameObject* howToPlay = Control("howToPlay")) out["howToPlay"] = Shown(*howToPlay);
  // The bar's text is reported only while the bar is visible, so text left on a hidden bar is not
  // taken for a current selection.
  if (const SelectionPanel* panel = o.Get<SelectionPanel>(); panel && Shown(panel->bar))
    out["selectionBar"] = TextOf(panel->bar);
}

}  // namespace holdline
