/*
 * Copies colours and a font from flexibleUIData onto the button, image, slider or text of the same
 * object. Each awake looks up its component and then calls OnSkinUI, which does nothing while
 * either the component or the data is null. Small helpers set the frame rate and open a link.
 */
#include "game/menu/flexible_ui.h"

namespace sandtomb {

void FlexibleUI::update() {
  // Reapplying on each update lets edits to the skin show at once in the editor.
  if (engine().app().isEditor()) OnSkinUI();
}

void FlexibleUIButton::awake() {
  button = object().getComponent<engine::Button>();
  OnSkinUI();
}

void FlexibleUIButton::OnSkinUI() {
  if (button && flexibleUIData) button->colors = flexibleUIData->buttonColorBlock;
}

void FlexibleUIImage::awake() {
  image = object().getComponent<engine::Image>();
  OnSkinUI();
}

void FlexibleUIImage::OnSkinUI() {
  if (image && flexibleUIData) image->color = flexibleUIData->imageColor;
}

void FlexibleUISlider::awake() {
  slider = object().getComponent<engine::Slider>();
  OnSkinUI();
}

void FlexibleUISlider::OnSkinUI() {
  if (slider && flexibleUIData) slider->colors = flexibleUIData->sliderColorBlock;
}

void FlexibleUIText::awake() {
  text = object().getComponent<engine::Text>();
  OnSkinUI();
}

void FlexibleUIText::OnSkinUI() {
  if (!text || !flexibleUIData) return;
  text->color = flexibleUIData->textColor;
  if (useMainFont) text->font = flexibleUIData->font;
}

void FpsManager::awake() { engine().app().setTargetFrameRate(kTargetFrameRate); }

void OpenHttpURL_Script::OpenHttpURL(const std::string& url) { engine().app().openUrl(url); }

}  // namespace sandtomb
