// Events: ordered handlers, removal of the last equal pair, changes during a raise.
#include "platform/Event.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace holdline::test {
namespace {

// Each handler writes its label into the shared call list, so the list shows who ran and in what
// order. Meddle changes the event from inside its own raise, depending on the two switches.
class Listener : public BehaviourOf<Listener> {
 public:
  std::vector<std::string>* calls = nullptr;
  std::string label;
  Event<bool>* event = nullptr;
  Listener* removeOnRaise = nullptr;
  bool addOnRaise = false;

  void OnSell(bool sell) { calls->push_back(label + (sell ? ":sell" : ":build")); }
  void OnOther(bool) { calls->push_back(label + ":other"); }
  void Meddle(bool) {
    calls->push_back(label + ":meddle");
    if (removeOnRaise) event->Unsubscribe(*removeOnRaise, &Listener::OnSell);
    if (addOnRaise) event->Subscribe(*this, &Listener::OnOther);
  }
};

class EventTest : public SceneTest {
 protected:
  Listener& Make(const std::string& label) {
    Listener& l = scene.Create(label).Add<Listener>();
    l.calls = &calls;
    l.label = label;
    l.event = &event;
    return l;
  }
  Event<bool> event;
  std::vector<std::string> calls;
};

// The list is a:sell, b:sell, a:sell, a:other. Unsubscribing takes the third entry, so a still
// sells ahead of b; taking the first would give b, a, a:other.
TEST_F(EventTest, UnsubscribingRemovesTheLastEqualPair) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  event.Subscribe(a, &Listener::OnSell);
  event.Subscribe(b, &Listener::OnSell);
  event.Subscribe(a, &Listener::OnSell);
  event.Subscribe(a, &Listener::OnOther);
  event.Unsubscribe(a, &Listener::OnSell);
  event.Raise(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:sell", "b:sell", "a:other"}));
}

TEST_F(EventTest, ChangesDuringARaiseFollowTheListAsItWasWhenTheRaiseBegan) {
  Listener& meddler = Make("m");
  Listener& victim = Make("v");
  meddler.removeOnRaise = &victim;
  meddler.addOnRaise = true;
  event.Subscribe(meddler, &Listener::Meddle);
  event.Subscribe(victim, &Listener::OnSell);
  event.Raise(false);
  // The victim was removed during the raise and is skipped; the added handler waits.
  EXPECT_EQ(calls, (std::vector<std::string>{"m:meddle"}));
  calls.clear();
  // With both switches off the second raise leaves the list alone. It now holds Meddle and the
  // OnOther added last time.
  meddler.removeOnRaise = nullptr;
  meddler.addOnRaise = false;
  event.Raise(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"m:meddle", "m:other"}));
}

TEST_F(EventTest, HandlersOfGoneSubscribersAreSkipped) {
  Listener& a = Make("a");
  Listener& b = Make("b");
  event.Subscribe(a, &Listener::OnSell);
  event.Subscribe(b, &Listener::OnSell);
  scene.Destroy(a.id());
  // Destroy only marks the object, which goes when the frame ends, so the raise has to follow a
  // whole frame. The reference to a must not be used after this.
  scene.RunFrame();
  event.Raise(true);
  EXPECT_EQ(calls, std::vector<std::string>{"b:sell"});
  EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace holdline::test
