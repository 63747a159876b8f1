// Objects that outlive scene loads, the first selection of a menu panel, and
// quitting.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

namespace sandtomb {

// Survives scene loads until the start menu (build index 0) is active again.
class DontDestroy : public engine::Component {
 public:
  void start() override;
  void update() override;

 private:
  int sceneIndex = 0;
};

// Keeps one surviving instance per object name: the first one survives every
// later load, a copy that a later scene brings along removes itself.
class Dont_Destroy_OnLoad : public engine::Component {
 public:
  bool isTheFirst = false;

  void awake() override;
  void start() override;
  int CheckForMultiple(const std::string& nameToAdd);

 private:
  std::vector<engine::Object*> goList;
};

class MenuObject : public engine::Component {
 public:
  engine::Object* firstSelectedObject = nullptr;

  void onEnable() override;
  void SetFirstSelected();
};

class QuitApplication : public engine::Component {
 public:
  void Quit();
};

}  // namespace sandtomb
