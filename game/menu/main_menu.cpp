#include "menu/main_menu.h"

namespace sandtomb {

void buildMainMenu(engine::Engine&) {}  // placeholder until the start menu lands

}  // namespace sandtomb
