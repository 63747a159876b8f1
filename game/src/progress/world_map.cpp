#include "game/progress/world_map.h"

#include <algorithm>
#include <tuple>

#include "game/input/input_router.h"
#include "game/menu/flexible_ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/persistence.h"
#include "game/menu/start_options.h"
#include "game/menu/volume_settings.h"
#include "game/menu/watch_request.h"
#include "game/progress/progress_keys.h"
#include "game/progress/records.h"
#include "game/progress/stored_settings_converter.h"
#include "game/progress/world_map_components.h"
#include "game/ui/palette.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {

// An icon shows nothing until its level is won.
constexpr engine::Color kUnlitIcon{1, 1, 1, 0};
constexpr engine::Color kBackdrop = palette::kNight;

// The pyramid drawn behind the tiles: its courses run from under the base
// row's marks to just over the top tile, as wide there as the rows are.
constexpr float kStepsBase = -192, kStepsTop = 96, kStepsWidth = 412;

// A pyramid of 16 buttons is climbed from its base: rows of 7, 5, 3 and 1.
constexpr int kRowLengths[4] = {7, 5, 3, 1};
constexpr float kButtonSize = 44, kButtonPitch = 50, kRowPitch = 72;

// Pyramid regions: two rows of five across the 1920 by 1080 canvas.
engine::Vec2 pyramidCentre(int pyramid) {
  const int i = (pyramid - 1) % 5, row = (pyramid - 1) / 5;
  return {192.0f + 384.0f * static_cast<float>(i), row == 0 ? 700.0f : 300.0f};
}

// The room one pyramid takes: its tiles, their icons and its title.
constexpr engine::Vec2 kPyramidContent{352, 368};
// How far the middle of that room sits above the group's centre.
constexpr float kPyramidMiddleY = -6;
// Where the title stands above a pyramid's centre.
constexpr float kPyramidTitleY = 152;
// The start control's width, the offer to watch a win's, and the pitch of
// two rows of controls (90 high).
constexpr float kStartWidth = 320, kWatchWidth = 360, kRowPitchOfControls = 110;

engine::Object& buildPyramid(engine::Engine& e, engine::Object& canvas, int pyramid, PyramidButton*& firstButton) {
  engine::Object& group =
      ui::makeElement(e, "Pyramid " + std::to_string(pyramid), canvas, {0, 0}, pyramidCentre(pyramid), {384, 360});
  auto& steps = ui::makeElement(e, "Steps", group, {0.5f, 0.5f}, {0, (kStepsBase + kStepsTop) / 2},
                                {kStepsWidth, kStepsTop - kStepsBase})
                    .addComponent<engine::Image>();
  steps.sprite = "steps";
  steps.raycastTarget = false;
  auto& title = ui::makeLabel(e, "PyramidTitle", group, {0.5f, 0.5f}, {0, kPyramidTitleY}, {300, 50}, "", 32);
  title.color = palette::kBone;
  title.smallestFontSize = 24;
  auto& wins = title.object().addComponent<PyramidWins>();
  wins.pyramid = pyramid;
  // Between the title and the apex: the par wins, by the star their tiles wear.
  engine::Object& parRow = ui::makeElement(e, "Par Wins", group, {0.5f, 0.5f}, {0, 110}, {200, 30});
  auto& star = ui::makeElement(e, "Par Star", parRow, {0.5f, 0.5f}, {-58, 0}, {26, 26}).addComponent<engine::Image>();
  star.sprite = "mark_par";
  star.raycastTarget = false;
  wins.parLabel = &ui::makeLabel(e, "Par Count", parRow, {0.5f, 0.5f}, {34, 0}, {150, 30}, "", 28);
  wins.parLabel->align = engine::Text::Align::Left;
  wins.parLabel->color = palette::kBone;
  wins.parLabel->smallestFontSize = 22;

  int place = 1;
  for (int row = 0; row < 4; ++row) {
    const int n = kRowLengths[row];
    for (int k = 0; k < n; ++k, ++place) {
      const float x = (static_cast<float>(k) - static_cast<float>(n - 1) / 2) * kButtonPitch;
      const float y = -150 + kRowPitch * static_cast<float>(row);
      const int buildIndex = buildIndexOf(pyramid, place);
      const std::string suffix = std::to_string(pyramid) + "-" + std::to_string(place);

      // Locked until the saved progress unlocks it.
      auto& button = ui::makeButton(e, levelName(pyramid, place), group,
                                    {.position = {x, y}, .size = {kButtonSize, kButtonSize}}, std::to_string(place));
      button.interactable = false;
      auto& level = button.object().addComponent<PyramidButton>();
      level.Scene = buildIndex;
      button.object().addComponent<LevelTileLook>().Scene = buildIndex;
      // The records' marks sit on the tile's top edge, each in its own place;
      // LevelRecordMarks shows them.
      for (auto [name, dx, sprite] : {std::tuple{"Par Mark", -10.0f, "mark_par"}, {"No Hint Mark", 10.0f, "mark_no_hint"}}) {
        engine::Object& mark = ui::makeElement(e, name, button.object(), {0.5f, 1}, {dx, 0}, {19, 19});
        auto& image = mark.addComponent<engine::Image>();
        image.sprite = sprite;
        image.raycastTarget = false;
        mark.setActive(false);
      }
      button.object().addComponent<LevelRecordMarks>().Scene = buildIndex;
      if (pyramid == 1 && place == 1) firstButton = &level;

      auto icon = [&](const std::string& name, float dx, const char* sprite) -> engine::Object& {
        engine::Object& obj = ui::makeElement(e, name, group, {0.5f, 0.5f}, {x + dx, y - 31}, {16, 16});
        auto& image = obj.addComponent<engine::Image>();
        image.color = kUnlitIcon;
        image.sprite = sprite;
        image.raycastTarget = false;
        return obj;
      };
      icon("Completed " + suffix, -11, "icon_completed").addComponent<UI_icon_completed>().unlocked_lvl_req = buildIndex;
      icon("Treasure " + suffix, 11, "icon_treasure").addComponent<UI_treasures_manager>().unlocked_lvl_req = buildIndex;
    }
  }
  return group;
}

// The world map's parts the layout moves, found by name among the canvas's
// children (inactive ones too).
engine::Object* part(engine::Object& canvas, const std::string& name) { return canvas.findChild(name); }

void placeAt(engine::Object* o, engine::Vec2 centre, float scale) {
  if (!o) return;
  auto* rt = o->getComponent<engine::RectTransform>();
  rt->setAnchor({0, 0});
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = centre;
  o->setLocalScale({scale, scale, 1});
}

}  // namespace

void WorldMapLayout::start() {
  const auto* chosen = engine().findObjectOfExactType<StartOptions>();
  if (chosen)
    if (auto p = pyramidOf(chosen->sceneToStart)) shown = *p;
  place();
}

void WorldMapLayout::update() {
  if (!(placedFor_ == engine().ui().screen()) || placedShown_ != shown) place();
}

void WorldMapLayout::turn(int by) {
  shown = ((shown - 1 + by) % kPyramidCount + kPyramidCount) % kPyramidCount + 1;
  place();
}

void WorldMapLayout::place() {
  engine::Object& canvas = object();
  const engine::Screen& sc = engine().ui().screen();
  placedFor_ = sc;
  placedShown_ = shown;
  const engine::Rect win = sc.canvasRect();
  const float W = win.w, H = win.h, target = sc.minTarget();
  engine::Object* title = part(canvas, "Title");
  engine::Object* label = part(canvas, "SelectedLevel");
  engine::Object* startControl = part(canvas, "Start Level");
  engine::Object* back = part(canvas, "Back");
  engine::Object* credits = part(canvas, "Credits");
  engine::Object* watch = part(canvas, "Watch Last Win");
  engine::Object* previous = part(canvas, "Previous Pyramid");
  engine::Object* next = part(canvas, "Next Pyramid");
  auto pyramid = [&](int p) { return part(canvas, "Pyramid " + std::to_string(p)); };
  auto labelBox = [&](float width, float height) {
    if (label) label->getComponent<engine::RectTransform>()->sizeDelta = {width, height};
  };

  // All ten, as on a wide screen, when their tiles are large enough.
  constexpr float kOverviewShare = 0.6f;
  paged_ = kButtonSize * sc.scale() < kOverviewShare * sc.minTargetPixels;
  if (!paged_) {
    const engine::Vec2 box{(W - engine::kCanvasWidth) / 2, (H - engine::kCanvasHeight) / 2};
    for (int p = 1; p <= kPyramidCount; ++p) {
      engine::Object* g = pyramid(p);
      g->setActive(true);
      const engine::Vec2 c = pyramidCentre(p);
      placeAt(g, {box.x + c.x, box.y + c.y}, 1);
    }
    placeAt(title, {W / 2, H - 60}, 1);
    placeAt(label, {W / 2, H - 125}, 1);
    labelBox(1100, 50);
    placeAt(startControl, {W / 2, 70}, 1);
    placeAt(watch, {W / 2 + (kStartWidth + kWatchWidth) / 2 + 30, 70}, 1);
    placeAt(back, {150, 70}, 1);
    placeAt(credits, {W - 150, 70}, 1);
    previous->setActive(false);
    next->setActive(false);
    return;
  }

  for (int p = 1; p <= kPyramidCount; ++p) pyramid(p)->setActive(p == shown);
  previous->setActive(true);
  next->setActive(true);
  engine::Object* group = pyramid(shown);
  // The other controls are drawn at least a touch target high (they are 90 high).
  float u = std::clamp(target / 90, 1.0f, W / 900);
  const float arrow = std::max(target, 110.0f) / 110;  // the turning controls are 110 square
  const float cap = 3 * target / kButtonSize;          // tiles no larger than three targets
  constexpr float kMargin = 12;

  // Wide: the pyramid fills the height, the rest stands beside it.
  const float tallScale = (H - 2 * kMargin) / kPyramidContent.y;
  const float side = (W - kPyramidContent.x * std::min(tallScale, cap)) / 2;
  if (W > H && side >= 360 * u) {
    const float s = std::min(tallScale, cap);
    placeAt(group, {W / 2, H / 2 - kPyramidMiddleY * s}, s);
    const float left = side / 2, right = W - side / 2;
    placeAt(title, {left, H - 60 * u}, u);
    placeAt(label, {left, H - 190 * u}, u);
    labelBox(side / u - 40, 150);
    placeAt(back, {left, 70 * u}, u);
    placeAt(previous, {right - 70 * arrow, H - 80 * u}, arrow);
    placeAt(next, {right + 70 * arrow, H - 80 * u}, arrow);
    placeAt(startControl, {right, H / 2}, u);
    placeAt(watch, {right, H / 2 - kRowPitchOfControls * u}, u);
    placeAt(credits, {right, 70 * u}, u);
    return;
  }

  // Tall: the title and the choice above, the start and the way back below;
  // where the three do not fit in a row a touch target high, the start stands
  // over the other two.
  const bool stacked = target / 90 > W / 900;
  if (stacked) u = std::clamp(target / 90, 1.0f, W / 540);
  float low = (stacked ? 240 : 130) * u + kMargin;
  const float high = H - 160 * u - kMargin;
  auto pyramidScale = [&] { return std::min({(W - 2 * kMargin) / kPyramidContent.x, (high - low) / kPyramidContent.y, cap}); };
  float s = pyramidScale();
  // The offer to watch a win stands beside the pyramid where the window
  // leaves room, else in a row of its own over the start.
  const float besideX = W - (W - kPyramidContent.x * s) / 4;
  const bool beside = (W - kPyramidContent.x * s) / 2 >= kWatchWidth * u + 2 * kMargin;
  const float startY = (stacked ? 180 : 70) * u;
  if (!beside) {
    low += kRowPitchOfControls * u;
    s = pyramidScale();
  }
  const float y = (low + high) / 2 - kPyramidMiddleY * s;
  placeAt(watch, beside ? engine::Vec2{besideX, y} : engine::Vec2{W / 2, startY + kRowPitchOfControls * u}, u);
  placeAt(group, {W / 2, y}, s);
  placeAt(title, {W / 2, H - 60 * u}, u);
  placeAt(label, {W / 2, H - 125 * u}, u);
  labelBox(std::min(1100.0f, W / u - 40), 50);
  placeAt(startControl, {W / 2, startY}, u);
  placeAt(back, {150 * u, 70 * u}, u);
  placeAt(credits, {W - 150 * u, 70 * u}, u);
  // Beside the pyramid's own title, clear of its tiles.
  const float arrowY = std::min(y + kPyramidTitleY * s, high - 55 * arrow);
  placeAt(previous, {kMargin + 55 * arrow, arrowY}, arrow);
  placeAt(next, {W - kMargin - 55 * arrow, arrowY}, arrow);
}

void SelectedLevelLabel::update() {
  auto* label = object().getComponent<engine::Text>();
  auto* options = engine().findObjectOfExactType<StartOptions>();
  if (!label) return;
  // A locked level the focus rests on says what opens it.
  if (engine::Object* focus = engine().ui().selected(); focus && focus->live())
    if (auto* level = focus->getComponent<PyramidButton>())
      if (auto* button = focus->getComponent<engine::Button>(); button && !button->interactable) {
        if (auto p = pyramidOf(level->Scene)) {
          const int place = placeInPyramid(level->Scene, *p);
          label->text = levelName(*p, place) + " is locked: win " + levelName(*p, place - 1) + " to open it";
          return;
        }
      }
  const int b = options ? options->sceneToStart : 0;
  if (auto p = pyramidOf(b)) {
    const int place = placeInPyramid(b, *p);
    label->text = "Selected: " + levelName(*p, place);
    if (const std::string title = titles ? titles(b) : std::string(); !title.empty())
      label->text += " \u2013 " + title;
    if (const std::optional<int> best = progress::levelRecord(engine().settings(), *p, place).bestTurns)
      label->text += ", best " + std::to_string(*best) + (*best == 1 ? " turn" : " turns");
  } else {
    label->text = "Choose a level";
  }
}

void LastWinOffer::update() {
  const auto* options = engine().findObjectOfExactType<StartOptions>();
  const int chosen = options ? options->sceneToStart : 0;
  const std::uint64_t store = engine().settings().revision();
  if (chosen != chosenAt_ || store != storeAt_) {
    chosenAt_ = chosen;
    storeAt_ = store;
    moves_ = lastWins && isLevelScene(chosen) ? lastWins(chosen) : std::string();
  }
  if (button && button->activeSelf() == moves_.empty()) button->setActive(!moves_.empty());
}

void buildWorldMap(engine::Engine& e, LevelTitleSource titles, LastWinSource lastWins) {
  // It fills the window: its layout keeps the tiles large enough to touch.
  engine::Object& canvas = ui::makeCanvas(e, "WorldMapCanvas", 0, ui::CanvasArea::Window);
  auto& sky = *ui::makePanel(e, "Backdrop", canvas, kBackdrop).getComponent<engine::Image>();
  sky.raycastTarget = false;
  sky.sprite = "dusk";
  ui::inDisplayFace(ui::makeLabel(e, "Title", canvas, {0.5f, 1}, {0, -60}, {800, 80}, "World map", 56)).color = palette::kBone;

  PyramidButton* first = nullptr;
  for (int p = 1; p <= kPyramidCount; ++p) buildPyramid(e, canvas, p, first);

  // The map opens on the level to play next, chosen: Start starts it.
  auto* options = e.findObjectOfExactType<StartOptions>();
  const int chosen = options ? options->sceneToStart : 0;
  const int next = nextLevelToPlay(e, chosen);
  if (options && !isLevelScene(chosen)) options->sceneToStart = next;
  const int focused = options ? options->sceneToStart : next;
  canvas.addComponent<MenuObject>().firstSelectedObject =
      e.find(levelSceneName(focused)) ? e.find(levelSceneName(focused)) : (first ? &first->object() : nullptr);

  engine::Object& control = e.createObject("WorldMapControl");
  auto& mapControl = control.addComponent<MainManuControlScript>();
  mapControl.pyramidBtn1 = first;

  // Starting goes through the start menu controller, which survives from the
  // main menu and fades into the selected level.
  ui::makeButton(e, "Start Level", canvas, {.anchor = {0.5f, 0}, .position = {0, 70}, .size = {320, 90}}, "Start",
                 [&e] {
                   if (auto* options = e.findObjectOfExactType<StartOptions>()) options->StartButtonClicked();
                 });
  // Offered while the level chosen has a win to watch; the game host plays it.
  auto& watchWin = ui::makeButton(e, "Watch Last Win", canvas, {.anchor = {0.5f, 0}, .size = {kWatchWidth, 90}},
                                  "Watch your last win");
  if (engine::Object* text = watchWin.object().findChild("Text")) {
    text->getComponent<engine::Text>()->fontSize = 30;
    text->getComponent<engine::Text>()->smallestFontSize = 20;
  }
  watchWin.object().setActive(false);
  auto& offer = canvas.addComponent<LastWinOffer>();
  offer.lastWins = std::move(lastWins);
  offer.button = &watchWin.object();
  watchWin.addListener([&e, &offer] {
    auto* request = e.findObjectOfExactType<WatchRequest>();
    const auto* options = e.findObjectOfExactType<StartOptions>();
    if (request && options && !offer.moves().empty())
      request->asked = WatchRequest::Watch{WatchRequest::Kind::LastWin, options->sceneToStart, offer.moves(), false};
  });
  // A long title is drawn smaller, or cut short, to stay in the label's box.
  auto& selected = ui::makeLabel(e, "SelectedLevel", canvas, {0.5f, 1}, {0, -125}, {1100, 50}, "", 30);
  selected.color = palette::kBone;
  selected.smallestFontSize = 20;
  selected.object().addComponent<SelectedLevelLabel>().titles = std::move(titles);
  ui::makeButton(e, "Back", canvas, {.anchor = {0, 0}, .position = {150, 70}, .size = {220, 90}}, "Back",
                 [&e] { e.loadScene("MainMenu"); })
      .object()
      .addComponent<BackControl>();
  ui::makeButton(e, "Credits", canvas, {.anchor = {1, 0}, .position = {-150, 70}, .size = {220, 90}}, "Settings",
                 [&mapControl] { mapControl.levelToLoad(2); });
  canvas.addComponent<WorldMapProgress>().chosenAtOpen = chosen;
  auto& layout = canvas.addComponent<WorldMapLayout>();
  for (const auto& [name, glyph, by] : {std::tuple{"Previous Pyramid", "\u2190", -1}, std::tuple{"Next Pyramid", "\u2192", 1}}) {
    const int step = by;  // clang 14 captures no structured binding
    auto& turn = ui::makeButton(e, name, canvas, {.anchor = {0, 0}, .size = {110, 110}}, glyph,
                                [&layout, step] { layout.turn(step); });
    if (engine::Object* text = turn.object().findChild("Text")) text->getComponent<engine::Text>()->fontSize = 64;
  }
}

void buildSettingsScene(engine::Engine& e, const std::string& website) {
  engine::Object& window = ui::makeCanvas(e, "SettingsCanvas", 0, ui::CanvasArea::Window);
  ui::makePanel(e, "Backdrop", window, kBackdrop).getComponent<engine::Image>()->sprite = "dusk";
  window.findChild("Backdrop")->getComponent<engine::Image>()->raycastTarget = false;
  engine::Object& canvas = ui::makeFittedContent(e, window, {1100, 1080});
  ui::inDisplayFace(ui::makeLabel(e, "Title", canvas, {0.5f, 1}, {0, -80}, {900, 80}, "Settings and credits", 56))
      .color = palette::kBone;
  ui::makeLabel(e, "Credits", canvas, {0.5f, 0.5f}, {0, 150}, {1000, 300}, creditsText(), 34).color = palette::kBone;
  // The volumes and motion, in the start menu's settings window over this scene.
  ui::makeButton(e, "Sound And Motion", canvas, {.position = {0, -110}, .size = {520, 120}}, "Sound and motion",
                 [&e] { openSettingsWindow(e); });

  engine::Object& converterObj = e.createObject("StoredSettingsConverter");
  auto& converter = converterObj.addComponent<StoredSettingsConverter_Script>();

  // Offered once most of pyramid 2 is won (the converter hides it before),
  // where the game has a website to rate it on.
  if (!website.empty()) {
    auto& link = converterObj.addComponent<OpenHttpURL_Script>();
    ui::makeButton(e, "ButtonRate", canvas, {.position = {0, -240}, .size = {420, 100}}, "Rate Sandtomb",
                   [&link, website] { link.OpenHttpURL(website); });
  }
  // The way back keeps to the window's corner, whatever the shape, and grows
  // there to a touch target (the fitted content is as wide as its text).
  engine::Object& corner = ui::makeElement(e, "BackCorner", window, {0, 0}, {40, 25}, {220, 90});
  corner.getComponent<engine::RectTransform>()->pivot = {0, 0};
  ui::fitToWindow(corner, {0, 0});
  ui::makeButton(e, "Back", corner, {.size = {220, 90}}, "Back", [&converter] { converter.levelToLoad(1); })
      .object()
      .addComponent<BackControl>();
}

void buildEndingScene(engine::Engine& e) {
  engine::Object& window = ui::makeCanvas(e, "EndingCanvas", 0, ui::CanvasArea::Window);
  auto& sky = *ui::makePanel(e, "Backdrop", window, kBackdrop).getComponent<engine::Image>();
  sky.raycastTarget = false;
  sky.sprite = "dusk";
  engine::Object& canvas = ui::makeFittedContent(e, window, {1400, 1080});
  auto& pyramid = ui::makeElement(e, "Pyramid", canvas, {0.5f, 0.5f}, {0, 250}, {260, 220}).addComponent<engine::Image>();
  pyramid.sprite = "pyramid";
  pyramid.color = {0.90f, 0.66f, 0.30f, 1};
  pyramid.raycastTarget = false;
  ui::inDisplayFace(ui::makeLabel(e, "Title", canvas, {0.5f, 0.5f}, {0, 60}, {1400, 110}, "The last tomb lies open", 72))
      .color = palette::kGold;
  ui::makeLabel(e, "Closing", canvas, {0.5f, 0.5f}, {0, -70}, {1300, 140},
                "You have found the way out of all ten pyramids and their 160 mazes. The sands are yours.", 38)
      .color = palette::kBone;
  engine::Button& onward = ui::makeButton(e, "Ending World Map", canvas, {.position = {0, -250}, .size = {420, 100}},
                                          "World map", [&e] { e.loadScene("WorldMap"); });
  onward.object().addComponent<BackControl>();
  window.addComponent<MenuObject>().firstSelectedObject = &onward.object();
}

}  // namespace sandtomb
