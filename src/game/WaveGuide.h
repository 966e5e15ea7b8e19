// Tells the player what the coming waves hold: a count and an air mark on every icon of the wave
// strip, a card with what the level says of a wave (a tap on its icon pins it, the mouse over an
// icon shows it), a banner three seconds before a wave that asks for a plan, and no next-wave
// control once the last wave has started.
//
// The texts come from the scene builder, which reads them from the level; the card's armour line
// follows the difficulty chosen now. Sits on the game controller's object; it changes only what the
// screen shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;

// What the screen says of one wave.
struct WaveNote {
  std::string card;     // the card's lines, without the armour line
  std::string warning;  // the banner before the wave; empty: none
};

class WaveGuide : public BehaviourOf<WaveGuide> {
 public:
  static constexpr float kWarningSeconds = 3.0f;
  static constexpr double kToastSeconds = 3.0;

  std::vector<WaveNote> notes;         // one per wave, in playing order
  std::vector<ObjectRef> iconButtons;  // one per wave: UI buttons kept over the strip's icons
  ObjectRef card;                      // a UI button: it shows the card, and a tap on it closes it
  ObjectRef banner;                    // a UI text
  ObjectRef next;                      // the next-wave control

  void OnStart() override;
  void OnFrame() override;

  // A tap on wave `wave`'s icon: pins its card, or lets it go when it is pinned already.
  void TapIcon(int wave);
  // Closes a pinned card.
  void Unpin() { pinned_ = -1; }
  // Shows `text` on the banner for kToastSeconds of unscaled time, before any warning.
  void Toast(const std::string& text);
  // The warning the banner shows now; empty for none (a toast is no warning).
  const std::string& Warning() const { return warning_; }
  // The wave whose card is shown; -1 for none.
  int CardWave() const { return shown_; }

 private:
  void FollowIcons();
  // The wave whose icon the mouse rests on (desktop, no button held); -1 for none.
  int Hovered();
  void ShowCard(int wave);
  void ShowBanner();
  void ShowNext();

  Ref<GameController> game_;
  std::optional<Vec2> releasedAt_;  // where the pointer was let go last
  std::string warning_;
  std::string toast_;
  double toastUntil_ = 0.0;  // unscaled time
  int pinned_ = -1;
  int shown_ = -1;
};

}  // namespace holdline
