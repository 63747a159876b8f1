/*
 * Places the main camera at a board's starting view and switches it between a top and a tilted
 * view. A press only sets a flag; the next update() finds the present view by the camera's height
 * and moves to its partner.
 */
#include "game/level/camera_controls.h"

#include <array>

#include "engine/components.h"
#include "engine/ui.h"
#include "game/maze/level_assembly.h"

namespace sandtomb {

namespace {
// Each view is told by its height: a press goes to the other view of its pair.
constexpr CameraSwitch toOther(const CameraView& from, const CameraView& to) { return {from.position.y, to}; }
constexpr std::array kSmallBoardSwitches{
    toOther(kTopView8, kTiltedView8),
    toOther(kTiltedView8, kTopView8),
};
// Presses stay within a pair: from the starting A view they never lead to a B view.
constexpr std::array kLargeBoardSwitches{
    toOther(kTopViewA, kTiltedViewA),
    toOther(kTiltedViewA, kTopViewA),
    toOther(kTopViewB, kTiltedViewB),
    toOther(kTiltedViewB, kTopViewB),
};
}  // namespace

const CameraViewTable ButtonCamera::kViews{kTopView8, kSmallBoardSwitches};
const CameraViewTable ButtonCamera8x8::kViews{kTopViewA, kLargeBoardSwitches};

// Pitch and pullBack must change together, as one is worked out from the other.
void CameraViewControl::placeMainCamera(engine::Engine& e, const CameraView& view) {
  engine::Camera* cam = engine::mainCamera(e);
  if (!cam) return;
  cam->object().setPosition(view.position);
  cam->object().setEulerAngles({view.pitch, 180, 0});
  cam->pullBack = pullBackAtPitch(view.pitch);
}

// Where the control itself sits is the level layout's business.
void CameraViewControl::start() { placeMainCamera(engine(), table_.startView); }

void CameraViewControl::onPress() { Pressed = true; }

void CameraViewControl::update() {
  if (!Pressed) return;
  engine::Camera* cam = engine::mainCamera(engine());
  if (!cam) return;
  const float height = cam->object().position().y;
  for (const CameraSwitch& s : table_.switches) {
    // Exact equality works because placeMainCamera() sets the very heights listed here. Views in
    // one table therefore need different heights; at an unlisted height the press stays pending.
    if (height == s.height) {
      placeMainCamera(engine(), s.next);
      Pressed = false;
      return;
    }
  }
}

}  // namespace sandtomb
