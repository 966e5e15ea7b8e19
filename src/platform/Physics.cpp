// Overlap-only physics: Box2D's dynamic tree as the broad phase, one tree per layer, and our own
// exact shape tests.
//
// Trigger contacts follow the invariant of a persistent pair list: two colliders that could touch
// form a pair while their trees' loose ("fat") boxes overlap. A collider whose fat box the tree
// had to rebuild (it was created, switched on, moved or grew past it) is queued, and the next
// Step() looks up its new partners in the trees of the layers it interacts with, tests each new
// pair at once and drops its pairs whose fat boxes no longer meet.
//
// A pair is not tested again every step. Each test also yields the pair's margin: how far the two
// shapes' edges are from changing between apart and overlapping. Nothing can change before the
// two sides have together moved that far, so each side gets half of it as a deadline on its own
// odometer (the distance its shape has moved, turned or grown in total); next to a static side,
// which is tested again at any change of its own, the moving side gets all of it. The links of a
// collider form a heap on their deadlines: a collider passing its nearest deadline is marked, and
// the step tests the pairs whose deadlines it passed. A step's cost therefore
// follows the colliders that moved and the pairs near their edge, not every pair of a crowd that
// stands well inside or well outside a tower's range.
//
// Events name colliders by their live handles. TakeContacts hands the list out and applies it to
// the "touching" set, so touching means "begun and not ended as handed out"; a pair naming a
// destroyed collider stays in the set until its end is handed out, and IsTouching answers false
// for it because the handle is stale.
//
// Queries walk the trees of the layers asked for, test the exact shape and sort by the creation
// sequence kept in each slot. Every change of a layer also goes into a short journal of boxes per
// layer, which lets a cache of point queries refresh only what changed.
#include "platform/Physics.h"

#include "platform/PairSet.h"
#include "platform/SlotPool.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace holdline {
namespace {

constexpr int kMaxLayers = 32;
// Boxes each layer remembers for TakeChanges: enough for the changes of a tower being built or
// removed, not for a layer whose colliders all move every frame.
constexpr uint64_t kJournalLength = 64;
// How far a moving collider's box in the tree reaches past its shape: it goes back into the tree,
// and looks for new partners, only once it has moved about this far.
constexpr float kLooseness = 0.3f;
// Taken off every margin, so float rounding in the exact tests can never outrun a deadline.
constexpr float kMarginSlack = 1e-4f;
constexpr double kNever = std::numeric_limits<double>::infinity();

// A non-negative finite size, or 0: shapes with negative or NaN extents would corrupt the tree.
float SaneExtent(float value) {
  assert(value >= 0.0f && std::isfinite(value));
  return (value >= 0.0f && std::isfinite(value)) ? value : 0.0f;
}

uint64_t PackId(ColliderId id) {
  return (uint64_t{id.index} << 32) | id.generation;
}

// Order-independent key of a pair of colliders.
PairSet::Key KeyOf(ColliderId a, ColliderId b) {
  const uint64_t ka = PackId(a);
  const uint64_t kb = PackId(b);
  return ka < kb ? PairSet::Key{ka, kb} : PairSet::Key{kb, ka};
}

// The box a collider gets in its tree. A static collider hardly ever moves, so it gets none of
// the slack that spares a moving one its refits: a tighter box pairs it with fewer colliders.
Bounds Loosened(const Bounds& box, bool dynamic) {
  const float slack = dynamic ? kLooseness : 0.0f;
  return {box.min - Vec2{slack, slack}, box.max + Vec2{slack, slack}};
}

b2AABB ToB2(const Bounds& box) {
  b2AABB aabb;
  aabb.lowerBound = {box.min.x, box.min.y};
  aabb.upperBound = {box.max.x, box.max.y};
  return aabb;
}

bool FatOverlap(const b2AABB& a, const b2AABB& b) {
  return b2TestOverlap(a, b);
}

void* ProxyData(uint32_t index) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}

// Adapts a callable to the tree's query interface.
template <typename F>
class ProxyVisitor {
 public:
  ProxyVisitor(const b2DynamicTree& tree, F f) : tree_(tree), f_(std::move(f)) {}
  bool QueryCallback(int32 proxy) {
    return f_(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree_.GetUserData(proxy))));
  }

 private:
  const b2DynamicTree& tree_;
  F f_;
};

}  // namespace

struct PhysicsWorld::Impl {
  // A slot's side of a pair. The deadline lives here, so a slot checks its own pairs' deadlines
  // in one contiguous list. The partner and the pair's state are kept here too, so testing a pair
  // that stays as it was, next to a static partner, reads neither the pair nor the partner's links.
  struct Link {
    uint32_t pair;          // index into Impl::pairs
    uint32_t other : 30;    // the partner's slot
    uint32_t first : 1;     // this side is the pair's `a`
    uint32_t touching : 1;  // the pair's `touching`
    double due;             // the odometer reading by which this side needs the pair tested again
  };

  // A slot starts on a cache line, and a move reads and writes only its first two: its place and
  // shape, then its loose box, odometer and description (the owner, last in the description, is
  // on the third line with what the pair tests and the partner search read).
  struct alignas(64) Slot {
    Vec2 position;
    float degrees = 0.0f;
    bool enabled = true;
    bool queued = false;  // waits for the next step's search for partners
    bool due = false;     // passed its deadline: the next step tests all its pairs
    PlacedShape shape;
    Bounds bounds;

    Bounds loose;              // the box given to the tree, which adds its own margin
    double odometer = 0.0;     // how far the shape has moved, turned or grown, in total
    double deadline = kNever;  // the odometer reading by which its pairs need testing again
    ColliderDesc desc;

    int32_t proxy = -1;       // in its layer's tree; -1 while switched off
    b2AABB fat{};             // the box the tree keeps for it, so a pair test need not read the tree
    uint64_t sequence = 0;    // creation order, for sorting query results and ordering pairs
    std::vector<Link> links;  // its pairs
  };

  struct Pair {
    uint32_t a = 0;  // slot indices, `a` created first
    uint32_t b = 0;
    uint32_t linkA = 0;  // where the pair stands in each static side's links (see LinkAt)
    uint32_t linkB = 0;
    bool touching = false;
    bool live = false;
  };

  struct Journal {
    std::array<Bounds, kJournalLength> areas;
    uint64_t written = 0;
  };

  // The colliders in a layer's tree that could take part in a contact.
  struct Census {
    uint32_t triggers = 0;
    uint32_t dynamics = 0;
  };

  void Count(const Slot& slot, int change) {
    Census& census = counts[slot.desc.layer];
    if (slot.desc.trigger) census.triggers += change;
    if (slot.desc.dynamic) census.dynamics += change;
  }

  struct Queued {
    uint32_t index;
    uint32_t generation;
  };

  bool Interact(int a, int b) const { return (interact[a] >> b) & 1u; }

  // Whether slot `index` is live with `generation`, asked of the dense list of generations: the
  // pool keeps its own on the line before the slot, which a move would otherwise read for that alone.
  bool Live(uint32_t index, uint32_t generation) const {
    return generation != 0 && index < liveGenerations.size() && liveGenerations[index] == generation;
  }
  // The live slot of `id`, or null for a null or stale handle.
  Slot* Find(uint32_t index, uint32_t generation) {
    return Live(index, generation) ? &slots[index] : nullptr;
  }
  const Slot* Find(uint32_t index, uint32_t generation) const {
    return const_cast<Impl*>(this)->Find(index, generation);
  }
  Slot* Find(ColliderId id) { return Find(id.index, id.generation); }
  const Slot* Find(ColliderId id) const { return Find(id.index, id.generation); }
  ColliderId IdOf(uint32_t index) const { return {index, liveGenerations[index]}; }

  b2DynamicTree& Tree(int layer) {
    if (!trees[layer]) trees[layer] = std::make_unique<b2DynamicTree>();
    return *trees[layer];
  }

  // A layer changed within `area`: its counter moves and its journal keeps the box.
  void Changed(int layer, const Bounds& area) {
    ++changes[layer];
    Note(layer, area);
  }
  void Note(int layer, const Bounds& area) {
    if (!journals[layer]) journals[layer] = std::make_unique<Journal>();
    Journal& journal = *journals[layer];
    journal.areas[journal.written % kJournalLength] = area;
    ++journal.written;
  }

  static void Place(Slot& slot) {
    const ColliderDesc& d = slot.desc;
    slot.shape = d.shape == ColliderShape::kCircle
                     ? PlacedShape::Circle(slot.position, slot.degrees, d.offset, d.radius)
                     : PlacedShape::Box(slot.position, slot.degrees, d.offset, d.size * 0.5f);
    slot.bounds = slot.shape.BoundingBox();
  }

  // The shape moved by up to `distance` at any point: a deadline passed makes its pairs due.
  void Travel(uint32_t index, double distance) {
    Slot& slot = slots[index];
    slot.odometer += distance;
    if (slot.odometer > slot.deadline) MakeDue(index);
  }
  void MakeDue(uint32_t index) {
    Slot& slot = slots[index];
    if (slot.due) return;
    slot.due = true;
    due.push_back({index, liveGenerations[index]});
  }

  void Queue(uint32_t index) {
    Slot& slot = slots[index];
    if (slot.queued) return;
    slot.queued = true;
    queue.push_back({index, liveGenerations[index]});
  }

  void Insert(uint32_t index) {
    Slot& slot = slots[index];
    slot.loose = Loosened(slot.bounds, slot.desc.dynamic);
    b2DynamicTree& tree = Tree(slot.desc.layer);
    slot.proxy = tree.CreateProxy(ToB2(slot.loose), ProxyData(index));
    slot.fat = tree.GetFatAABB(slot.proxy);
    Count(slot, 1);
    Queue(index);
  }

  // Takes the collider out of its tree and ends its contacts, touching ones recorded in pair order.
  void Remove(uint32_t index) {
    Slot& slot = slots[index];
    if (slot.proxy < 0) return;
    std::vector<uint32_t> mine;
    mine.reserve(slot.links.size());
    for (const Link& link : slot.links) mine.push_back(link.pair);
    slot.links.clear();
    std::sort(mine.begin(), mine.end());
    for (uint32_t p : mine) {
      Pair& pair = pairs[p];
      if (pair.touching) Record(false, pair);
      if (pair.a == index) {
        Unlink(pair.b, LinkAt(pair.b, p));
      } else {
        Unlink(pair.a, LinkAt(pair.a, p));
      }
      Free(p);
    }
    trees[slot.desc.layer]->DestroyProxy(slot.proxy);
    Count(slot, -1);
    slot.proxy = -1;
    slot.deadline = kNever;
  }

  // After a change of the slot's place or size: places the shape again, counts how far it went,
  // refits the tree and notes the change in the layer's journal.
  void Reshape(uint32_t index) {
    Slot& slot = slots[index];
    const Bounds before = slot.bounds;
    const PlacedShape was = slot.shape;
    Place(slot);
    Travel(index, slot.shape.Travel(was));
    Refit(index);
    if (slot.enabled) {
      Changed(slot.desc.layer, before);
      Note(slot.desc.layer, slot.bounds);
    } else {
      ++changes[slot.desc.layer];
    }
  }

  // Gives the tree a new box once the shape has left the loose one, which sends the slot to the
  // partner search.
  void Refit(uint32_t index) {
    Slot& slot = slots[index];
    // The loose box first: the proxy lies on a line a move does not otherwise read.
    if (slot.loose.Encloses(slot.bounds) || slot.proxy < 0) return;
    slot.loose = Loosened(slot.bounds, slot.desc.dynamic);
    b2DynamicTree& tree = *trees[slot.desc.layer];
    tree.MoveProxy(slot.proxy, ToB2(slot.loose), {0.0f, 0.0f});
    slot.fat = tree.GetFatAABB(slot.proxy);
    Queue(index);
  }

  void Record(bool begin, const Pair& pair) { pending.push_back({begin, IdOf(pair.a), IdOf(pair.b)}); }

  bool CanPair(const Slot& a, const Slot& b) const {
    return (a.desc.trigger || b.desc.trigger) && (a.desc.dynamic || b.desc.dynamic) &&
           Interact(a.desc.layer, b.desc.layer);
  }

  uint32_t AddPair(uint32_t i, uint32_t j) {
    assert(i < (1u << 30) && j < (1u << 30) && "a link keeps its partner in 30 bits");
    if (slots[j].sequence < slots[i].sequence) std::swap(i, j);
    uint32_t p;
    if (!freePairs.empty()) {
      p = freePairs.back();
      freePairs.pop_back();
    } else {
      p = static_cast<uint32_t>(pairs.size());
      pairs.emplace_back();
    }
    std::vector<Link>& ai = slots[i].links;
    std::vector<Link>& aj = slots[j].links;
    pairs[p] = {i, j, static_cast<uint32_t>(ai.size()), static_cast<uint32_t>(aj.size()), false, true};
    ai.push_back({p, j, 1, 0, kNever});
    aj.push_back({p, i, 0, 0, kNever});
    // A never-due link belongs at the end of a heap already.
    return p;
  }

  // A slot's links form a binary heap on their deadlines, so its nearest deadline is the first and
  // a passed one is found without reading the others. A pair knows its place in a static side's
  // heap, which hardly ever changes. A moving side's heap changes at nearly every test of its
  // pairs, and writing each move into a pair, far away in memory, at every level of a sift costs
  // more than the rare search of a caller that needs the link from the pair (LinkAt).
  void Locate(uint32_t index, uint32_t at) {
    const Link& link = slots[index].links[at];
    Pair& pair = pairs[link.pair];
    (link.first ? pair.linkA : pair.linkB) = at;
  }
  // Where pair `p` stands in the links of its side `index`.
  uint32_t LinkAt(uint32_t index, uint32_t p) const {
    const Slot& slot = slots[index];
    if (!slot.desc.dynamic) {
      const Pair& pair = pairs[p];
      return pair.a == index ? pair.linkA : pair.linkB;
    }
    // From the end: a pair just made is the last link.
    for (auto at = static_cast<uint32_t>(slot.links.size()); at-- > 0;)
      if (slot.links[at].pair == p) return at;
    assert(false && "a pair missing from its side's links");
    return 0;
  }
  void SiftUp(uint32_t index, uint32_t at) {
    std::vector<Link>& heap = slots[index].links;
    const bool located = !slots[index].desc.dynamic;
    const Link link = heap[at];
    while (at > 0) {
      const uint32_t parent = (at - 1) / 2;
      if (!(link.due < heap[parent].due)) break;
      heap[at] = heap[parent];
      if (located) Locate(index, at);
      at = parent;
    }
    heap[at] = link;
    if (located) Locate(index, at);
  }
  void SiftDown(uint32_t index, uint32_t at) {
    std::vector<Link>& heap = slots[index].links;
    const bool located = !slots[index].desc.dynamic;
    const auto size = static_cast<uint32_t>(heap.size());
    const Link link = heap[at];
    for (;;) {
      uint32_t child = 2 * at + 1;
      if (child >= size) break;
      // The nearer of the two children, chosen without a branch: which one it is is a coin toss.
      const uint32_t right = std::min(child + 1, size - 1);
      child += static_cast<uint32_t>(heap[right].due < heap[child].due);
      if (!(heap[child].due < link.due)) break;
      heap[at] = heap[child];
      if (located) Locate(index, at);
      at = child;
    }
    heap[at] = link;
    if (located) Locate(index, at);
  }
  // Sets the deadline of the link at `at`, restores the heap and takes the slot's nearest deadline.
  void SetDue(uint32_t index, uint32_t at, double due) {
    std::vector<Link>& heap = slots[index].links;
    const double was = heap[at].due;
    // Unchanged (a static side's deadline stays at its odometer): the heap stands as it is.
    if (due != was) {
      heap[at].due = due;
      if (due < was) {
        SiftUp(index, at);
      } else {
        SiftDown(index, at);
      }
    }
    slots[index].deadline = heap.front().due;
  }

  // Takes the link at `at` out of the slot's heap.
  void Unlink(uint32_t index, uint32_t at) {
    std::vector<Link>& heap = slots[index].links;
    assert(at < heap.size());
    const double removed = heap[at].due;
    heap[at] = heap.back();
    heap.pop_back();
    if (at == heap.size()) return;
    if (heap[at].due < removed) {
      SiftUp(index, at);
    } else {
      SiftDown(index, at);
    }
  }

  void Drop(uint32_t p) {
    const Pair pair = pairs[p];
    Unlink(pair.a, LinkAt(pair.a, p));
    Unlink(pair.b, LinkAt(pair.b, p));
    Free(p);
  }

  void Free(uint32_t p) {
    pairs[p].live = false;
    freePairs.push_back(p);
  }

  // Tests the pair now, records a begin or an end if it changed and sets both sides' deadlines.
  // Returns false when the pair went: its layers stopped interacting, or its shapes are apart and
  // its fat boxes no longer meet.
  bool Test(uint32_t p) {
    const Pair& pair = pairs[p];
    return Test(pair.a, LinkAt(pair.a, p), true);
  }
  // The same for the pair of `index`'s link at `at`. A pair that is not `fresh` has been tested
  // before, so a static partner whose deadline sits at its odometer has this pair's deadline there
  // too, and keeps it.
  bool Test(uint32_t index, uint32_t at, bool fresh) {
    const Link link = slots[index].links[at];
    const uint32_t p = link.pair;
    const uint32_t o = link.other;
    const uint32_t ia = link.first ? index : o;
    const uint32_t ib = link.first ? o : index;
    Slot& a = slots[ia];
    Slot& b = slots[ib];
    const PlacedShape::Relation relation = a.shape.RelationTo(b.shape);
    const bool overlap = relation.overlaps;
    // Overlapping shapes have overlapping fat boxes, so only a miss needs the box test.
    const bool apart = !overlap && !FatOverlap(a.fat, b.fat);
    if (apart || !CanPair(a, b)) {
      if (link.touching) Record(false, pairs[p]);
      Drop(p);
      return false;
    }
    if (overlap != static_cast<bool>(link.touching)) {
      Pair& pair = pairs[p];
      pair.touching = overlap;
      slots[index].links[at].touching = overlap;
      slots[o].links[LinkAt(o, p)].touching = overlap;
      Record(overlap, pair);
    }
    // The margin is shared between the sides. A static collider hardly ever moves, so the moving
    // side gets all of it, and the static side's deadline is now: any change of it tests again.
    const double margin = std::max(0.0f, relation.margin - kMarginSlack);
    const double shareA = !a.desc.dynamic ? 0.0 : !b.desc.dynamic ? margin : margin * 0.5;
    const double shareB = margin - shareA;
    Slot& partner = slots[o];
    if (fresh || partner.desc.dynamic || partner.deadline != partner.odometer) {
      SetDue(o, LinkAt(o, p), partner.odometer + (link.first ? shareB : shareA));
    }
    SetDue(index, at, slots[index].odometer + (link.first ? shareA : shareB));
    return true;
  }

  void FindPartners() {
    for (const Queued& entry : queue) {
      Slot* slot = Find(entry.index, entry.generation);
      if (slot == nullptr) continue;
      slot->queued = false;
      if (slot->proxy < 0) continue;
      const b2AABB fat = slot->fat;
      // Its box changed: pairs whose boxes parted go (a touching pair cannot have parted).
      parted.clear();
      for (const Link& link : slot->links) {
        if (!link.touching && !FatOverlap(fat, slots[link.other].fat)) parted.push_back(link.pair);
      }
      for (uint32_t p : parted) Drop(p);
      slot->deadline = slot->links.empty() ? kNever : slot->links.front().due;
      // Marks its partners, so a pair already there is known in one load.
      if (marks.size() < slots.size()) marks.resize(slots.size(), 0);
      ++mark;
      marks[entry.index] = mark;
      for (const Link& link : slot->links) marks[link.other] = mark;
      for (int layer = 0; layer < kMaxLayers; ++layer) {
        // Only layers holding a possible partner are searched: an enemy looks at range circles,
        // never at the other enemies or at the ground.
        const Census& census = counts[layer];
        if (!trees[layer] || !Interact(slot->desc.layer, layer) ||
            (!slot->desc.trigger && census.triggers == 0) || (!slot->desc.dynamic && census.dynamics == 0))
          continue;
        ProxyVisitor visitor(*trees[layer], [&](uint32_t other) {
          if (marks[other] != mark && CanPair(*slot, slots[other])) {
            marks[other] = mark;
            Test(AddPair(entry.index, other));
          }
          return true;
        });
        trees[layer]->Query(&visitor, fat);
      }
    }
    queue.clear();
  }

  void TestDuePairs() {
    // The due colliders lie wherever their slots are, and each test waits for its slot, then for
    // its links, then for the partner of its nearest link: asking for the slots a few entries
    // ahead, for the links of the ones asked for before and for the next one's partner hides
    // most of that.
    constexpr size_t kAhead = 2;
    for (size_t i = 0; i < due.size(); ++i) {
      if (i + 2 * kAhead < due.size()) __builtin_prefetch(&slots[due[i + 2 * kAhead].index].odometer);
      if (i + kAhead < due.size()) {
        const Slot& ahead = slots[due[i + kAhead].index];
        if (!ahead.links.empty()) __builtin_prefetch(ahead.links.data());
      }
      if (i + 1 < due.size()) {
        const Slot& next = slots[due[i + 1].index];
        if (!next.links.empty()) {
          const Slot& partner = slots[next.links.front().other];
          __builtin_prefetch(&partner.desc);
          __builtin_prefetch(&partner.shape);
          __builtin_prefetch(&partner.fat);
        }
      }
      const Queued& entry = due[i];
      Slot* slot = Find(entry.index, entry.generation);
      if (slot == nullptr) continue;
      slot->due = false;
      if (slot->proxy < 0) continue;
      // Only the pairs whose own deadline passed are tested: they come first in the heap, and
      // a test moves the pair's link back by its new deadline or takes it out.
      const std::vector<Link>& mine = slot->links;
      while (!mine.empty() && slot->odometer > mine.front().due) Test(entry.index, 0, false);
      slot->deadline = mine.empty() ? kNever : mine.front().due;
    }
    due.clear();
  }

  // Calls f(slot, index) for every enabled collider on a layer of `mask` whose tree box touches
  // `box`; f returns false to stop the walk.
  template <typename F>
  void Visit(const Bounds& box, LayerMask mask, F f) const {
    const b2AABB aabb = ToB2(box);
    bool go = true;
    for (int layer = 0; layer < kMaxLayers && go; ++layer) {
      if (!((mask >> layer) & 1u) || !trees[layer]) continue;
      ProxyVisitor visitor(*trees[layer], [&](uint32_t index) { return go = f(slots[index], index); });
      trees[layer]->Query(&visitor, aabb);
    }
  }

  std::vector<ColliderId> SortedIds(std::vector<std::pair<uint64_t, uint32_t>>& found) const {
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<ColliderId> ids;
    ids.reserve(found.size());
    for (const auto& entry : found) ids.push_back(IdOf(entry.second));
    return ids;
  }

  SlotPool<Slot> slots;
  // Each slot's generation while it is live, 0 while it is free: the check that a handle is live,
  // asked at every touching test, reads this dense list rather than the slots.
  std::vector<uint32_t> liveGenerations;
  uint64_t nextSequence = 0;
  std::vector<std::string> layerNames{"Default"};
  std::array<uint32_t, kMaxLayers> interact = [] {
    std::array<uint32_t, kMaxLayers> all{};
    all.fill(~uint32_t{0});
    return all;
  }();
  std::array<uint64_t, kMaxLayers> changes{};
  std::array<std::unique_ptr<Journal>, kMaxLayers> journals;
  std::array<std::unique_ptr<b2DynamicTree>, kMaxLayers> trees;
  std::vector<Pair> pairs;
  std::vector<uint32_t> freePairs;
  std::vector<Queued> queue;
  std::vector<Queued> due;
  std::array<Census, kMaxLayers> counts{};
  std::vector<uint32_t> marks;   // per slot: the partner search that last marked it
  std::vector<uint32_t> parted;  // the partner search's pairs to drop, room kept
  uint32_t mark = 0;
  std::vector<ContactEvent> pending;
  std::vector<ContactEvent> spare;  // a list handed back, for its room
  // A query's finds before sorting, room kept (a query runs no outside code).
  mutable std::vector<std::pair<uint64_t, uint32_t>> found;
  PairSet touching;
  ColliderDesc staleDesc;  // answered by Desc() for a stale handle in builds without asserts
  std::string unknownLayer;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

int PhysicsWorld::Layer(std::string_view name) {
  auto& names = impl_->layerNames;
  const auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  assert(names.size() < kMaxLayers && "more than 32 physics layers");
  if (names.size() >= kMaxLayers) return 0;
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

const std::string& PhysicsWorld::LayerName(int layer) const {
  const auto& names = impl_->layerNames;
  assert(layer >= 0 && static_cast<size_t>(layer) < names.size());
  if (layer < 0 || static_cast<size_t>(layer) >= names.size()) return impl_->unknownLayer;
  return names[layer];
}

LayerMask PhysicsWorld::Mask(std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  for (std::string_view name : names) mask |= LayerMask{1} << Layer(name);
  return mask;
}

void PhysicsWorld::SetLayersInteract(int a, int b, bool interact) {
  assert(a >= 0 && a < kMaxLayers && b >= 0 && b < kMaxLayers);
  if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return;
  if (impl_->Interact(a, b) == interact) return;
  auto set = [&](int row, int column) {
    if (interact) {
      impl_->interact[row] |= uint32_t{1} << column;
    } else {
      impl_->interact[row] &= ~(uint32_t{1} << column);
    }
  };
  set(a, b);
  set(b, a);
  // The next step looks for newly allowed partners and drops the pairs no longer allowed.
  for (uint32_t i = 0; i < impl_->slots.size(); ++i) {
    if (!impl_->slots.Live(i)) continue;
    const Impl::Slot& slot = impl_->slots[i];
    if (slot.proxy >= 0 && (slot.desc.layer == a || slot.desc.layer == b)) impl_->Queue(i);
  }
  for (uint32_t p = 0; p < impl_->pairs.size(); ++p) {
    const Impl::Pair& pair = impl_->pairs[p];
    if (!pair.live) continue;
    const int la = impl_->slots[pair.a].desc.layer;
    const int lb = impl_->slots[pair.b].desc.layer;
    if ((la != a || lb != b) && (la != b || lb != a)) continue;
    impl_->SetDue(pair.a, impl_->LinkAt(pair.a, p), -kNever);
    impl_->MakeDue(pair.a);
  }
}

ColliderId PhysicsWorld::Create(const ColliderDesc& desc, Vec2 position, float degrees) {
  Impl& m = *impl_;
  const uint32_t index = m.slots.Acquire();
  if (index >= m.liveGenerations.size()) m.liveGenerations.resize(index + 1, 0);
  m.liveGenerations[index] = m.slots.Generation(index);
  Impl::Slot& slot = m.slots[index];
  slot.desc = desc;
  assert(desc.layer >= 0 && static_cast<size_t>(desc.layer) < m.layerNames.size());
  if (desc.layer < 0 || static_cast<size_t>(desc.layer) >= m.layerNames.size()) slot.desc.layer = 0;
  slot.desc.radius = SaneExtent(desc.radius);
  slot.desc.size = {SaneExtent(desc.size.x), SaneExtent(desc.size.y)};
  slot.sequence = m.nextSequence++;
  slot.enabled = true;
  slot.position = position;
  slot.degrees = degrees;
  Impl::Place(slot);
  m.Insert(index);
  m.Changed(slot.desc.layer, slot.bounds);
  return m.IdOf(index);
}

void PhysicsWorld::Destroy(ColliderId id) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr) return;
  // The slot keeps its generation until the ends are recorded under the live handle.
  impl_->Remove(id.index);
  ++impl_->changes[slot->desc.layer];
  if (slot->enabled) impl_->Note(slot->desc.layer, slot->bounds);
  impl_->slots.Release(id.index);
  impl_->liveGenerations[id.index] = 0;
}

bool PhysicsWorld::Alive(ColliderId id) const {
  return impl_->Live(id.index, id.generation);
}

void PhysicsWorld::SetTransform(ColliderId id, Vec2 position, float degrees) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr || (slot->position == position && slot->degrees == degrees)) return;
  slot->position = position;
  slot->degrees = degrees;
  impl_->Reshape(id.index);
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr || slot->enabled == enabled) return;
  slot->enabled = enabled;
  if (enabled) {
    impl_->Insert(id.index);
  } else {
    impl_->Remove(id.index);
  }
  impl_->Changed(slot->desc.layer, slot->bounds);
}

bool PhysicsWorld::Enabled(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot != nullptr && slot->enabled;
}

void PhysicsWorld::SetRadius(ColliderId id, float radius) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr) return;
  assert(slot->desc.shape == ColliderShape::kCircle && "SetRadius on a box collider");
  if (slot->desc.shape != ColliderShape::kCircle) return;
  radius = SaneExtent(radius);
  if (radius == slot->desc.radius) return;
  slot->desc.radius = radius;
  // The pairs stay; the next step tests them against the new radius.
  impl_->Reshape(id.index);
}

float PhysicsWorld::Radius(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return (slot != nullptr && slot->desc.shape == ColliderShape::kCircle) ? slot->desc.radius : 0.0f;
}

const ColliderDesc& PhysicsWorld::Desc(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  assert(slot != nullptr && "Desc of a dead collider");
  return slot != nullptr ? slot->desc : impl_->staleDesc;
}

uint64_t PhysicsWorld::Owner(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot != nullptr ? slot->desc.owner : 0;
}

void PhysicsWorld::Step() {
  impl_->FindPartners();
  impl_->TestDuePairs();
}

std::vector<ContactEvent> PhysicsWorld::TakeContacts() {
  std::vector<ContactEvent> events;
  events.swap(impl_->pending);
  impl_->pending.swap(impl_->spare);
  for (const ContactEvent& event : events) {
    if (event.begin) {
      impl_->touching.Insert(KeyOf(event.a, event.b));
    } else {
      impl_->touching.Erase(KeyOf(event.a, event.b));
    }
  }
  return events;
}

void PhysicsWorld::GiveBack(std::vector<ContactEvent> events) {
  if (events.capacity() <= impl_->spare.capacity()) return;
  events.clear();
  impl_->spare.swap(events);
}

bool PhysicsWorld::IsTouching(ColliderId a, ColliderId b) const {
  if (!Alive(a) || !Alive(b)) return false;
  return impl_->touching.Contains(KeyOf(a, b));
}

bool PhysicsWorld::OverlapPoint(ColliderId id, Vec2 point) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot != nullptr && slot->enabled && slot->shape.Contains(point);
}

std::vector<ColliderId> PhysicsWorld::QueryPoint(Vec2 point, LayerMask mask) const {
  auto& found = impl_->found;
  found.clear();
  impl_->Visit({point, point}, mask, [&](const Impl::Slot& slot, uint32_t index) {
    if (slot.shape.Contains(point)) found.emplace_back(slot.sequence, index);
    return true;
  });
  return impl_->SortedIds(found);
}

bool PhysicsWorld::AnyAtPoint(Vec2 point, LayerMask mask) const {
  bool any = false;
  impl_->Visit({point, point}, mask, [&](const Impl::Slot& slot, uint32_t) {
    any = slot.shape.Contains(point);
    return !any;
  });
  return any;
}

std::vector<ColliderId> PhysicsWorld::QueryCircle(Vec2 centre, float radius, LayerMask mask) const {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return {};
  const PlacedShape circle = PlacedShape::Circle(centre, 0.0f, {}, radius);
  auto& found = impl_->found;
  found.clear();
  impl_->Visit(circle.BoundingBox(), mask, [&](const Impl::Slot& slot, uint32_t index) {
    if (circle.Overlaps(slot.shape)) found.emplace_back(slot.sequence, index);
    return true;
  });
  return impl_->SortedIds(found);
}

uint64_t PhysicsWorld::ChangeCount(LayerMask mask) const {
  uint64_t sum = 0;
  for (int layer = 0; layer < kMaxLayers; ++layer) {
    if ((mask >> layer) & 1u) sum += impl_->changes[layer];
  }
  return sum;
}

bool PhysicsWorld::TakeChanges(ChangeWatch& watch, LayerMask mask, std::vector<Bounds>& areas) const {
  bool complete = watch.started;
  watch.started = true;
  for (int layer = 0; layer < kMaxLayers; ++layer) {
    if (!((mask >> layer) & 1u)) continue;
    const Impl::Journal* journal = impl_->journals[layer].get();
    const uint64_t written = journal ? journal->written : 0;
    uint64_t& seen = watch.seen[layer];
    if (written - seen > kJournalLength) complete = false;
    if (complete) {
      for (uint64_t i = seen; i < written; ++i) areas.push_back(journal->areas[i % kJournalLength]);
    }
    seen = written;
  }
  return complete;
}

}  // namespace holdline
