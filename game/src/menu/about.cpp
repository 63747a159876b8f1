/*
 * Builds the About window and supplies its credits and the website address. The main menu offers
 * this window in place of its website link when it is given no address. The window is built once
 * and starts hidden; the menu's button shows it, and its own Close button ends it.
 */
#include "game/menu/about.h"

#include "game/input/input_router.h"
#include "game/menu/persistence.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

const std::string& websiteUrl() {
  static const std::string url = SANDTOMB_WEBSITE_URL;
  return url;
}

std::string creditsText() {
  // SANDTOMB_VERSION has to be a string literal, because it is joined to its neighbours at compile
  // time.
  return "Sandtomb " SANDTOMB_VERSION "\n\nDesign, code, art and sound by the Sandtomb developers.\n\n"
         "Free software under the MIT licence: use it, change it and share it.\n\n"
         "Text set in DejaVu Sans, under the DejaVu fonts' licence; titles in Roboto Slab, under the Apache "
         "License 2.0.";
}

AboutPage& buildAboutPage(engine::Engine& e, engine::Object* parent) {
  engine::Object& root = ui::makeCanvas(e, "About", ui::kTipsLayer, ui::CanvasArea::Window, parent);
  auto& page = root.addComponent<AboutPage>();
  // The backdrop takes every press aimed at the menu beneath.
  ui::makeDimmingBackdrop(e, "Backdrop", root);
  // As narrow as the start menu, so that an upright phone shows it as large.
  const engine::Vec2 size{720, 820};
  engine::Object& frame = ui::makeElement(e, "Frame", root, {0.5f, 0.5f}, {0, 0}, size);
  ui::makeWindowFrame(frame);
  // The extra 40 leaves a margin of 20 on each side of the centred frame.
  ui::fitToWindow(frame, {size.x + 40, size.y + 40});
  ui::inDisplayFace(ui::makeLabel(e, "Title", frame, {0.5f, 1}, {0, -70}, {size.x - 100, 90}, "About Sandtomb", 60));
  ui::makeLabel(e, "Credits", frame, {0.5f, 0.5f}, {0, 30}, {size.x - 80, 500}, creditsText(), 34);
  // The handler can hold page by reference because the button lives beneath root, the object that
  // carries page.
  engine::Button& close =
      ui::makeButton(e, "Close About", frame, {.anchor = {0.5f, 0}, .position = {0, 80}, .size = {340, 96}}, "Close", [&page] { page.Close(); });
  close.object().addComponent<BackControl>();
  root.addComponent<MenuObject>().firstSelectedObject = &close.object();
  root.setActive(false);
  return page;
}

}  // namespace sandtomb
