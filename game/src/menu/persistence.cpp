/*
 * Decides which objects outlive a scene load and what a menu selects as it opens. One component
 * keeps its object through loads until build index 0 is active, another removes later copies of
 * the same name, and the menu parts reach the MenuPanels kit for its selection system.
 */
#include "game/menu/persistence.h"

#include "game/menu/menu_kit.h"
#include "game/menu/quit_question.h"

namespace sandtomb {

void DontDestroy::start() { engine().dontDestroyOnLoad(object()); }

void DontDestroy::update() {
  sceneIndex = engine().activeScene().buildIndex;
  if (sceneIndex == 0) engine().destroy(object());
}

void Dont_Destroy_OnLoad::awake() {
  // Removal waits for the routine phase of the frame, so that every copy
  // starting in the same frame still counts the others.
  registerInvokable("RemoveCopy", [this] { engine().destroy(object()); });
}

void Dont_Destroy_OnLoad::start() {
  const int n = CheckForMultiple(object().name());
  if (n == 1) {
    isTheFirst = true;
    engine().dontDestroyOnLoad(object());
  } else if (!isTheFirst) {
    invoke("RemoveCopy", 0);
  } else {
    engine().dontDestroyOnLoad(object());
  }
}

// The caller's own object counts too, so 1 means no other active object has the name. goList is
// not emptied first: a second call would count on from the first.
int Dont_Destroy_OnLoad::CheckForMultiple(const std::string& nameToAdd) {
  for (engine::Object* o : engine().allActiveObjects())
    if (o->name() == nameToAdd) goList.push_back(o);
  return static_cast<int>(goList.size());
}

void MenuObject::onEnable() {
  // selectionSystem is null until the kit's awake has run; until then nothing is selected here.
  auto* kit = engine().findObjectOfExactType<MenuPanels>();
  if (kit && kit->selectionSystem) SetFirstSelected();
}

void MenuObject::SetFirstSelected() {
  auto* kit = engine().findObjectOfExactType<MenuPanels>();
  if (kit && kit->selectionSystem) kit->selectionSystem->setSelected(firstSelectedObject);
}

void QuitApplication::Quit() { askToQuit(engine()); }

}  // namespace sandtomb
