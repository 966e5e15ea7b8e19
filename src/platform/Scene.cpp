/*
 * Keeps a scene's objects in generation-checked slots, copies templates into live trees, and
 * drives everything through a frame in RunFrame. Work that behaviours ask for while they run is
 * queued: creation steps and first activations are run by RunCreationSteps and RunPending, and
 * destructions by FlushDestruction at the end of the frame. Objects are passed around as ids and
 * looked up again with Get after handlers have run, because an object may have been doomed or
 * changed meanwhile. The draw order, tag, sound and hook lists are sorted by creation serial,
 * which lets IndexIn find entries by binary search. Templates share the slots but are kept out of
 * those lists and out of physics.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "platform/Ref.h"

namespace holdline {

// settings_ is read out of ownSettings_, so ownSettings_ must stay declared before it in the
// class: members are initialised in declaration order, not in the order written here.
Scene::Scene(uint64_t seed)
    : random_(seed), ownSettings_(std::make_unique<SettingsStore>()), settings_(ownSettings_.get()) {}

Scene::~Scene() {
  // Routines hold pointers into behaviours: end them before the objects go.
  for (uint32_t i = 0; i < objects_.size(); ++i)
    if (objects_.Live(i))
      for (const auto& b : objects_[i]->behaviours_) routines_.StopAll(*b);
}

// --- Objects -------------------------------------------------------------------------------

GameObject& Scene::NewObject(std::string name, ObjectId parent, bool isTemplate) {
  const uint32_t index = objects_.Acquire();
  const ObjectId id{index, objects_.Generation(index)};
  objects_[index] = std::make_unique<GameObject>(*this, id, std::move(name), isTemplate);
  GameObject& o = *objects_[index];
  // Serials only grow, so appending the new object to order_ and to its tag list below keeps both
  // sorted without a search.
  o.creationSerial_ = nextSerial_++;
  // A parent that is null or already gone leaves the new object a root.
  if (GameObject* p = Get(parent)) {
    assert(p->isTemplate_ == isTemplate && "a template's children are templates");
    o.parent_ = parent;
    p->children_.push_back(id);
  }
  // Templates are not listed, which is what hides them from tag searches, Objects() and the UI
  // walk.
  if (!isTemplate) {
    order_.push_back({id, &o, o.creationSerial_});
    TagMembers(o.tag_).members.push_back({id, &o, o.creationSerial_});
  }
  return o;
}

GameObject& Scene::Create(std::string name, ObjectId parent) {
  return NewObject(std::move(name), parent, false);
}

GameObject& Scene::CreateTemplate(std::string name, ObjectId parent) {
  return NewObject(std::move(name), parent, true);
}

// Copies `source` and then its children, depth first, adding a (source, copy) pair to `map` for
// each object. The copies are scene objects even when the source is a template. Colliders are only
// described here and behaviours only cloned; Instantiate creates, remaps and queues them once the
// whole tree exists and stands in place.
ObjectId Scene::CopyTree(const GameObject& source, ObjectId parent,
                         std::vector<std::pair<ObjectId, ObjectId>>& map) {
  GameObject& copy = NewObject(source.name_, parent, false);
  map.emplace_back(source.id_, copy.id_);
  // NewObject has already filed the copy under its initial tag, so a different tag needs a move
  // between lists, not just an assignment.
  if (copy.tag_ != source.tag_) {
    copy.tag_ = source.tag_;
    Retag(copy, std::string_view());
  }
  copy.activeSelf_ = source.activeSelf_;
  copy.localPosition_ = source.localPosition_;
  copy.localRotation_ = source.localRotation_;
  copy.localScale_ = source.localScale_;
  // The local fields above were written directly, so the change has to be announced by hand.
  copy.TransformChanged();
  copy.sprite = source.sprite;
  copy.text = source.text;
  copy.particles = source.particles;
  if (copy.particles) copy.particles->startTime = time_.Time();  // an effect starts when it is made
  if (source.sound_) copy.SetSound(*source.sound_);
  copy.ui = source.ui;
  if (source.colliderDesc_) {
    copy.colliderDesc_ = source.colliderDesc_;
    // Contacts and queries find their object through this packed id; with the source's id left in,
    // the copy's contacts would be reported to the source.
    copy.colliderDesc_->owner = copy.id_.Packed();
    copy.colliderTurns_ = source.colliderTurns_;
    copy.MarkColliderBranch();
  }
  for (const auto& b : source.behaviours_) {
    std::unique_ptr<Behaviour> clone = b->Clone();
    clone->object_ = &copy;
    // slot_ must equal the behaviour's index in behaviours_: the pending queues look it up by that
    // index and hooked_ uses it as a bit number.
    clone->slot_ = static_cast<uint32_t>(copy.behaviours_.size());
    copy.behaviours_.push_back(std::move(clone));
  }
  for (const auto& b : copy.behaviours_) NoteBehaviour(copy, *b);
  const ObjectId copyId = copy.id_;
  // Copy the children list first: creating objects never moves the others.
  const std::vector<ObjectId> children = source.children_;
  for (ObjectId c : children)
    if (const GameObject* child = Get(c)) CopyTree(*child, copyId, map);
  return copyId;
}

// Builds a live copy in a fixed order: copy the tree, parent and place it, redirect references,
// create colliders, then queue and run the creation steps. A creation step therefore sees a
// complete tree with its references already pointing at the copies.
GameObject& Scene::Instantiate(ObjectId source, Vec3 position, Quat rotation, ObjectId parent) {
  const GameObject* src = Get(source);
  assert(src && "instantiating a gone object");
  std::vector<std::pair<ObjectId, ObjectId>> map;
  // The tree is copied without a parent and attached afterwards, so that the position and rotation
  // are set against the final parent.
  const ObjectId rootId = CopyTree(*src, {}, map);
  GameObject& root = *Get(rootId);
  if (parent) root.SetParent(parent);
  root.SetPosition(position);
  root.SetRotation(rotation);
  // This waits until the whole tree is copied, because a behaviour may refer to an object that is
  // copied later than its own.
  const RefRemap remap(*this, map);
  for (const auto& [from, to] : map) {
    GameObject& copy = *Get(to);
    for (const auto& b : copy.behaviours_) b->RemapRefs(remap);
  }
  // This comes after placement, so new colliders are created where the copy finally stands.
  AttachColliders(root);
  for (const auto& [from, to] : map) {
    GameObject& copy = *Get(to);
    for (uint32_t i = 0; i < copy.behaviours_.size(); ++i) QueueCreation(copy, i);
  }
  // The creation step runs at creation, before the caller sees the copy; the first activation
  // waits for the next phase, so a copy destroyed before then is never activated.
  RunCreationSteps();
  // The reference still holds if a creation step destroyed the copy, since Destroy only marks
  // objects and FlushDestruction releases them.
  return root;
}

// The new root takes over the source's local position and rotation, so it sits under `parent` as
// the source sits under its own parent.
GameObject& Scene::InstantiateUnder(ObjectId source, ObjectId parent) {
  const GameObject* src = Get(source);
  assert(src && "instantiating a gone object");
  const Vec3 local = src->localPosition_;
  const Quat localRotation = src->localRotation_;
  GameObject& root = Instantiate(source, {}, {}, parent);
  root.SetLocalPosition(local);
  root.SetLocalRotation(localRotation);
  return root;
}

// Brings the colliders of a subtree into line with what is shown. A collider is created the first
// time its object is shown, and after that it is only switched off and on: an object copied while
// hidden has none, gets one when shown, keeps it disabled when hidden again, and has it enabled
// and moved when shown once more.
void Scene::AttachColliders(GameObject& root) {
  if (root.isTemplate_) return;
  const bool shown = root.ActiveInHierarchy() && !root.destroyPending_;
  if (root.colliderDesc_) {
    if (!root.collider_ && shown) {
      root.collider_ = physics_.Create(*root.colliderDesc_, root.Position().xy(), root.Rotation().EulerZ());
    } else if (root.collider_ && physics_.Enabled(root.collider_) != shown) {
      if (shown) {
        physics_.SetEnabled(root.collider_, true);
        // The object may have moved while its collider was off, so the collider is given the
        // current place again.
        physics_.SetTransform(root.collider_, root.Position().xy(), root.Rotation().EulerZ());
      } else {
        SwitchColliderOff(root);
      }
    }
  }
  for (ObjectId c : root.children_)
    if (GameObject* child = Get(c)) AttachColliders(*child);
}

// Disabling can end contacts, and those ends are collected at once for later delivery instead of
// calling handlers from here; callers such as Destroy are in the middle of walking a subtree. Does
// nothing when there is no collider or it is already off.
void Scene::SwitchColliderOff(GameObject& object) {
  if (!object.collider_ || !physics_.Enabled(object.collider_)) return;
  physics_.SetEnabled(object.collider_, false);
  TakeContactsAsDeferred();
}

// Turns the ends waiting in the physics layer into two queued deliveries each, one for either
// side. FlushDestruction hands them out after the doomed objects are gone.
void Scene::TakeContactsAsDeferred() {
  std::vector<ContactEvent> events = physics_.TakeContacts();
  for (const ContactEvent& e : events) {
    const ObjectId a = ObjectId::FromPacked(physics_.Owner(e.a));
    const ObjectId b = ObjectId::FromPacked(physics_.Owner(e.b));
    const GameObject* oa = Get(a);
    const GameObject* ob = Get(b);
    if (e.begin) continue;  // a switched-off collider begins nothing
    // The other object's tag is taken now, while it can still be read; by the time of delivery
    // that object may have been released.
    deferredEnds_.push_back({a, Contact{b, ob ? ob->tag_ : std::string(), e.b, e.a}});
    deferredEnds_.push_back({b, Contact{a, oa ? oa->tag_ : std::string(), e.a, e.b}});
  }
  physics_.GiveBack(std::move(events));
}

// The index of the first entry whose serial is not below the object's: its own entry if it is
// listed, otherwise the place to insert it. With serials 3, 7, 9, object 7 gives 1 and object 8
// gives 2. The list must be sorted by serial, and the result alone does not prove that the object
// is listed.
template <class List>
size_t Scene::IndexIn(const List& list, const GameObject& object) {
  const auto at = std::lower_bound(list.begin(), list.end(), object.creationSerial_,
                                   [](const auto& e, uint64_t serial) { return e.serial < serial; });
  return static_cast<size_t>(at - list.begin());
}

// Call this once per object: a second call would add a second entry, while FlushDestruction
// removes one entry for each doomed object.
void Scene::NoteSound(GameObject& object) {
  sounding_.insert(sounding_.begin() + static_cast<std::ptrdiff_t>(IndexIn(sounding_, object)),
                   {object.id_, &object, object.creationSerial_});
}

// Enters a behaviour into the walk list of each hook it has. An object has one entry per list
// however many of its behaviours share the hook; `sole` points straight at the behaviour while
// there is just one, and null sends the walk through hooked_. Slot 2 sets bit 0x04, while slot 9
// has no bit of its own and sets all eight.
void Scene::NoteBehaviour(GameObject& object, Behaviour& behaviour) {
  if (object.isTemplate_) return;
  const uint32_t slot = behaviour.slot_;
  const uint8_t hooks = behaviour.Hooks();
  for (int h = 0; h < kWalkedHooks; ++h) {
    if (!((hooks >> h) & 1u)) continue;
    std::vector<Walker>& list = walkers_[h];
    // This must be read before the bit is added below, or the object would look listed already and
    // never get its entry.
    const bool listed = object.hooked_[h] != 0;
    // Past the eighth behaviour the walk calls each one, as it always may.
    object.hooked_[h] |= slot < 8 ? static_cast<uint8_t>(1u << slot) : uint8_t{0xFF};
    if (listed) {
      // A second behaviour with the hook: the walk goes through the list of behaviours.
      list[IndexIn(list, object)].sole = nullptr;
      continue;
    }
    // Into its place in creation order: the end, unless an older object got a behaviour later.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(IndexIn(list, object)),
                Walker{&object, object.creationSerial_, &behaviour});
  }
}

// Queues a behaviour for the stage it has reached: creation if that has not run, otherwise first
// activation. Hidden objects are passed over, and ActivationChanged calls this again when they are
// shown. A behaviour may be queued for creation twice, since RunCreationSteps skips one already
// created; startQueued_ prevents the same for activation.
void Scene::QueueCreation(const GameObject& object, uint32_t slot) {
  if (object.isTemplate_ || object.destroyPending_ || !object.ActiveInHierarchy()) return;
  const Behaviour& b = *object.behaviours_[slot];
  if (!b.created_) {
    pendingCreate_.push_back({object.id_, slot});
  } else if (!b.started_ && !b.startQueued_) {
    pendingStart_.push_back({object.id_, slot});
    object.behaviours_[slot]->startQueued_ = true;
  }
}

// Follows a change of an object's visibility through its subtree. No behaviour code runs in here,
// only queueing, so the collected ids stay valid for the whole loop.
void Scene::ActivationChanged(GameObject& root) {
  AttachColliders(root);
  std::vector<ObjectId> subtree;
  CollectSubtree(root.id_, subtree);
  for (ObjectId id : subtree) {
    GameObject& o = *Get(id);
    // An effect shown again plays from its start.
    if (o.particles && o.ActiveInHierarchy()) o.particles->startTime = time_.Time();
    for (uint32_t i = 0; i < o.behaviours_.size(); ++i) QueueCreation(o, i);
  }
}

// Appends to `out`, parents before their children, without clearing it; an id that is gone adds
// nothing.
void Scene::CollectSubtree(ObjectId id, std::vector<ObjectId>& out) const {
  const GameObject* o = Get(id);
  if (!o) return;
  out.push_back(id);
  for (ObjectId c : o->children_) CollectSubtree(c, out);
}

// A queue handed out for a walk gives its room back when nothing was queued meanwhile, so making
// objects every frame does not allocate a queue every time.
void Scene::KeepRoom(std::vector<PendingBehaviour>& walked, std::vector<PendingBehaviour>& queue) {
  if (!queue.empty() || queue.capacity() >= walked.capacity()) return;
  // The entries were already handled; swapped in uncleared, they would be queued a second time.
  walked.clear();
  queue.swap(walked);
}

// Repeats until the queue stays empty, because OnCreate may instantiate more objects. Such a
// nested Instantiate calls this method again, so the batch being walked is held in a local vector
// that the nested call cannot touch.
void Scene::RunCreationSteps() {
  while (!pendingCreate_.empty()) {
    std::vector<PendingBehaviour> creating;
    creating.swap(pendingCreate_);
    for (const PendingBehaviour& p : creating) {
      GameObject* o = Get(p.object);
      // Earlier steps of this batch may have destroyed or hidden the object. A hidden one is
      // dropped here and queued again when it is shown.
      if (!o || o->destroyPending_ || !o->ActiveInHierarchy()) continue;
      Behaviour& b = *o->behaviours_[p.slot];
      if (b.created_) continue;
      // The flag is set before the call, so a nested pass that meets the same behaviour does not
      // create it twice.
      b.created_ = true;
      b.OnCreate();
      if (!b.startQueued_) {
        b.startQueued_ = true;
        pendingStart_.push_back(p);
      }
    }
    KeepRoom(creating, pendingCreate_);
  }
}

// Each round finishes the creation steps before it takes a batch of activations, and objects made
// by an OnStart are activated in the following round. It returns once both queues are empty.
void Scene::RunPending() {
  for (;;) {
    RunCreationSteps();  // creation steps first, then first activations
    if (pendingStart_.empty()) return;
    std::vector<PendingBehaviour> starting;
    starting.swap(pendingStart_);
    for (const PendingBehaviour& p : starting) {
      GameObject* o = Get(p.object);
      if (!o) continue;
      Behaviour& b = *o->behaviours_[p.slot];
      // The flag is cleared even when the activation is skipped below; if it stayed set,
      // QueueCreation would refuse to queue the behaviour when its object is shown later.
      b.startQueued_ = false;
      // An inactive object waits for its activation; a doomed one is never activated.
      if (b.started_ || o->destroyPending_ || !o->ActiveInHierarchy()) continue;
      b.started_ = true;
      b.OnStart();
    }
    KeepRoom(starting, pendingStart_);
  }
}

// Only marks the subtree and files a request; the objects stay readable until FlushDestruction. A
// second call for a marked object, or one with a stale id, does nothing.
void Scene::Destroy(ObjectId id) {
  GameObject* o = Get(id);
  if (!o || o->destroyPending_) return;
  // Templates have no live colliders to switch off, so only the root is marked, and its children
  // are gathered when the request is carried out.
  if (o->isTemplate_) {
    destroyRequests_.push_back(id);
    o->destroyPending_ = true;
    return;
  }
  subtree_.clear();
  CollectSubtree(id, subtree_);
  for (ObjectId s : subtree_) {
    GameObject& obj = *Get(s);
    obj.destroyPending_ = true;
    SwitchColliderOff(obj);
  }
  destroyRequests_.push_back(id);
}

// Zero or negative delays, and those that round to no time units, destroy at once. Otherwise
// RunFrame calls Destroy in the first frame whose time has reached the deadline; if the object has
// gone by then, the call finds nothing.
void Scene::DestroyAfter(ObjectId id, float seconds) {
  const int64_t delay = GameTime::ToUnits(seconds);
  if (delay <= 0) {
    Destroy(id);
    return;
  }
  delayed_.push_back({time_.NowUnits() + delay, delayedOrder_++, id});
}

Scene::TagList& Scene::TagMembers(std::string_view tag) {
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) it = tagged_.emplace(std::string(tag), TagList{}).first;
  return it->second;
}

// Moves an object between tag lists. object.tag_ must already hold the new tag; the old one is
// passed in only to find the list the object is leaving.
void Scene::Retag(GameObject& object, std::string_view oldTag) {
  std::vector<Entry>& from = TagMembers(oldTag).members;
  const auto at = from.begin() + static_cast<std::ptrdiff_t>(IndexIn(from, object));
  assert(at != from.end() && at->object == &object && "a scene object is listed under its tag");
  from.erase(at);
  std::vector<Entry>& to = TagMembers(object.tag_).members;
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(IndexIn(to, object)),
            {object.id_, &object, object.creationSerial_});
}

// Returns the oldest match that is shown and not doomed, because the members are in creation
// order.
GameObject* Scene::FindWithTag(std::string_view tag) const {
  const auto list = tagged_.find(tag);
  if (list == tagged_.end()) return nullptr;
  for (const Entry& e : list->second.members) {
    GameObject* o = e.object;
    if (!o->destroyPending_ && o->ActiveInHierarchy()) return o;
  }
  return nullptr;
}

std::vector<ObjectId> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<ObjectId> found;
  const auto list = tagged_.find(tag);
  if (list == tagged_.end()) return found;
  found.reserve(list->second.members.size());
  for (const Entry& e : list->second.members) {
    const GameObject* o = e.object;
    if (!o->destroyPending_ && o->ActiveInHierarchy()) found.push_back(e.id);
  }
  return found;
}

// Hidden objects are included and doomed ones are not. The result is a snapshot of ids, so callers
// can run handlers that create objects while they go through it.
std::vector<ObjectId> Scene::Objects() const {
  std::vector<ObjectId> all;
  all.reserve(order_.size());
  for (const Entry& e : order_)
    if (!e.object->destroyPending_) all.push_back(e.id);
  return all;
}

// Carries out the queued destructions in passes, since an OnDestroy may ask for more. In each pass
// the handlers run first, then the lists are cleaned, and only then are the objects released,
// because the lists hold plain pointers to them. Contact ends are delivered after the last pass.
void Scene::FlushDestruction() {
  while (!destroyRequests_.empty()) {
    requests_.clear();
    requests_.swap(destroyRequests_);
    std::vector<ObjectId>& doomed = doomed_;
    doomed.clear();
    for (ObjectId id : requests_) CollectSubtree(id, doomed);
    // Every destruction handler runs while the whole doomed tree is still readable.
    for (ObjectId id : doomed) {
      GameObject* o = Get(id);
      if (!o) continue;
      for (size_t i = 0; i < o->behaviours_.size(); ++i) {
        Behaviour& b = *o->behaviours_[i];
        // OnDestroy is paired with OnCreate: a behaviour that never ran its creation step is not
        // told.
        if (b.created_) b.OnDestroy();
      }
    }
    // Out of the walks first. Every list is in creation order, so the doomed objects, put in
    // that order too, are found by one search for the first and then met in turn: the objects
    // that stay are not read, and the entries before the first doomed one are not even moved.
    std::vector<const GameObject*>& gone = gone_;
    gone.clear();
    for (ObjectId id : doomed)
      if (GameObject* o = Get(id)) {
        // Marks the tag lists that lose a member, so the others need not be read below.
        TagMembers(o->tag_).stale = true;
        gone.push_back(o);
      }
    std::sort(gone.begin(), gone.end(), [](const GameObject* x, const GameObject* y) {
      return x->creationSerial_ < y->creationSerial_;
    });
    // Removes the entries of `leaving` (in creation order, every one of them in `list`).
    const auto erase = [](auto& list, const std::vector<const GameObject*>& leaving) {
      if (leaving.empty()) return;
      // Compacts in place from the first leaving entry on. With A B C D and B, D leaving, writing
      // starts at index 1, C moves there, and the list is cut to A C.
      auto write = list.begin() + static_cast<std::ptrdiff_t>(IndexIn(list, *leaving.front()));
      size_t next = 0;
      for (auto read = write; read != list.end(); ++read) {
        if (next < leaving.size() && read->object == leaving[next]) {
          ++next;
          continue;
        }
        *write++ = *read;
      }
      assert(next == leaving.size() && "a doomed object missing from a walk list");
      list.erase(write, list.end());
    };
    erase(order_, gone);
    std::vector<const GameObject*>& subset = goneSubset_;
    subset.clear();
    // Only objects with a sound are in sounding_. The matching in erase waits for the next leaving
    // object, so one that is not listed would keep all later ones from being removed.
    for (const GameObject* o : gone)
      if (o->sound_) subset.push_back(o);
    erase(sounding_, subset);
    for (int h = 0; h < kWalkedHooks; ++h) {
      subset.clear();
      for (const GameObject* o : gone)
        if (o->hooked_[h] != 0) subset.push_back(o);
      erase(walkers_[h], subset);
    }
    for (auto& [tag, list] : tagged_) {
      if (!list.stale) continue;
      subset.clear();
      for (const GameObject* o : gone)
        if (o->tag_ == tag) subset.push_back(o);
      erase(list.members, subset);
      list.stale = false;
    }
    for (ObjectId id : doomed) {
      GameObject* o = Get(id);
      if (!o) continue;
      for (const auto& b : o->behaviours_) routines_.StopAll(*b);
      if (o->collider_) {
        physics_.Destroy(o->collider_);
        TakeContactsAsDeferred();
      }
      // A parent that is doomed too needs no tidy child list, so the search is spared when a whole
      // tree goes.
      if (GameObject* p = Get(o->parent_); p && !p->destroyPending_) std::erase(p->children_, id);
      objects_.Release(id.index);
    }
    if (pressTarget_ && !Get(pressTarget_)) pressTarget_ = {};
  }
  std::vector<DeferredEnd> ends;
  // The queue is swapped out because the handlers may cause new ends; those wait for the next
  // flush, as do objects the handlers destroy.
  ends.swap(deferredEnds_);
  for (const DeferredEnd& e : ends) Deliver(e.receiver, false, e.contact);
}

// --- Physics ---------------------------------------------------------------------------------

std::vector<ObjectId> Scene::OverlapPoint(Vec2 point, LayerMask mask) const {
  std::vector<ObjectId> found;
  for (ColliderId c : physics_.QueryPoint(point, mask))
    found.push_back(ObjectId::FromPacked(physics_.Owner(c)));
  return found;
}

std::vector<ObjectId> Scene::OverlapCircle(Vec2 centre, float radius, LayerMask mask) const {
  std::vector<ObjectId> found;
  for (ColliderId c : physics_.QueryCircle(centre, radius, mask))
    found.push_back(ObjectId::FromPacked(physics_.Owner(c)));
  return found;
}

bool Scene::IsTouching(ObjectId a, ObjectId b) const {
  const GameObject* oa = Get(a);
  const GameObject* ob = Get(b);
  return oa && ob && IsTouching(*oa, *ob);
}

// Both sides must still exist, or neither is told. The handlers of `a` run first; if they destroy
// `b`, Deliver finds it ineligible and its own call is dropped.
void Scene::DispatchContacts(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& e : events) {
    const ObjectId a = ObjectId::FromPacked(physics_.Owner(e.a));
    const ObjectId b = ObjectId::FromPacked(physics_.Owner(e.b));
    const GameObject* oa = Get(a);
    const GameObject* ob = Get(b);
    if (!oa || !ob) continue;
    const Contact toA{b, ob->tag_, e.b, e.a};
    const Contact toB{a, oa->tag_, e.a, e.b};
    Deliver(a, e.begin, toA);
    Deliver(b, e.begin, toB);
  }
}

void Scene::Deliver(ObjectId receiver, bool begin, const Contact& contact) {
  GameObject* o = Get(receiver);
  if (!o || !Eligible(*o)) return;
  for (size_t i = 0; i < o->behaviours_.size(); ++i) {
    Behaviour& b = *o->behaviours_[i];
    // The destroy flag is tested again for each behaviour, because the one before may have
    // destroyed this object.
    if (!b.started_ || o->destroyPending_) continue;
    if (begin) {
      b.OnTriggerBegin(contact);
    } else {
      b.OnTriggerEnd(contact);
    }
  }
}

bool Scene::Eligible(const GameObject& o) const {
  return !o.destroyPending_ && !o.isTemplate_ && o.ActiveInHierarchy();
}

// --- Drawing and UI -----------------------------------------------------------------------------

void Scene::SetSortingLayers(std::vector<std::string> layers) {
  // A layer's index is its rank, and "Default" is put at 0 wherever it was listed: Ground,
  // Default, Units become Default 0, Ground 1, Units 2. Clips are stored by rank, so they are all
  // dropped here and must be set again.
  sortingLayers_ = {"Default"};
  for (auto& l : layers)
    if (l != "Default") sortingLayers_.push_back(std::move(l));
  layerClips_.assign(sortingLayers_.size(), std::nullopt);
}

void Scene::SetPicture(std::string name, Picture picture) {
  pictures_[std::move(name)] = std::move(picture);
}

const Picture* Scene::FindPicture(std::string_view name) const {
  auto it = pictures_.find(name);
  return it == pictures_.end() ? nullptr : &it->second;
}

void Scene::SetLayerClip(std::string_view layer, const ScreenRect& rect) {
  for (size_t i = 0; i < sortingLayers_.size(); ++i)
    if (sortingLayers_[i] == layer) layerClips_[i] = rect;
}

const ScreenRect* Scene::LayerClip(int rank) const {
  if (rank < 0 || static_cast<size_t>(rank) >= layerClips_.size() || !layerClips_[static_cast<size_t>(rank)])
    return nullptr;
  return &*layerClips_[static_cast<size_t>(rank)];
}

int Scene::SortingLayerRank(std::string_view name) const {
  for (size_t i = 0; i < sortingLayers_.size(); ++i)
    if (sortingLayers_[i] == name) return static_cast<int>(i);
  // An unknown name falls back to the rank of "Default".
  return 0;
}

Vec2 Scene::CameraCentre() const {
  const GameObject* cam = Get(camera_.object);
  return cam ? cam->Position().xy() : Vec2{};
}

Vec2 Scene::ScreenToWorld(Vec2 screen) const {
  return camera_.ScreenToWorld(CameraCentre(), screen);
}

Vec2 Scene::WorldToScreen(Vec2 world) const {
  return camera_.WorldToScreen(CameraCentre(), world);
}

Ray Scene::ScreenPointToRay(Vec2 screen) const {
  const Vec2 w = ScreenToWorld(screen);
  const GameObject* cam = Get(camera_.object);
  return Ray{Vec3(w.x, w.y, cam ? cam->Position().z : -10.0f)};
}

// Works out a rectangle from the outermost parent inwards. The chain ends at an object that is
// gone or has no UI part, which counts as the whole screen.
ScreenRect Scene::RectOf(ObjectId id) const {
  const GameObject* o = Get(id);
  if (!o || !o->ui) return {0, 0, camera_.screen.x, camera_.screen.y};
  const ScreenRect parent = RectOf(o->parent_);
  const UiRect& r = o->ui->rect;
  if (r.stretch) return parent;
  // In a parent 800 x 600 at 0, 0, an anchor of 0.5, 0.5 with offset 10, 0 gives the point 410,
  // 300; a size of 100 x 40 with pivot 0.5, 0.5 then starts at 360, 280.
  const float ax = parent.x + parent.width * r.anchor.x + r.offset.x;
  const float ay = parent.y + parent.height * r.anchor.y + r.offset.y;
  return {ax - r.size.x * r.pivot.x, ay - r.size.y * r.pivot.y, r.size.x, r.size.y};
}

std::vector<ObjectId> Scene::UiDrawOrder() const {
  std::vector<ObjectId> drawn;
  // Depth first from the UI roots in creation order: children are drawn over their parent.
  auto visit = [&](auto&& self, const GameObject& o) -> void {
    // Looking at activeSelf_ alone is enough, since the walk reaches an object only through
    // ancestors that passed this same test.
    if (!o.activeSelf_ || o.destroyPending_) return;
    if (o.ui) drawn.push_back(o.id_);
    for (ObjectId c : o.children_)
      if (const GameObject* child = Get(c)) self(self, *child);
  };
  for (const Entry& e : order_) {
    const GameObject* o = e.object;
    if (o->ui && !Get(o->parent_)) visit(visit, *o);
  }
  return drawn;
}

// UI comes first, searched from the last drawn back to the first, so the topmost element wins.
// Only then are solid colliders looked at, and among these only objects with a behaviour that
// handles the pointer. The id is null when nothing is hit.
ObjectId Scene::HitTest(Vec2 screen) const {
  const std::vector<ObjectId> ui = UiDrawOrder();
  for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
    const GameObject& o = *Get(*it);
    if (o.ui->TakesPointer() && RectOf(o.id_).Contains(screen)) return o.id_;
  }
  const Vec2 world = ScreenToWorld(screen);
  ObjectId best;
  std::pair<int, int> bestKey{0, 0};
  for (ColliderId c : physics_.QueryPoint(world, ~LayerMask{0})) {
    if (physics_.Desc(c).trigger) continue;
    const ObjectId id = ObjectId::FromPacked(physics_.Owner(c));
    const GameObject* o = Get(id);
    if (!o || !Eligible(*o)) continue;
    const bool handles = std::any_of(o->behaviours_.begin(), o->behaviours_.end(),
                                     [](const auto& b) { return b->HandlesPointer(); });
    if (!handles) continue;
    // Pairs compare by layer rank, then by order: 2, 5 beats 2, 3. An object without a sprite gets
    // rank -1 and so loses to any sprite.
    const std::pair<int, int> key =
        o->sprite ? std::pair{SortingLayerRank(o->sprite->sortingLayer), o->sprite->order} : std::pair{-1, 0};
    // Later colliders are drawn over earlier ones on the same layer and order.
    if (!best || key >= bestKey) {
      best = id;
      bestKey = key;
    }
  }
  return best;
}

// --- The frame --------------------------------------------------------------------------------

template <class F>
void Scene::ForEachBehaviour(uint8_t hook, F&& f) {
  // Only objects with a behaviour that has the hook: most (texts, bars, effects, the parts of a
  // tower) have none. The walk covers the objects that existed when it began, as a walk over
  // every object would.
  const int h = std::countr_zero(hook);
  assert(h < kWalkedHooks && hook == (1u << h) && "one walked hook at a time");
  std::vector<Walker>& walkers = walkers_[h];
  if (walkers.empty()) return;
  // Objects made during the walk have higher serials than this one, so the loop stops when it
  // reaches them.
  const uint64_t last = walkers.back().serial;
  // The objects and their behaviours lie wherever they were allocated: asking early for those of
  // the entries ahead (the object eight ahead, then the behaviour of the one asked for four
  // entries ago) hides most of the waiting for memory in a crowded scene.
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < walkers.size(); ++i) {
    if (walkers[i].serial > last) break;
    if (i + 2 * kAhead < walkers.size()) walkers[i + 2 * kAhead].object->Prefetch();
    if (i + kAhead < walkers.size()) {
      const Walker& ahead = walkers[i + kAhead];
      if (ahead.sole) {
        __builtin_prefetch(ahead.sole);
      } else if (!ahead.object->behaviours_.empty()) {
        __builtin_prefetch(ahead.object->behaviours_.front().get());
      }
    }
    // Remembered apart from walkers[i], because a handler may insert into the list and leave
    // another object at index i.
    GameObject* o = walkers[i].object;
    if (Eligible(*o)) {
      if (Behaviour* sole = walkers[i].sole) {
        if (sole->started_ && !o->destroyPending_) f(*sole);
      } else {
        // Only its behaviours with the hook: the others (an enemy's path finder) stay unread.
        for (size_t j = 0; j < o->behaviours_.size(); ++j) {
          // hooked_ has bits for the first eight slots only, so behaviours from slot 8 on are
          // called without a test.
          if (j < 8 && !((o->hooked_[h] >> j) & 1u)) continue;
          Behaviour& b = *o->behaviours_[j];
          if (b.started_ && !o->destroyPending_) f(b);
        }
      }
    }
    // An older object given this hook meanwhile moved this one along: find it again.
    if (walkers[i].object != o) i = IndexIn(walkers, *o);
  }
}

void Scene::PressUi(GameObject& element) {
  UiElement& ui = *element.ui;
  if (!ui.pressable) return;
  if (ui.kind == UiKind::kButton) {
    if (ui.onClick) {
      auto call = ui.onClick;  // the handler may rebuild the UI
      call();
    }
    return;
  }
  if (ui.kind != UiKind::kToggle) return;
  GameObject* group = Get(ui.group);
  const bool inGroup = group && group->ui && group->ui->kind == UiKind::kToggleGroup;
  // In a group that must keep one toggle on, pressing the one that is on changes nothing and calls
  // no handler.
  if (ui.isOn && inGroup && !group->ui->allowSwitchOff) return;
  const bool on = !ui.isOn;
  // The state changes before any handler runs, so handlers read the new value. With A on and B
  // pressed, B is set, A is cleared and reports false, then B reports true.
  ui.isOn = on;
  const ObjectId self = element.id_;
  if (on && inGroup) {
    // The others in the group go off (and say so) before this one reports on.
    for (ObjectId id : Objects()) {
      GameObject* other = Get(id);
      if (id == self || !other || !other->ui || other->ui->kind != UiKind::kToggle) continue;
      if (other->ui->group != ui.group || !other->ui->isOn) continue;
      other->ui->isOn = false;
      if (auto call = other->ui->onValueChanged) call(false);
    }
  }
  // Looked up again by id, because the handlers above may have taken away the element's UI part or
  // its handler.
  if (GameObject* again = Get(self); again && again->ui && again->ui->onValueChanged) {
    auto call = again->ui->onValueChanged;
    call(on);
  }
}

// Turns a frame's pointer input into calls. World objects hear down, up and click; UI elements act
// only on a completed click. A press and release in one frame are handled in that order.
void Scene::DispatchPointer(const FrameInput& in) {
  // Without a new position the pointer stays where it last was.
  if (in.pointer) input_.pointer = *in.pointer;
  input_.pressedThisFrame = in.pointerDown;
  input_.releasedThisFrame = in.pointerUp;
  if (in.pointerDown) input_.held = true;
  input_.backKey = in.backKey;

  auto toWorldHandlers = [this](ObjectId id, void (Behaviour::*call)()) {
    GameObject* o = Get(id);
    if (!o || o->ui || !Eligible(*o)) return;
    for (size_t i = 0; i < o->behaviours_.size(); ++i) {
      Behaviour& b = *o->behaviours_[i];
      if (b.started_ && b.HandlesPointer() && !o->destroyPending_) (b.*call)();
    }
  };

  if (in.pointerDown) {
    pressTarget_ = HitTest(input_.pointer);
    pressActive_ = true;
    toWorldHandlers(pressTarget_, &Behaviour::OnPointerDown);
  }
  if (in.pointerUp) {
    input_.held = false;
    // Handlers are called only on started behaviours, so waiting activations are settled before
    // the release is reported.
    RunPending();
    const ObjectId pressed = pressTarget_;
    const bool wasActive = pressActive_;
    // Forgotten before the handlers and the early returns below, so no way out leaves a finished
    // press behind.
    pressTarget_ = {};
    pressActive_ = false;
    if (!wasActive || !pressed) return;
    toWorldHandlers(pressed, &Behaviour::OnPointerUp);
    RunPending();
    // A click counts only if the release hits what was pressed. The test is repeated here because
    // the up handlers may have moved, hidden or covered it.
    if (HitTest(input_.pointer) != pressed) return;
    GameObject* o = Get(pressed);
    if (!o || !Eligible(*o)) return;
    if (o->ui) {
      PressUi(*o);
    } else {
      toWorldHandlers(pressed, &Behaviour::OnPointerClick);
    }
  }
}

void Scene::RunFrame(const FrameInput& in) {
  time_.BeginFrame();
  if (onInput) onInput(time_.FrameCount(), in);

  // 1. Input.
  RunPending();
  if (in.appPaused) {
    platform_.paused = *in.appPaused;
    ForEachBehaviour(Behaviour::kOnAppPause, [&](Behaviour& b) { b.OnAppPause(*in.appPaused); });
    RunPending();
  }
  DispatchPointer(in);

  // 2. Physics ticks due.
  while (time_.BeginPhysicsTick()) {
    RunPending();
    ForEachBehaviour(Behaviour::kOnPhysicsTick, [](Behaviour& b) { b.OnPhysicsTick(); });
    routines_.RunPhysicsTick(time_.PhysicsTickCount());
    physics_.Step();
    std::vector<ContactEvent> contacts = physics_.TakeContacts();
    DispatchContacts(contacts);
    physics_.GiveBack(std::move(contacts));
    time_.EndPhysicsTick();
  }

  // 3. Frame ticks.
  RunPending();
  ForEachBehaviour(Behaviour::kOnFrame, [](Behaviour& b) { b.OnFrame(); });

  // 4. Answers, routines, timers, delayed destructions.
  if (services_) services_->Pump();
  routines_.RunFrame(time_.FrameCount());
  if (!delayed_.empty()) {
    std::vector<DelayedDestroy>& due = dueDestroys_;
    due.clear();
    std::erase_if(delayed_, [&](const DelayedDestroy& d) {
      if (d.due > time_.NowUnits()) return false;
      due.push_back(d);
      return true;
    });
    // delayed_ is in the order of the calls, not of the deadlines. A request due at 30 goes before
    // one due at 50 even if it was made later, and equal deadlines keep the order of the calls.
    std::sort(due.begin(), due.end(), [](const DelayedDestroy& a, const DelayedDestroy& b) {
      return std::pair{a.due, a.order} < std::pair{b.due, b.order};
    });
    for (const DelayedDestroy& d : due) Destroy(d.id);
  }
  // Sounds advance on unscaled time, so slowing or stopping the game clock does not hold them up.
  const float unscaled = time_.UnscaledDeltaTime();
  for (const Entry& e : sounding_) e.object->sound_->Advance(unscaled);

  // 5. Drawing.
  if (onDraw) onDraw();

  // 6. End of frame.
  FlushDestruction();
  if (onFrameEnd) onFrameEnd();
}

}  // namespace holdline
