// The game's own page: who made it, its licence and version. The start
// menu's "Website" control opens the website the build names
// (SANDTOMB_WEBSITE_URL, a CMake setting), or, with none, this page as a
// panel over the menu; the settings scene shows the same credits.
#pragma once

#include <string>

#include "engine/engine.h"

namespace sandtomb {

// The website the build was configured with, or empty.
const std::string& websiteUrl();

// The credits and the licence, as the page and the settings scene show them.
std::string creditsText();

// On the page's root.
class AboutPage : public engine::Component {
 public:
  void Show() { object().setActive(true); }
  void Close() { object().setActive(false); }
};

// Builds the page, hidden, on a canvas of its own (a child of `parent`).
AboutPage& buildAboutPage(engine::Engine& e, engine::Object* parent);

}  // namespace sandtomb
