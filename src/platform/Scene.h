// The scene: owner of every object, and the engine's frame loop.
//
// Frame order (RunFrame), the one place it is written down:
//   1. input: the onInput observer, the application pause/resume notification, then pointer
//      down / up / click
//   2. each physics tick due (0.02 s of scaled time each): physics-tick behaviours, physics-tick
//      routines, the physics step, then its trigger contacts
//   3. frame ticks
//   4. game-service answers, frame routines, due waits and timers, delayed destructions
//   5. drawing (the front end's hook)
//   6. end-of-frame destruction, repeated until no request is left, then the end contacts it
//      (and any collider switched off during the frame) caused
// Before each phase that calls behaviours (1, every tick of 2, and 3) the pending creation steps
// and first activations run until none is left, so nothing gets a tick, a contact or a pointer
// event before its first activation.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/GameServices.h"
#include "platform/GameTime.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Picture.h"
#include "platform/Random.h"
#include "platform/RoutineScheduler.h"
#include "platform/SettingsStore.h"
#include "platform/SlotPool.h"

namespace holdline {

class Scene {
 public:
  explicit Scene(uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // --- Engine services -------------------------------------------------------------------
  Log& log() { return log_; }
  Random& random() { return random_; }
  PhysicsWorld& physics() { return physics_; }
  const PhysicsWorld& physics() const { return physics_; }
  GameTime& time() { return time_; }
  const GameTime& time() const { return time_; }
  RoutineScheduler& routines() { return routines_; }
  const InputState& input() const { return input_; }
  PlatformState& platform() { return platform_; }
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }
  AudioMixer& mixer() { return mixer_; }
  // The settings store: an in-memory one unless UseSettings gave a persistent one.
  SettingsStore& settings() { return *settings_; }
  // The store must outlive the scene.
  void UseSettings(SettingsStore& store) { settings_ = &store; }
  // The game-services client, or null. It must outlive the scene.
  GameServices* services() { return services_; }
  void UseServices(GameServices* services) { services_ = services; }

  // --- Objects ---------------------------------------------------------------------------
  // An empty scene object under `parent` (null: the root).
  GameObject& Create(std::string name, ObjectId parent = {});
  // An object of a template tree: outside the scene until copied.
  GameObject& CreateTemplate(std::string name, ObjectId parent = {});
  // Deep-copies `source` (a template or a scene object) into the scene at a world position and
  // rotation. References inside the copied tree are remapped into the copy; behaviour fields keep
  // the values written into the source. The copies' creation steps run before this returns; their
  // first activations run before the next phase of the frame.
  GameObject& Instantiate(ObjectId source, Vec3 position, Quat rotation, ObjectId parent = {});
  // As above, under `parent` with the source's local transform.
  GameObject& InstantiateUnder(ObjectId source, ObjectId parent);
  // The object, or null once it is gone. Objects pending destruction are still returned.
  GameObject* Get(ObjectId id) const {
    const std::unique_ptr<GameObject>* o = objects_.Find(id.index, id.generation);
    return o ? o->get() : nullptr;
  }
  // Requests destruction of the object and its children at the end of this frame. From now on
  // they get no first activation, tick, contact or pointer event, are not found by tag and their
  // colliders leave the queries. A second request does nothing.
  void Destroy(ObjectId id);
  // Requests destruction after `seconds` of scaled time.
  void DestroyAfter(ObjectId id, float seconds);
  // The first shown scene object with this tag (creation order), or null.
  GameObject* FindWithTag(std::string_view tag) const;
  // Every shown scene object with this tag, in creation order.
  std::vector<ObjectId> FindAllWithTag(std::string_view tag) const;
  // Every scene object (not templates, not pending destruction), in creation order.
  std::vector<ObjectId> Objects() const;
  size_t ObjectCount() const { return order_.size(); }

  // --- Physics queries (what the game asks; pending objects are already out) ---------------
  std::vector<ObjectId> OverlapPoint(Vec2 point, LayerMask mask) const;
  std::vector<ObjectId> OverlapCircle(Vec2 centre, float radius, LayerMask mask) const;
  bool IsTouching(ObjectId a, ObjectId b) const;
  // The same for two objects at hand, without looking them up.
  bool IsTouching(const GameObject& a, const GameObject& b) const {
    return physics_.IsTouching(a.collider_, b.collider_);
  }
  LayerMask Mask(std::initializer_list<std::string_view> layers) { return physics_.Mask(layers); }

  // --- Drawing and UI ----------------------------------------------------------------------
  // Registers (or replaces) a picture by name, for sprites and UI images to name.
  void SetPicture(std::string name, Picture picture);
  // The picture of that name, or null (the front end may still have one of its own by that name).
  const Picture* FindPicture(std::string_view name) const;
  // Registers the sorting layers from bottom to top ("Default" is always the lowest).
  void SetSortingLayers(std::vector<std::string> layers);
  int SortingLayerRank(std::string_view name) const;
  // World items of the sorting layer `layer` are drawn only inside `rect` (logical screen pixels,
  // y up), so a map's things stay off the bars around it. Without a clip a layer may cover the
  // whole screen. Registering the layers again clears the clips.
  void SetLayerClip(std::string_view layer, const ScreenRect& rect);
  // The clip of the layer of this rank, or null.
  const ScreenRect* LayerClip(int rank) const;
  // The main camera's view centre.
  Vec2 CameraCentre() const;
  Vec2 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToScreen(Vec2 world) const;
  Ray ScreenPointToRay(Vec2 screen) const;
  // Screen rectangle of a UI element (the whole screen for a non-UI or missing object).
  ScreenRect RectOf(ObjectId id) const;
  // Shown UI elements in draw order, bottom first.
  std::vector<ObjectId> UiDrawOrder() const;
  // The one element that takes a pointer event at this screen point: the topmost shown UI
  // element that takes pointer events, else the topmost non-trigger world collider whose object
  // handles pointer events; null if none.
  ObjectId HitTest(Vec2 screen) const;

  // --- The frame -----------------------------------------------------------------------------
  void RunFrame(const FrameInput& input = {});
  // Called first in every frame, before anything of the frame runs, with the frame's number (the
  // time's FrameCount, from 1) and its input exactly as given: a recorder sees here everything
  // that reaches the game. It may change the scene as the frame's input step could.
  std::function<void(uint64_t frame, const FrameInput& input)> onInput;
  // Called in the drawing phase of every frame (the window's front end draws here).
  std::function<void()> onDraw;
  // Called last in every frame, after the end-of-frame flush: the scene is as the next frame will
  // find it, so what is taken here (a recording's result) matches a replay that stops here.
  std::function<void()> onFrameEnd;
  // Runs pending creation steps and first activations now (the engine does it before each phase).
  void RunPending();

 private:
  friend class GameObject;
  struct PendingBehaviour {
    ObjectId object;
    uint32_t slot;
  };
  struct DeferredEnd {
    ObjectId receiver;
    Contact contact;
  };
  struct DelayedDestroy {
    int64_t due;
    uint64_t order;
    ObjectId id;
  };

  GameObject& NewObject(std::string name, ObjectId parent, bool isTemplate);
  // Runs the pending creation steps (not the first activations) until none is left.
  void RunCreationSteps();
  // Gives a walked queue's room back to `queue` when nothing was queued during the walk.
  static void KeepRoom(std::vector<PendingBehaviour>& walked, std::vector<PendingBehaviour>& queue);
  ObjectId CopyTree(const GameObject& source, ObjectId parent,
                    std::vector<std::pair<ObjectId, ObjectId>>& map);
  void QueueCreation(const GameObject& object, uint32_t slot);
  // Enters a scene object given a sound in the list of sounds advanced each frame.
  void NoteSound(GameObject& object);
  // Enters the object's new behaviour in the walks of the hooks it has: the object joins a walk's
  // list, or its entry there learns that it has several behaviours to call.
  void NoteBehaviour(GameObject& object, Behaviour& behaviour);
  void ActivationChanged(GameObject& root);
  void AttachColliders(GameObject& root);
  void SwitchColliderOff(GameObject& object);
  void TakeContactsAsDeferred();
  void DispatchContacts(const std::vector<ContactEvent>& events);
  void Deliver(ObjectId receiver, bool begin, const Contact& contact);
  void DispatchPointer(const FrameInput& input);
  void PressUi(GameObject& element);
  void FlushDestruction();
  bool Eligible(const GameObject& object) const;
  template <class F>
  void ForEachBehaviour(uint8_t hook, F&& f);
  void CollectSubtree(ObjectId id, std::vector<ObjectId>& out) const;
  // Moves a scene object from the list of `oldTag` to the list of its tag.
  void Retag(GameObject& object, std::string_view oldTag);

  Log log_;
  Random random_;
  PhysicsWorld physics_;
  GameTime time_;
  RoutineScheduler routines_{time_};
  InputState input_;
  PlatformState platform_;
  Camera camera_;
  AudioMixer mixer_;
  std::unique_ptr<SettingsStore> ownSettings_;
  SettingsStore* settings_ = nullptr;
  GameServices* services_ = nullptr;

  SlotPool<std::unique_ptr<GameObject>> objects_;
  // A scene object and where it lives: objects never move, and an entry leaves with its object at
  // the end-of-frame flush, so walks over the scene need no handle lookups. The lists are in
  // creation order; the serial kept here finds a place in one without reading the objects.
  struct Entry {
    ObjectId id;
    GameObject* object;
    uint64_t serial;  // its creation serial
  };
  std::vector<Entry> order_;     // scene objects in creation order
  std::vector<Entry> sounding_;  // those of them with a sound source, in creation order
  // For each hook walked, the scene objects with a behaviour that has it, in creation order: a
  // walk reads only the objects it calls (a physics tick, the projectiles; not every enemy).
  static constexpr int kWalkedHooks = 3;  // Behaviour::kOnFrame, kOnPhysicsTick, kOnAppPause
  // Unlike an entry it leaves out the handle, which a walk never reads: a walk over a crowd reads a
  // quarter fewer lines of its list.
  struct Walker {
    GameObject* object;
    uint64_t serial;  // its creation serial
    // Its one behaviour with the hook, or null when it has several: the walk then reads the
    // object's list of behaviours, otherwise it calls this one straight away.
    Behaviour* sole;
  };
  std::array<std::vector<Walker>, kWalkedHooks> walkers_;
  // Where the object stands, or would stand, in a list in creation order.
  template <class List>
  static size_t IndexIn(const List& list, const GameObject& object);
  // Every scene object listed under its tag (the empty one too), in creation order, so a search
  // by tag reads only the objects that carry it.
  struct TagList {
    std::vector<Entry> members;
    bool stale = false;  // holds objects the flush under way is freeing
  };
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
  };
  std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> tagged_;
  // The list of this tag, made empty if no object had the tag yet.
  TagList& TagMembers(std::string_view tag);

  uint64_t nextSerial_ = 1;
  std::vector<PendingBehaviour> pendingCreate_;
  std::vector<PendingBehaviour> pendingStart_;
  std::vector<ObjectId> destroyRequests_;
  std::vector<DelayedDestroy> delayed_;
  // Room kept for the lists a destruction builds, so a fight that makes and frees objects every
  // frame does not allocate them every time. Only the call named uses each.
  std::vector<ObjectId> subtree_;   // Destroy
  std::vector<ObjectId> requests_;  // FlushDestruction, from here down
  std::vector<ObjectId> doomed_;
  std::vector<const GameObject*> gone_;
  std::vector<const GameObject*> goneSubset_;
  std::vector<DelayedDestroy> dueDestroys_;  // RunFrame
  uint64_t delayedOrder_ = 0;
  std::vector<DeferredEnd> deferredEnds_;
  std::vector<std::string> sortingLayers_{"Default"};
  std::map<std::string, Picture, std::less<>> pictures_;
  std::vector<std::optional<ScreenRect>> layerClips_{1};  // by rank
  ObjectId pressTarget_;
  bool pressActive_ = false;
};

}  // namespace holdline
