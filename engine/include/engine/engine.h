// The engine: owns the objects of the loaded scenes, runs the frame loop,
// computes trigger contacts, resumes routines, loads scenes and holds the
// platform services (settings store, audio mixer, adverts, application).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "engine/ui.h"

namespace engine {

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
};

// A background scene load; `isDone` becomes true on a later frame, when the
// new scene has replaced the old ones.
struct AsyncOperation {
  bool isDone = false;
  int buildIndex = -1;
  std::uint64_t requestedFrame = 0;
};

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Engine&)>;
  using TemplateBuilder = std::function<Object&(Engine&)>;
  using SceneLoadedHandler = std::function<void(const SceneInfo&)>;

  static constexpr float kFixedDeltaTime = 0.02f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- services -------------------------------------------------------
  SettingsStore& settings() { return *settings_; }
  void setSettings(SettingsStore* store);  // not owned; null restores the in-memory store
  Application& app() { return *app_; }
  void setApplication(Application* a);     // not owned; null restores the recorder
  AdvertService& adverts() { return *adverts_; }
  void setAdverts(AdvertService* a);       // not owned; null restores the recorder
  AudioMixer& mixer() { return mixer_; }
  AudioLibrary& audio() { return audio_; }
  UiSystem& ui() { return ui_; }
  const UiSystem& ui() const { return ui_; }

  // ---- objects --------------------------------------------------------
  Object& createObject(std::string name, Object* parent = nullptr);
  // Deferred to the end of the frame; the object and its children are no
  // longer found from now on.
  void destroy(Object& obj);
  void dontDestroyOnLoad(Object& obj);

  Object* find(std::string_view name) const;  // an active object of that exact name
  // The first, or every, live component whose class is exactly T, in
  // creation order; a class derived from T is not a T here. Each is one
  // lookup of the class's list, cheap enough for a per-frame step.
  template <class T>
  T* findObjectOfExactType() const {
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) return nullptr;
    for (Component* c : it->second)
      if (c->object().live()) return static_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfExactType() const {
    std::vector<T*> out;
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) return out;
    for (Component* c : it->second)
      if (c->object().live()) out.push_back(static_cast<T*>(c));
    return out;
  }
  // The first live component, in creation order, that is a T or derives
  // from one: for an interface that a lower layer declares and a higher one
  // implements. A scan of every object, meant for start steps.
  template <class T>
  T* findObjectImplementing() const {
    for (const auto& o : objects_)
      if (o->live())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // One registered component per class, per engine. It is held by its
  // object's id, so a registrant destroyed with its scene reads as none.
  template <class T>
  void setRegistered(T* c) {
    registered_[typeid(T)] = c ? c->object().id() : 0;
  }
  template <class T>
  T* registered() const {
    auto it = registered_.find(typeid(T));
    Object* o = it == registered_.end() ? nullptr : objectById(it->second);
    return o && !o->destroyed() ? o->getComponent<T>() : nullptr;
  }
  std::vector<Object*> allActiveObjects() const;
  // Every object in creation order, inactive ones included (not destroyed).
  std::vector<Object*> allObjects() const;
  // Ids are never reused; a gone object's id finds nothing.
  Object* objectById(std::uint32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

  // ---- resources --------------------------------------------------------
  void registerTemplate(std::string name, TemplateBuilder build);
  bool hasTemplate(std::string_view name) const;
  Object* instantiate(std::string_view templateName);  // null when unknown

  // ---- scenes -----------------------------------------------------------
  void registerScene(int buildIndex, std::string name, SceneBuilder build);
  bool hasScene(int buildIndex) const;
  int sceneIndexByName(std::string_view name) const;  // -1 when unknown
  const SceneInfo& activeScene() const { return active_; }
  // Takes effect at the end of the frame. Unknown scenes are ignored.
  void loadScene(int buildIndex);
  void loadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
  // Replaces the loaded scenes now (start-up and tests).
  void loadSceneNow(int buildIndex);
  bool hasPendingLoad() const { return pendingLoad_ >= 0 || !asyncLoads_.empty(); }
  std::uint64_t subscribeSceneLoaded(SceneLoadedHandler handler);
  void unsubscribeSceneLoaded(std::uint64_t token);

  // ---- time ---------------------------------------------------------------
  double time() const { return time_; }                // game time
  double deltaTime() const { return deltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  double timeScale() const { return timeScale_; }
  void setTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  double realtimeSinceStartup() const { return realTime_; }
  std::uint64_t frameCount() const { return frame_; }

  // ---- input --------------------------------------------------------------
  // Delivered in the input phase of the next frame.
  void pressControl(Object& obj);
  void releaseControl(Object& obj);
  // The pointer left the control it pressed: a release that clicks nothing.
  void cancelControl(Object& obj);
  void pressKey(std::string key);
  bool keyPressedThisFrame(std::string_view key) const;
  bool quitRequested() const { return app_->quitRequested(); }

  // ---- the frame ------------------------------------------------------------
  // One frame of `seconds` of real time (headless: 1/60).
  void frame(double seconds = 1.0 / 60.0);
  // Time that passed with no frame to run (a front end rested: nothing
  // moved and no timed event was due): the clocks move on by it.
  void passIdleTime(double seconds);
  // Real seconds until the next frame can change something by itself: 0 when
  // work is waiting (a load, starts, input, a routine that waits a frame or a
  // condition, a mixer blend), else the first due routine, delayed call or
  // clip end; infinity when only input can change anything. Per-frame steps
  // are not counted: a front end that idles watches what they draw.
  double secondsToNextEvent() const;
  // Runs pending creation steps now (objects made outside a scene build).
  void flushCreation();

  // Number of trigger contacts currently touching (for tools and tests).
  std::size_t contactCount() const { return contacts_.size(); }
  bool touching(const Object& a, const Object& b) const;

 private:
  friend class Component;
  friend class Object;
  friend std::uint64_t detail::frameOf(Engine*);
  friend double detail::gameTimeOf(Engine*);

  struct RoutineSlot {
    Component* owner;
    Routine::Handle handle;
  };
  struct Invocation {
    Component* owner;
    std::string name;
    double due;
    std::uint64_t seq;
  };
  struct SceneEntry {
    int buildIndex;
    std::string name;
    SceneBuilder build;
  };
  struct PendingInput {
    enum class Kind { Press, Release, Cancel };
    std::uint32_t objectId;
    Kind kind;
  };

  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void renamed(Object& obj, const std::string& oldName);
  void activeChanged(Object& obj, bool nowActive);
  void triggerChanged(Object& obj);

  void runCreation();
  void runStarts();
  void deliverInput();
  void updateContacts();
  void runUpdates();
  void runRoutines();
  void endOfFrame();
  void performLoad(int buildIndex);
  void destroyNow(Object& obj);
  void stopRoutinesOf(Component* owner);
  bool resumeIfDue(RoutineSlot& slot);
  void sortUpdaters();

  std::vector<std::unique_ptr<Object>> objects_;  // creation order
  // Only the objects that exist, so the table does not grow with every object ever made.
  std::unordered_map<std::uint32_t, Object*> byId_;
  std::uint32_t nextId_ = 1;
  std::uint64_t nextSeq_ = 1;
  std::unordered_map<std::string, std::vector<Object*>, StringHash, std::equal_to<>> byName_;
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  std::unordered_map<std::type_index, std::uint32_t> registered_;
  std::vector<Component*> pendingCreation_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> updaters_;
  bool updatersDirty_ = false;
  std::vector<Object*> toDestroy_;

  std::vector<RoutineSlot> routines_;
  std::vector<Invocation> invocations_;

  std::vector<SceneEntry> scenes_;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  SceneInfo active_;
  int pendingLoad_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
  std::vector<std::pair<std::uint64_t, SceneLoadedHandler>> sceneLoaded_;
  std::uint64_t nextToken_ = 1;

  double time_ = 0, deltaTime_ = 0, timeScale_ = 1, realTime_ = 0;
  std::uint64_t frame_ = 0;

  std::vector<PendingInput> inputQueue_;
  std::vector<std::string> keyQueue_;
  std::vector<std::string> keysThisFrame_;

  // Trigger contacts as (older id, newer id) pairs, sorted.
  struct Contacts;
  std::unique_ptr<Contacts> contactState_;
  std::vector<std::uint64_t> contacts_;

  MemorySettingsStore memorySettings_;
  SettingsStore* settings_ = &memorySettings_;
  Application defaultApp_;
  Application* app_ = &defaultApp_;
  AdvertService defaultAdverts_;
  AdvertService* adverts_ = &defaultAdverts_;
  AudioMixer mixer_;
  AudioLibrary audio_;
  UiSystem ui_;
};

}  // namespace engine
