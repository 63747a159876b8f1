// The on-screen control that switches the board between a top view and a
// tilted view. The current view is told by the main camera's height alone;
// the two classes differ only in their table of views.
#pragma once

#include <span>

#include "engine/engine.h"

namespace sandtomb {

struct CameraView {
  engine::Vec3 position;
  float pitch = 90;  // yaw is always 180, roll 0
};

// At exactly `height`, a press moves the camera to `next`.
struct CameraSwitch {
  float height;
  CameraView next;
};

struct CameraViewTable {
  CameraView startView;
  std::span<const CameraSwitch> switches;
};

class CameraViewControl : public engine::Component {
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
