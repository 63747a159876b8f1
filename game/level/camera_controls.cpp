/*
 * Moves the main camera between paired views when the on-screen control is pressed. start() places
 * the table's first view; onPress() only raises Pressed, and update() finds the row whose height
 * equals the camera's and places that row's next view.
 */
#include "level/camera_controls.h"

#include <array>

#include "engine/components.h"
#include "engine/ui.h"

namespace sandtomb {

namespace {
constexpr std::array kSmallBoardSwitches{
    CameraSwitch{60, {{40, 50, 70}, 65}},
    CameraSwitch{50, {{40, 60, 40}, 90}},
};
// Rows form closed pairs: 80 leads to 65 and 65 back to 80, likewise 90 and 85. A new view needs a
// row for its own height, or the control has no way on from it.
constexpr std::array kLargeBoardSwitches{
    CameraSwitch{80, {{50, 65, 90}, 65}},
    CameraSwitch{65, {{50, 80, 50}, 90}},
    CameraSwitch{90, {{60, 85, 100}, 70}},
    CameraSwitch{85, {{60, 90, 60}, 90}},
};
}  // namespace

const CameraViewTable ButtonCamera::kViews{{{40, 60, 40}, 90}, kSmallBoardSwitches};
const CameraViewTable ButtonCamera8x8::kViews{{{50, 80, 50}, 90}, kLargeBoardSwitches};

void CameraViewControl::placeMainCamera(engine::Engine& e, const CameraView& view) {
  engine::Camera* cam = engine::mainCamera(e);
  if (!cam) return;
  cam->object().setPosition(view.position);
  cam->object().setEulerAngles({view.pitch, 180, 0});
}

void CameraViewControl::start() {
  placeMainCamera(engine(), table_.startView);
  if (auto* rect = object().getComponent<engine::RectTransform>()) {
    rect->sizeDelta = {200, 100};
    rect->anchoredPosition = {790, 130};
  }
}

void CameraViewControl::onPress() { Pressed = true; }

void CameraViewControl::update() {
  if (!Pressed) return;
  engine::Camera* cam = engine::mainCamera(engine());
  if (!cam) return;
  const float height = cam->object().position().y;
  for (const CameraSwitch& s : table_.switches) {
    if (height == s.height) {
      placeMainCamera(engine(), s.next);
      // Dropped only on a match, so at an unlisted height the press stays pending.
      Pressed = false;
      return;
    }
  }
}

}  // namespace sandtomb
