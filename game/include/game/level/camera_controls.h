// The on-screen control that switches the board between a top view and a
// tilted view. The current view is told by the main camera's height alone;
// the two classes differ only in their table of views.
#pragma once

#include <span>

#include "engine/engine.h"
#include "game/maze/replayed_control.h"

namespace sandtomb {

struct CameraView {
  engine::Vec3 position;
  float pitch = 90;  // yaw is always 180, roll 0
};

// The board views. Each top view is centred over its board; the level's
// camera templates stand in them too.
inline constexpr CameraView kTopView8{{40, 60, 40}, 90};
inline constexpr CameraView kTiltedView8{{40, 50, 70}, 65};
inline constexpr CameraView kTopViewA{{50, 80, 50}, 90};  // boards of 10
inline constexpr CameraView kTiltedViewA{{50, 65, 90}, 65};
inline constexpr CameraView kTopViewB{{60, 90, 60}, 90};  // boards of 12
inline constexpr CameraView kTiltedViewB{{60, 85, 100}, 70};

// At exactly `height`, a press moves the camera to `next`.
struct CameraSwitch {
  float height;
  CameraView next;
};

struct CameraViewTable {
  CameraView startView;
  std::span<const CameraSwitch> switches;
};

class CameraViewControl : public engine::Component, public ReplayedControl {
 public:
  bool Pressed = false;

  void start() override;
  void update() override;
  void onPress() override;

  // The view the main camera stands in, put there by this control.
  static void placeMainCamera(engine::Engine& e, const CameraView& view);

 protected:
  explicit CameraViewControl(const CameraViewTable& table) : table_(table) {}

 private:
  const CameraViewTable& table_;
};

// Boards of 8: one pair of views around height 60.
class ButtonCamera : public CameraViewControl {
 public:
  static const CameraViewTable kViews;
  ButtonCamera() : CameraViewControl(kViews) {}
};

// Boards of 10 (pair A, around height 80) and 12 (pair B, around 90).
class ButtonCamera8x8 : public CameraViewControl {
 public:
  static const CameraViewTable kViews;
  ButtonCamera8x8() : CameraViewControl(kViews) {}
};

}  // namespace sandtomb
