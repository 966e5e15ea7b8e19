// Money, lives and score: the only ways other behaviours change them, keeping the texts in step.
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

namespace {

// The first world text in the tree of `root`, the root itself first.
WorldText* FirstWorldText(Scene& scene, GameObject& root) {
  if (root.text) return &*root.text;
  for (ObjectId child : root.children())
    if (GameObject* c = scene.Get(child))
      if (WorldText* found = FirstWorldText(scene, *c)) return found;
  return nullptr;
}

}  // namespace

void GameController::ChangeMoney(int money) {
  currentMoney = currentMoney + money;
  SetText(moneyText, IntText(currentMoney));
  if (NewCurrentMoney.Count() > 0) NewCurrentMoney.Raise();
}

void GameController::ChangeScore(int deltaScore) {
  score = score + deltaScore;
  SetText(scoreText, IntText(score));
}

void GameController::SubtractLife() {
  const GameObject* targetPoint = target.Get();
  if (WorldText* text = ShowFloatingText(targetPoint ? targetPoint->Position() : Vec3{}, "-1"))
    text->color = Color{0.9f, 0.0f, 0.0f, 1.0f};
  currentLives = currentLives - 1;
  SetText(livesText, IntText(currentLives));
  if (GameObject* sound = missSound.Get(); sound && sound->sound()) sound->sound()->Play();
  // Exactly 0: an enemy that arrives after the game was lost takes the count below 0 without a
  // second game over.
  if (currentLives == 0) GameOver();
}

WorldText* GameController::ShowFloatingText(Vec3 position, const std::string& text) {
  if (!rewardText) return nullptr;
  GameObject& copy = scene().Instantiate(rewardText.id(), position, Quat::Identity());
  WorldText* shown = FirstWorldText(scene(), copy);
  if (!shown) return nullptr;
  shown->sortingLayer = "Text";
  shown->text = text;
  return shown;
}

}  // namespace holdline
