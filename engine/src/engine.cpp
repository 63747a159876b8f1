/*
 * Runs the game world: objects, components, scenes, input, trigger contacts, routines and delayed
 * calls. frame() moves the clocks, then goes through creation, starts, input, contacts, updates,
 * routines and the end of the frame in that fixed order. Calls to destroy and loadScene made along
 * the way are only recorded and carried out by endOfFrame, so running code keeps its objects.
 * objects_ owns the objects while the other lists hold raw pointers or ids, which destroyNow has
 * to clear before the memory goes.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/components.h"

namespace engine {

namespace detail {
std::uint64_t frameOf(Engine* e) { return e ? e->frame_ : 0; }
double gameTimeOf(Engine* e) { return e ? e->time_ : 0; }
}  // namespace detail

// Static volumes are bucketed in a uniform grid of cell-sized squares on the
// ground plane; moving volumes are tested against their buckets and against
// each other, so the cost grows with the moving pieces, not with the board.
struct Engine::Contacts {
  // Side of a square in world units. It affects only the cost: candidates still go through
  // overlaps(), and duplicates are removed.
  static constexpr float kBucket = 10.0f;
  std::vector<Object*> statics, dynamics;
  // Runs parallel to statics and holds the transform version last put into the grid; a difference
  // means the volume has moved.
  std::vector<std::uint32_t> staticVersions;
  bool membershipDirty = true;
  bool gridDirty = true;
  std::unordered_map<std::int64_t, std::vector<Object*>> grid;
  std::vector<std::uint64_t> found;

  // ix fills the high half and iz the low half. The unsigned cast stops a negative iz from
  // spreading its sign bits over ix: (1, -1) becomes 0x00000001FFFFFFFF.
  static std::int64_t key(int ix, int iz) {
    return (static_cast<std::int64_t>(ix) << 32) ^ static_cast<std::uint32_t>(iz);
  }
  // Floor rather than truncation, so that -0.5 falls into bucket -1 and does not share bucket 0
  // with 0.5.
  static int bucketOf(float v) { return static_cast<int>(std::floor(v / kBucket)); }
};

namespace {

struct Box {
  Vec3 c, h;
};

// The object must have a trigger. The box is axis-aligned; the object's rotation plays no part in
// it.
Box boxOf(const Object& o) { return {o.position() + o.trigger()->offset, o.trigger()->halfExtents}; }

// The comparisons are strict, so boxes that share only a face or an edge do not count as touching.
bool overlaps(const Box& a, const Box& b) {
  return std::fabs(a.c.x - b.c.x) < a.h.x + b.h.x && std::fabs(a.c.y - b.c.y) < a.h.y + b.h.y &&
         std::fabs(a.c.z - b.c.z) < a.h.z + b.h.z;
}

// The smaller id goes into the high half, so both orders of a pair give one key: (7, 3) and (3, 7)
// both become 3 << 32 | 7.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

Engine::Engine() : contactState_(std::make_unique<Contacts>()) {}

Engine::~Engine() {
  for (auto& slot : routines_)
    if (slot.handle) slot.handle.destroy();
  routines_.clear();
  // Destroy in reverse creation order without callbacks into a half-gone engine.
  while (!objects_.empty()) objects_.pop_back();
}

// Null brings back the built-in store, so settings_ can be used elsewhere without a test. The next
// two setters follow the same rule.
void Engine::setSettings(SettingsStore* store) { settings_ = store ? store : &memorySettings_; }
void Engine::setApplication(Application* a) { app_ = a ? a : &defaultApp_; }
void Engine::setAdverts(AdvertService* a) { adverts_ = a ? a : &defaultAdverts_; }

// ---- objects ----------------------------------------------------------------

Object& Engine::createObject(std::string name, Object* parent) {
  // Ids count up and are not handed out again, so id order is creation order. renamed() relies on
  // that, and a stale id in a queue cannot hit a newer object.
  std::uint32_t id = nextId_++;
  auto obj = std::unique_ptr<Object>(new Object(*this, id, std::move(name)));
  Object& ref = *obj;
  objects_.push_back(std::move(obj));
  byId_.emplace(id, &ref);
  byName_[ref.name_].push_back(&ref);
  if (parent) ref.setParent(parent);
  return ref;
}

void Engine::destroy(Object& obj) {
  // A second call, or a child that was already destroyed by itself, stops here, so no object is
  // queued twice.
  if (obj.destroyed_) return;
  obj.destroyed_ = true;
  ui_.layoutChanged();
  toDestroy_.push_back(&obj);
  for (Object* c : obj.children_) destroy(*c);
}

// Starts from the root, so a call on any child marks the whole tree as it stands now. performLoad
// passes over marked objects.
void Engine::dontDestroyOnLoad(Object& obj) {
  Object* root = &obj;
  while (root->parent_) root = root->parent_;
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->survives_ = true;
    for (Object* c : o->children_) stack.push_back(c);
  }
}

// Among objects of the same name the oldest live one wins, because each name's list is kept in
// creation order.
Object* Engine::find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  for (Object* o : it->second)
    if (o->live()) return o;
  return nullptr;
}

std::vector<Object*> Engine::allActiveObjects() const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (o->live()) out.push_back(o.get());
  return out;
}

std::vector<Object*> Engine::allObjects() const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (!o->destroyed_) out.push_back(o.get());
  return out;
}

bool Engine::touching(const Object& a, const Object& b) const {
  // The search needs contacts_ to be sorted. The answer reflects the last contact pass, not moves
  // made since then.
  return std::binary_search(contacts_.begin(), contacts_.end(), pairKey(a.id(), b.id()));
}

// The component is only queued here: awake and onEnable wait for the next runCreation. seq_ later
// breaks ties between updaters of equal order.
void Engine::registerComponent(Component& c) {
  c.seq_ = nextSeq_++;
  byType_[c.type_].push_back(&c);
  pendingCreation_.push_back(&c);
  if (c.steps_.update) updatersDirty_ = true;
  ui_.layoutChanged();
}

// Expects name_ to hold the new name already, which is why the old one is passed in to find the
// entry to remove.
void Engine::renamed(Object& obj, const std::string& oldName) {
  auto it = byName_.find(oldName);
  if (it != byName_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
    if (v.empty()) byName_.erase(it);
  }
  // Keep creation order within a name.
  auto& v = byName_[obj.name_];
  auto pos = std::lower_bound(v.begin(), v.end(), &obj, [](Object* a, Object* b) { return a->id() < b->id(); });
  v.insert(pos, &obj);
}

void Engine::activeChanged(Object& obj, bool nowActive) {
  ui_.layoutChanged();
  // Walks by index and reads the size afresh each turn, because a callback may add components and
  // move the vector's storage.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    // A component that has not been through awake is left alone; runCreation enables it when its
    // turn comes.
    if (!c->awoken_ || !c->enabled_) continue;
    if (nowActive && !c->enabledCalled_) {
      // The flag changes before the callback, so a nested switch inside onEnable sees the true
      // state and enable and disable calls stay paired.
      c->enabledCalled_ = true;
      c->onEnable();
      if (c->steps_.start && !c->started_) pendingStart_.push_back(c);
    } else if (!nowActive && c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
      stopRoutinesOf(c);
    }
  }
}

void Engine::triggerChanged(Object&) { contactState_->membershipDirty = true; }

void Engine::unregisterComponent(Component& c) {
  ui_.layoutChanged();
  auto it = byType_.find(c.type_);
  if (it != byType_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
  }
  stopRoutinesOf(&c);
  std::erase_if(invocations_, [&](const Invocation& inv) { return inv.owner == &c; });
  std::erase(pendingCreation_, &c);
  std::erase(pendingStart_, &c);
}

void Engine::stopRoutinesOf(Component* owner) {
  // Marked only: a routine may be the code that is running right now. The
  // handles are destroyed by the sweep after the routine phase.
  for (auto& slot : routines_)
    if (slot.owner == owner) slot.owner = nullptr;
}

// Takes the object out of every lookup but leaves its memory to the caller. The order matters:
// contacts end first, then the component callbacks run while the object is still registered, and
// only then are the lists, family links and indexes cleared.
void Engine::destroyNow(Object& obj) {
  // End the contacts of the dying object for the side that lives on.
  if (!contacts_.empty()) {
    // Keys are gathered first, because the loop below erases from contacts_. For id 5 this picks
    // both (3, 5) and (5, 9).
    std::vector<std::uint64_t> mine;
    for (std::uint64_t k : contacts_) {
      auto a = static_cast<std::uint32_t>(k >> 32), b = static_cast<std::uint32_t>(k & 0xffffffffu);
      if (a == obj.id_ || b == obj.id_) mine.push_back(k);
    }
    for (std::uint64_t k : mine) {
      auto a = static_cast<std::uint32_t>(k >> 32), b = static_cast<std::uint32_t>(k & 0xffffffffu);
      Object* other = objectById(a == obj.id_ ? b : a);
      // Removed before the callback, so touching() already answers false inside onTriggerExit.
      contacts_.erase(std::lower_bound(contacts_.begin(), contacts_.end(), k));
      if (other && other->live())
        for (std::size_t i = 0; i < other->components_.size(); ++i) {
          Component* c = other->components_[i].get();
          if (c->awoken_ && c->enabled_) c->onTriggerExit(obj);
        }
    }
  }
  // All components get their callbacks before any is unregistered, so one can still look up its
  // siblings in onDestroy.
  for (auto& c : obj.components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
  }
  for (auto& c : obj.components_) unregisterComponent(*c);
  std::erase_if(updaters_, [&](Component* c) { return &c->object() == &obj; });
  ui_.forget(&obj);
  if (obj.parent_) {
    auto& sib = obj.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
    obj.parent_ = nullptr;
  }
  // Children are only cut loose here. destroy() has queued them separately, and they must not keep
  // a pointer to a parent about to be freed.
  for (Object* c : obj.children_) c->parent_ = nullptr;
  obj.children_.clear();
  auto it = byName_.find(obj.name_);
  if (it != byName_.end()) {
    std::erase(it->second, &obj);
    if (it->second.empty()) byName_.erase(it);
  }
  byId_.erase(obj.id_);
  if (obj.trigger_) contactState_->membershipDirty = true;
}

// ---- resources ----------------------------------------------------------------

void Engine::registerTemplate(std::string name, TemplateBuilder build) { templates_[std::move(name)] = std::move(build); }

bool Engine::hasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

// Creation runs before returning, so the new object has been through awake and, if active,
// onEnable; start waits for runStarts. An unknown name gives null.
Object* Engine::instantiate(std::string_view templateName) {
  auto it = templates_.find(templateName);
  if (it == templates_.end()) return nullptr;
  Object& obj = it->second(*this);
  runCreation();
  return &obj;
}

// ---- scenes -------------------------------------------------------------------

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder build) {
  // Registering an index again replaces its scene, so an index names at most one entry.
  std::erase_if(scenes_, [&](const SceneEntry& s) { return s.buildIndex == buildIndex; });
  scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

bool Engine::hasScene(int buildIndex) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.buildIndex == buildIndex; });
}

int Engine::sceneIndexByName(std::string_view name) const {
  for (auto& s : scenes_)
    if (s.name == name) return s.buildIndex;
  // loadScene ignores an index without a scene, so an unknown name ends up doing nothing.
  return -1;
}

void Engine::loadScene(int buildIndex) {
  // Carried out in endOfFrame. A later request in the same frame replaces an earlier one.
  if (hasScene(buildIndex)) pendingLoad_ = buildIndex;
}

void Engine::loadScene(std::string_view name) { loadScene(sceneIndexByName(name)); }

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  op->requestedFrame = frame_;
  if (hasScene(buildIndex)) asyncLoads_.push_back(op);
  return op;
}

// Deletes the objects of the old scene before it returns, so it must not be called from a
// component of an object that does not survive the load.
void Engine::loadSceneNow(int buildIndex) { performLoad(buildIndex); }

std::uint64_t Engine::subscribeSceneLoaded(SceneLoadedHandler handler) {
  std::uint64_t t = nextToken_++;
  sceneLoaded_.emplace_back(t, std::move(handler));
  return t;
}

void Engine::unsubscribeSceneLoaded(std::uint64_t token) {
  std::erase_if(sceneLoaded_, [&](auto& p) { return p.first == token; });
}

void Engine::performLoad(int buildIndex) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.buildIndex == buildIndex; });
  if (it == scenes_.end()) return;
  SceneBuilder build = it->build;  // the table may change while building
  SceneInfo info{it->buildIndex, it->name};

  std::vector<Object*> doomed;
  // All leaving objects are marked before any callback runs, so a destroy() on one of them from
  // onDestroy does nothing instead of queueing it.
  for (auto& o : objects_)
    if (!o->survives_) {
      o->destroyed_ = true;
      doomed.push_back(o.get());
    }
  // What the leaving scene started in this frame is still heard.
  for (Object* o : doomed)
    for (const auto& c : o->components())
      if (const auto* source = dynamic_cast<const AudioSource*>(c.get()))
        for (const AudioSource::OneShot& shot : source->oneShots())
          if (shot.frame == frame_) audio_.carry({shot.clip, source->volume * shot.volumeScale, source->mixerGroup});
  for (Object* o : doomed) destroyNow(*o);
  // Memory is freed only after every teardown is finished, since the callbacks of one leaving
  // object may still reach another.
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_ && !o->survives_; });
  std::erase_if(toDestroy_, [](Object* o) { return !o->survives_; });

  // Set before the build, so the builder and the creation steps already see the new scene as the
  // active one.
  active_ = info;
  build(*this);
  runCreation();
  auto handlers = sceneLoaded_;  // a handler may subscribe or unsubscribe
  for (auto& [token, h] : handlers) {
    const auto still = [t = token](auto& p) { return p.first == t; };  // a binding cannot be captured by clang 14
    // A handler removed by an earlier one is skipped, and one added during this loop first hears
    // the next load.
    if (std::any_of(sceneLoaded_.begin(), sceneLoaded_.end(), still)) h(active_);
  }
}

// ---- input ----------------------------------------------------------------------

void Engine::pressControl(Object& obj) { inputQueue_.push_back({obj.id(), PendingInput::Kind::Press}); }
void Engine::releaseControl(Object& obj) { inputQueue_.push_back({obj.id(), PendingInput::Kind::Release}); }
void Engine::cancelControl(Object& obj) { inputQueue_.push_back({obj.id(), PendingInput::Kind::Cancel}); }
void Engine::pressKey(std::string key) { keyQueue_.push_back(std::move(key)); }

bool Engine::keyPressedThisFrame(std::string_view key) const {
  return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

void Engine::deliverInput() {
  // A key counts for exactly one frame. Keys pressed while this frame runs gather in the emptied
  // queue for the next.
  keysThisFrame_ = std::move(keyQueue_);
  keyQueue_.clear();
  // The queue is taken away first, so input that a handler queues is delivered next frame and
  // cannot prolong this loop.
  auto queue = std::move(inputQueue_);
  inputQueue_.clear();
  for (auto& in : queue) {
    // Input is held by id, so an object removed since the press is simply not found.
    Object* obj = objectById(in.objectId);
    if (!obj || !obj->live()) continue;
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
      Component* c = obj->components_[i].get();
      if (!c->awoken_ || !c->enabled_) continue;
      switch (in.kind) {
        case PendingInput::Kind::Press: c->onPress(); break;
        case PendingInput::Kind::Release: c->onRelease(); break;
        case PendingInput::Kind::Cancel: c->onCancel(); break;
      }
    }
  }
}

// ---- the frame --------------------------------------------------------------------

void Engine::flushCreation() { runCreation(); }

// Tells in real seconds how long the world can idle without missing anything: 0 asks for a frame
// now, infinity means nothing is scheduled.
double Engine::secondsToNextEvent() const {
  if (hasPendingLoad() || !pendingCreation_.empty() || !pendingStart_.empty() || !inputQueue_.empty() ||
      !keyQueue_.empty() || !toDestroy_.empty() || mixer_.blending() || settings_->savePending())
    return 0;
  constexpr double kNever = std::numeric_limits<double>::infinity();
  // Game time stands still while the time scale is 0.
  auto inGameTime = [&](double due) { return timeScale_ > 0 ? std::max(0.0, (due - time_) / timeScale_) : kNever; };
  double next = kNever;
  for (const RoutineSlot& slot : routines_) {
    if (!slot.owner || !slot.handle || slot.handle.done()) continue;
    const auto& p = slot.handle.promise();
    switch (p.wait) {
      // At time 10 and time scale 2, a wait until 12 is 1 real second away.
      case WaitKind::GameTime: next = std::min(next, inGameTime(p.until)); break;
      case WaitKind::RealTime: next = std::min(next, std::max(0.0, p.until - realTime_)); break;
      // Frame waits and conditions have no due time and have to be looked at every frame.
      default: return 0;
    }
  }
  for (const Invocation& inv : invocations_) next = std::min(next, inGameTime(inv.due));
  for (const AudioSource* s : findObjectsOfExactType<AudioSource>()) {
    const double end = s->secondsToNextEnd();
    // The source answers in game seconds, hence the division. At scale 0 its clips never end.
    if (end != kNever) next = std::min(next, timeScale_ > 0 ? end / timeScale_ : kNever);
  }
  return next;
}

void Engine::runCreation() {
  // The list may grow during the walk: components added in an awake join this batch. A nested run,
  // as from instantiate, finishes the batch and empties the list, which ends this loop too.
  for (std::size_t i = 0; i < pendingCreation_.size(); ++i) {
    Component* c = pendingCreation_[i];
    if (c->awoken_ || c->object_->destroyed_) continue;
    c->awoken_ = true;
    c->awake();
  }
  // Enable steps after every creation step of the batch.
  for (std::size_t i = 0; i < pendingCreation_.size(); ++i) {
    Component* c = pendingCreation_[i];
    // A component on an inactive object keeps awoken_ set but is not enabled; activeChanged does
    // that once the object is switched on.
    if (c->object_->destroyed_ || !c->enabled_ || !c->object_->activeInHierarchy_ || c->enabledCalled_) continue;
    c->enabledCalled_ = true;
    c->onEnable();
    if (c->steps_.start && !c->started_) pendingStart_.push_back(c);
  }
  pendingCreation_.clear();
}

void Engine::runStarts() {
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // A component switched off since it was queued drops out without starting. When its object is
    // activated again, activeChanged queues it anew.
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so a component that was queued twice still starts once.
    c->started_ = true;
    c->start();
  }
  pendingStart_.clear();
}

void Engine::sortUpdaters() {
  updaters_.clear();
  for (auto& o : objects_)
    if (!o->destroyed_)
      for (auto& c : o->components_)
        if (c->steps_.update) updaters_.push_back(c.get());
  // seq_ is unique, so the order is fully determined even though std::sort is not stable.
  std::sort(updaters_.begin(), updaters_.end(), [](const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
  });
  updatersDirty_ = false;
}

void Engine::runUpdates() {
  if (updatersDirty_) sortUpdaters();
  // Components created during this loop wait for their start next frame; the
  // list is not touched while it is walked.
  const std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // An object destroyed by an earlier update stays in memory until endOfFrame, so its pointer
    // can still be read here.
    Component* c = updaters_[i];
    if (!c->awoken_ || !c->enabled_ || !c->object_->live()) continue;
    if (c->steps_.start && !c->started_) continue;
    c->update();
  }
}

// Finds the pairs that overlap now, compares them with the pairs of the last pass and reports only
// the differences. Two static volumes are never tested against each other.
void Engine::updateContacts() {
  Contacts& s = *contactState_;
  if (s.membershipDirty) {
    s.statics.clear();
    s.dynamics.clear();
    for (auto& o : objects_)
      if (o->trigger_ && !o->destroyed_) (o->trigger_->isStatic ? s.statics : s.dynamics).push_back(o.get());
    s.staticVersions.assign(s.statics.size(), 0);
    for (std::size_t i = 0; i < s.statics.size(); ++i) s.staticVersions[i] = s.statics[i]->transformVersion_;
    s.membershipDirty = false;
    s.gridDirty = true;
  } else {
    // Only static volumes need this check, since the boxes of moving ones are computed afresh on
    // every pass.
    for (std::size_t i = 0; i < s.statics.size(); ++i)
      if (s.staticVersions[i] != s.statics[i]->transformVersion_) {
        s.staticVersions[i] = s.statics[i]->transformVersion_;
        s.gridDirty = true;
      }
  }
  if (s.gridDirty) {
    s.grid.clear();
    for (Object* o : s.statics) {
      Box b = boxOf(*o);
      // A volume is entered in every bucket it reaches: centre 10 with half extent 2 spans 8 to 12
      // and so goes into buckets 0 and 1.
      for (int ix = Contacts::bucketOf(b.c.x - b.h.x); ix <= Contacts::bucketOf(b.c.x + b.h.x); ++ix)
        for (int iz = Contacts::bucketOf(b.c.z - b.h.z); iz <= Contacts::bucketOf(b.c.z + b.h.z); ++iz)
          s.grid[Contacts::key(ix, iz)].push_back(o);
    }
    s.gridDirty = false;
  }

  s.found.clear();
  // Runs parallel to s.dynamics, inactive objects included, so one index serves both. Being
  // thread_local, it keeps its capacity between frames.
  thread_local std::vector<Box> boxes;
  boxes.clear();
  for (Object* d : s.dynamics) boxes.push_back(boxOf(*d));
  for (std::size_t i = 0; i < s.dynamics.size(); ++i) {
    Object* d = s.dynamics[i];
    if (!d->live()) continue;
    const Box& b = boxes[i];
    for (int ix = Contacts::bucketOf(b.c.x - b.h.x); ix <= Contacts::bucketOf(b.c.x + b.h.x); ++ix)
      for (int iz = Contacts::bucketOf(b.c.z - b.h.z); iz <= Contacts::bucketOf(b.c.z + b.h.z); ++iz) {
        auto it = s.grid.find(Contacts::key(ix, iz));
        if (it == s.grid.end()) continue;
        for (Object* st : it->second)
          if (st->live() && overlaps(b, boxOf(*st))) s.found.push_back(pairKey(d->id_, st->id_));
      }
    // Starting at i + 1 tests each moving pair once and never an object against itself.
    for (std::size_t j = i + 1; j < s.dynamics.size(); ++j) {
      Object* e = s.dynamics[j];
      if (e->live() && overlaps(b, boxes[j])) s.found.push_back(pairKey(d->id_, e->id_));
    }
  }
  // A pair that shares several buckets is found several times, and unique removes only neighbours,
  // so the sort comes first. The set differences and touching() also need sorted keys.
  std::sort(s.found.begin(), s.found.end());
  s.found.erase(std::unique(s.found.begin(), s.found.end()), s.found.end());
  if (s.found == contacts_) return;

  // With old pairs {A, B} and new pairs {B, C}, A has ended, C has begun and B causes no call.
  std::vector<std::uint64_t> ended, begun;
  std::set_difference(contacts_.begin(), contacts_.end(), s.found.begin(), s.found.end(), std::back_inserter(ended));
  std::set_difference(s.found.begin(), s.found.end(), contacts_.begin(), contacts_.end(), std::back_inserter(begun));
  // Stored before delivery, so touching() gives the new state inside the callbacks.
  contacts_ = s.found;

  auto deliver = [&](std::uint64_t k, bool begin) {
    // Looked up again for each key, because an earlier callback may have removed one of the two
    // objects.
    Object* a = objectById(static_cast<std::uint32_t>(k >> 32));
    Object* b = objectById(static_cast<std::uint32_t>(k & 0xffffffffu));
    if (!a || !b) return;
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
      if (!self->live()) continue;
      for (std::size_t i = 0; i < self->components_.size(); ++i) {
        Component* c = self->components_[i].get();
        if (!c->awoken_ || !c->enabled_) continue;
        if (begin)
          c->onTriggerEnter(*other);
        else
          c->onTriggerExit(*other);
      }
    }
  };
  // Exits go out before enters, so an object moving from one volume into another leaves the first
  // before it enters the second.
  for (std::uint64_t k : ended) deliver(k, false);
  for (std::uint64_t k : begun) deliver(k, true);
}

bool Engine::resumeIfDue(RoutineSlot& slot) {
  auto& p = slot.handle.promise();
  // A routine that suspended in this frame waits for a later one, even if its time is already up.
  if (p.suspendedFrame >= frame_) return false;
  switch (p.wait) {
    case WaitKind::Frame:
      break;
    case WaitKind::GameTime:
      // The tolerance covers rounding: many small steps may add up to slightly less than the
      // target and would otherwise cost an extra frame.
      if (time_ + kTimeEpsilon < p.until) return false;
      break;
    case WaitKind::RealTime:
      if (realTime_ < p.until) return false;
      break;
    case WaitKind::Condition:
      // An empty condition counts as met, since calling an empty std::function would throw.
      if (p.condition && !p.condition()) return false;
      break;
    case WaitKind::None:
      break;
  }
  // Cleared before resuming, because the routine may set its next wait while it runs, and clearing
  // afterwards would wipe it.
  p.wait = WaitKind::None;
  slot.handle.resume();
  return true;
}

void Engine::runRoutines() {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot slot = routines_[i];  // the list may grow while a routine runs
    if (!slot.owner || !slot.handle || slot.handle.done()) continue;
    resumeIfDue(slot);
  }
  // Sweep finished and stopped routines.
  for (auto& slot : routines_)
    if (slot.handle && (!slot.owner || slot.handle.done())) {
      // No routine is running at this point. Destroying a coroutine that is not suspended is
      // undefined, which is why stopping one merely clears its owner.
      slot.handle.destroy();
      slot.handle = {};
    }
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });

  // The count is fixed beforehand, so calls scheduled by a running one wait for the next frame.
  const std::size_t n = invocations_.size();
  std::vector<std::uint64_t> ran;
  for (std::size_t i = 0; i < n && i < invocations_.size(); ++i) {
    Invocation inv = invocations_[i];
    if (inv.due > time_ + kTimeEpsilon) continue;
    // Noted by sequence number, since the call may change the list and shift positions. A due call
    // whose object is not live is used up without running.
    ran.push_back(inv.seq);
    if (inv.owner->object_->live()) inv.owner->callInvokable(inv.name);
  }
  if (!ran.empty())
    std::erase_if(invocations_, [&](const Invocation& inv) {
      return std::find(ran.begin(), ran.end(), inv.seq) != ran.end();
    });
}

void Engine::endOfFrame() {
  // Repeats until nothing is left, because an onDestroy may destroy further objects, which land in
  // the emptied queue.
  while (!toDestroy_.empty()) {
    auto batch = std::move(toDestroy_);
    toDestroy_.clear();
    for (Object* o : batch)
      if (objectById(o->id_) == o) destroyNow(*o);
    // Being marked but gone from the id table means destroyNow has run. Objects marked during this
    // batch are still in the table and wait for the next turn.
    std::erase_if(objects_, [this](const std::unique_ptr<Object>& o) { return o->destroyed_ && !objectById(o->id_); });
  }
  // Routines stopped by the destroys above.
  for (auto& slot : routines_)
    if (slot.handle && !slot.owner) {
      slot.handle.destroy();
      slot.handle = {};
    }
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });

  if (pendingLoad_ >= 0) {
    int idx = pendingLoad_;
    // Reset before loading, so a load requested by the new scene's builder is kept for the next
    // frame.
    pendingLoad_ = -1;
    performLoad(idx);
    return;
  }
  for (std::size_t i = 0; i < asyncLoads_.size(); ++i) {
    auto op = asyncLoads_[i];
    // A load requested in frame 10 happens at the end of frame 11 at the earliest. One load is
    // done per frame, and a plain loadScene goes first.
    if (op->requestedFrame >= frame_) continue;
    asyncLoads_.erase(asyncLoads_.begin() + static_cast<std::ptrdiff_t>(i));
    performLoad(op->buildIndex);
    op->isDone = true;
    return;
  }
}

// Moves the clocks without running a frame, so nothing that falls due is handled here. Keep
// seconds within secondsToNextEvent(), or due work runs late.
void Engine::passIdleTime(double seconds) {
  if (seconds <= 0) return;
  realTime_ += seconds;
  time_ += seconds * timeScale_;
  mixer_.advance(seconds);
}

void Engine::frame(double seconds) {
  ++frame_;
  realTime_ += seconds;
  // Game time follows the time scale; real time and mixer blends do not. At scale 0 updates still
  // run with a delta of 0 while a blend carries on.
  deltaTime_ = seconds * timeScale_;
  time_ += deltaTime_;
  mixer_.advance(seconds);

  runCreation();
  runStarts();
  deliverInput();
  updateContacts();
  runUpdates();
  runRoutines();
  endOfFrame();
  // Comes last, after teardown and any scene load, so the store's turn follows whatever those
  // steps wrote.
  settings_->frame(realTime_);
}

}  // namespace engine
