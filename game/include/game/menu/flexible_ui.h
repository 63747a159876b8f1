// One shared look for the controls: a skin asset and small components that
// copy it onto their control; plus the frame-rate request and link opening.
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"

namespace sandtomb {

inline constexpr engine::ColorBlock kBlankColorBlock{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                                     {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f, 0.0f};

// The skin asset, shared by reference; a new one holds zeros and no font.
struct FlexibleUIData {
  engine::ColorBlock buttonColorBlock = kBlankColorBlock;
  engine::Color imageColor{0, 0, 0, 0};
  engine::ColorBlock sliderColorBlock = kBlankColorBlock;
  std::string font;  // empty: no font
  engine::Color textColor{0, 0, 0, 0};
};

class FlexibleUI : public engine::Component {
 public:
  std::shared_ptr<FlexibleUIData> flexibleUIData;

  void Initialize() { OnSkinUI(); }
  // Inside the scene editor the skin follows the asset live; in the built
  // game a control is skinned when it is created and by Initialize.
  void update() override;

 protected:
  virtual void OnSkinUI() {}
};

class FlexibleUIButton : public FlexibleUI {
 public:
  void awake() override;

 protected:
  void OnSkinUI() override;

 private:
  engine::Button* button = nullptr;
};

class FlexibleUIImage : public FlexibleUI {
 public:
  void awake() override;

 protected:
  void OnSkinUI() override;

 private:
  engine::Image* image = nullptr;
};

class FlexibleUISlider : public FlexibleUI {
 public:
  void awake() override;

 protected:
  void OnSkinUI() override;

 private:
  engine::Slider* slider = nullptr;
};

class FlexibleUIText : public FlexibleUI {
 public:
  bool useMainFont = true;
  void awake() override;

 protected:
  void OnSkinUI() override;

 private:
  engine::Text* text = nullptr;
};

class FpsManager : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  void awake() override;
};

class OpenHttpURL_Script : public engine::Component {
 public:
  // The link goes to the platform unchanged.
  void OpenHttpURL(const std::string& url);
};

}  // namespace sandtomb
