/*
 * Builds a playable game out of engine objects: a menu scene, and a board scene made from a level
 * drawn in text. A level is parsed into a LevelDesc, the scene builder turns that into tiles,
 * walls, figures and controls, and the play component runs the turns on its own copy of it.
 * Buttons only leave a request there; its update starts one coroutine a turn, which moves the
 * explorer, then the mummies, and raises an animator trigger on a win or a loss. The clips must be
 * defined and the scenes registered before one is loaded.
 */
#include "playground.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/audio.h"
#include "engine/components.h"
#include "engine/ui.h"

namespace sandtomb::desktop {

namespace {
using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

// The top line of a drawing is row 0 and its leftmost cell has the highest column. The E stands in
// the third line of cells, second from the left, so it becomes column 6, row 2, and the X in the
// last line opens the Up side of column 4, row 7.
const char* kBuiltIn = R"(title: Sand Steps
+-+-+-+-+-+-+-+-+
|. . . . . . . .|
+ + + +-+ + + + +
|. . .|. . 1 . .|
+ + + + + + + + +
|. E . . . .|. .|
+-+ + + + + + + +
|. . . K . . . .|
+ + + + + +G+ + +
|. . T . . . . .|
+ + + + + + + + +
|. . . . .|3 . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + +-+ + + +
|. $ . . . . . .|
+-+-+-+X+-+-+-+-+
)";

// A cell is 10 units wide with its corner on a multiple of 10: column 2, row 3 has its centre at x
// 25, z 35. Cells off the board work too, which the placing of the exit relies on.
Vec3 cellCentre(GridPos p, float y) { return {p.col * 10.0f + 5, y, p.row * 10.0f + 5}; }

// Up adds to the row, which is +z in the world and towards the bottom of a level drawing. The
// result may lie off the board, so `open` tests the bounds after calling this.
GridPos stepOf(GridPos p, Dir d) {
  switch (d) {
    case Dir::Up: return {p.col, p.row + 1};
    case Dir::Down: return {p.col, p.row - 1};
    case Dir::Left: return {p.col - 1, p.row};
    case Dir::Right: return {p.col + 1, p.row};
  }
  // Reached only by a value outside the four directions.
  return p;
}

std::uint8_t bitOf(Dir d) {
  return d == Dir::Up ? kWallUp : d == Dir::Down ? kWallDown : d == Dir::Left ? kWallLeft : kWallRight;
}

// Degrees about the y axis, with 0 facing +z as the meshes do, so that a figure faces the way it
// steps.
float yawOf(Dir d) { return d == Dir::Up ? 0 : d == Dir::Right ? 90 : d == Dir::Down ? 180 : 270; }

Object& uiObject(engine::Engine& e, const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  Object& o = e.createObject(name, parent);
  auto& rt = o.addComponent<engine::RectTransform>();
  rt.setAnchor(anchor);
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

engine::ColorBlock sandButtonColors() {
  engine::ColorBlock cb;
  cb.normalColor = {1, 1, 1, 1};
  cb.highlightedColor = {1.0f, 0.93f, 0.80f, 1};
  cb.pressedColor = {0.80f, 0.68f, 0.52f, 1};
  cb.selectedColor = {1.0f, 0.97f, 0.90f, 1};
  cb.disabledColor = {0.6f, 0.55f, 0.5f, 0.5f};
  return cb;
}

Object& button(engine::Engine& e, const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size,
               const std::string& sprite, const std::string& label, Color color = {0.93f, 0.78f, 0.50f, 1}) {
  Object& o = uiObject(e, name, parent, anchor, pos, size);
  auto& img = o.addComponent<engine::Image>();
  img.sprite = sprite;
  img.color = color;
  o.addComponent<engine::Button>().colors = sandButtonColors();
  // An empty label makes no text child, which the buttons that show only a sprite rely on.
  if (!label.empty()) {
    Object& t = uiObject(e, name + "Text", &o, {0.5f, 0.5f}, {0, 0}, size);
    auto& tx = t.addComponent<engine::Text>();
    tx.text = label;
    tx.font = "DejaVuSans-Bold";
    tx.fontSize = 34;
    tx.color = {0.27f, 0.16f, 0.08f, 1};
  }
  return o;
}

Object& label(engine::Engine& e, const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size,
              const std::string& text, float fontSize, Color color, bool bold) {
  Object& o = uiObject(e, name, parent, anchor, pos, size);
  auto& t = o.addComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
  return o;
}

// The chase of this stand-in: the explorer steps a cell per press, then
// each mummy takes one or two greedy steps (across first, then along).
class PlaygroundPlay : public engine::Component {
 public:
  LevelDesc level;
  Object* player = nullptr;
  Object* idle = nullptr;
  Object* walking = nullptr;
  Object* presentation = nullptr;
  std::vector<Object*> mummies;
  // Runs parallel to `mummies` and `level.mummies`: one index means the same mummy in all three,
  // so they must be filled in one order. The chase decides by these cells, and the objects follow
  // them.
  std::vector<GridPos> mummyCells;
  GridPos explorer;
  // Either flag ends the play: requests are refused from then on, until the scene is built again.
  bool won = false, lost = false;
  engine::AudioSource* sfx = nullptr;

  void request(Dir d) {
    // Requests made during a turn are dropped, not queued. Several between two updates overwrite
    // each other, and the last one is played.
    if (!busy_ && !won && !lost) pending_ = static_cast<int>(d);
  }
  void requestWait() {
    // 4 is one past the last direction and means staying put; `turn` tells it apart with p < 4.
    if (!busy_ && !won && !lost) pending_ = 4;
  }

  void update() override {
    // Read before the busy test, so Escape works in the middle of a turn as well.
    if (engine().keyPressedThisFrame("Escape")) engine().loadScene(0);
    if (busy_) return;
    if (pending_ < 0) return;
    int p = pending_;
    // Cleared before the turn starts, so that one press gives one turn.
    pending_ = -1;
    startRoutine(turn(p));
  }

 private:
  bool open(GridPos from, Dir d) const {
    // The wall bit is tested only on the cell being left, so both cells of an edge must carry
    // their bit, as the parser sets them. The bounds test then stops a step across a border that
    // has no wall drawn.
    if (level.wallsAt(from) & bitOf(d)) return false;
    GridPos to = stepOf(from, d);
    return to.col >= 0 && to.row >= 0 && to.col < level.size && to.row < level.size;
  }
  bool isExitStep(GridPos from, Dir d) const { return from == level.exit.cell && d == level.exit.side; }

  engine::Routine walk(Object* o, Vec3 target, float perFrame) {
    while (!(o->position() == target)) {
      o->moveTowards(target, perFrame);
      co_await engine::nextFrame();
    }
  }

  // Plays one whole turn over many frames. `busy_` is set for all of it and each way out clears
  // it; a return that left it set would lock the controls until the scene is rebuilt. A blocked
  // direction leaves the explorer in place but still gives the mummies their turn, like a wait.
  engine::Routine turn(int p) {
    busy_ = true;
    if (p < 4) {
      Dir d = static_cast<Dir>(p);
      bool exits = isExitStep(explorer, d);
      // `exits` has to be asked as well, because the exit leads off the board, where `open` says
      // no.
      if (exits || open(explorer, d)) {
        player->setLocalEulerAngles({0, yawOf(d), 0});
        // The idle and walking figures are both children of the player. Scale 0 hides one while
        // the other shows, and the end of the walk swaps them back.
        idle->setLocalScale({0, 0, 0});
        walking->setLocalScale({1, 1, 1});
        if (sfx) sfx->playOneShot(engine().audio().find("expwalk60b"), 0.7f);
        GridPos to = stepOf(explorer, d);
        Vec3 target = cellCentre(to, 3);
        // At 1 unit a frame a cell takes 10 frames. The test is for exact equality, so the loop
        // depends on moveTowards landing on the target itself.
        while (!(player->position() == target)) {
          player->moveTowards(target, 1.0f);
          co_await engine::nextFrame();
        }
        // Updated before the mummies move, since they aim at this value and so chase the
        // explorer's new place.
        explorer = to;
        idle->setLocalScale({1, 1, 1});
        walking->setLocalScale({0, 0, 0});
        // Leaving ends the turn before the mummies move, so none can catch an explorer who got
        // out.
        if (exits) {
          won = true;
          if (sfx) sfx->playOneShot(engine().audio().find("isPlayerWin"), 0.7f);
          presentation->getComponent<engine::Animator>()->setTrigger("LevelPassed");
          busy_ = false;
          co_return;
        }
      }
    }
    for (std::size_t i = 0; i < mummies.size(); ++i) {
      // Kinds 1 and 2 take one step a turn, kinds 3 and 4 take two.
      int steps = level.mummies[i].kind >= 3 ? 2 : 1;
      auto* anim = mummies[i]->findChild("Model")->getComponent<engine::Animator>();
      anim->setBool("Move", true);
      for (int s = 0; s < steps; ++s) {
        // Each step is chosen afresh from the current cell. With a mummy at column 6, row 3 and
        // the explorer at column 4, row 5, two steps over open cells lead to column 5 and then
        // column 4, both in row 3.
        GridPos m = mummyCells[i];
        Dir d;
        bool found = false;
        if (m.col != explorer.col) {
          d = explorer.col > m.col ? Dir::Right : Dir::Left;
          found = open(m, d);
        }
        // Going along is tried only when the columns already match or the step across is blocked.
        // Both tries lead towards the explorer, so a mummy does not walk round a wall but waits
        // behind it.
        if (!found && m.row != explorer.row) {
          d = explorer.row > m.row ? Dir::Up : Dir::Down;
          found = open(m, d);
        }
        // Nothing moves between a refusal and the next step, so a second try would fail as well.
        if (!found) break;
        mummies[i]->setLocalEulerAngles({0, yawOf(d), 0});
        // The sound is played on the first step only, once for a walk of two steps.
        if (sfx && s == 0) sfx->playOneShot(engine().audio().find("mumwalk60a"), 0.7f);
        GridPos to = stepOf(m, d);
        Vec3 target = cellCentre(to, 0);
        while (!(mummies[i]->position() == target)) {
          mummies[i]->moveTowards(target, 1.0f);
          co_await engine::nextFrame();
        }
        mummyCells[i] = to;
        // Ends this mummy's walk on a catch; without it a second step would still be looked for.
        // The mummies after it in the list still move.
        if (to == explorer) break;
      }
      anim->setBool("Move", false);
      // Testing `lost` lets the sound and the trigger happen once, even when two mummies end on
      // the explorer's cell.
      if (mummyCells[i] == explorer && !lost) {
        lost = true;
        if (sfx) sfx->playOneShot(engine().audio().find("isPlayerDeath"), 0.7f);
        presentation->getComponent<engine::Animator>()->setTrigger("GameOver");
      }
    }
    busy_ = false;
  }

  bool busy_ = false;
  // -1 means no request is waiting; 0 to 3 are directions and 4 is a wait.
  int pending_ = -1;
};

// Joins one on-screen button to the play component. It only files a request, so a press during a
// turn has no effect.
class PlaygroundControl : public engine::Component {
 public:
  PlaygroundPlay* play = nullptr;
  int action = 0;  // 0..3 a direction, 4 wait
  void onPress() override {
    if (!play) return;
    // The cast relies on Dir counting Up, Down, Left, Right from 0, the order used by the table of
    // controls in buildLevel.
    if (action < 4) play->request(static_cast<Dir>(action));
    else play->requestWait();
  }
};

// Switches between a board's top and tilted views by the camera's height,
// as the level's camera controls do (8: 60/50; 10: 80/65; 12: 90/85).
class PlaygroundCameraToggle : public engine::Component {
 public:
  // Set by a press and cleared by `update` once the view has changed. With no camera, or at a
  // height it does not know, it stays set and is tried again on the next frame.
  bool Pressed = false;
  int boardSize = 8;
  void start() override {
    if (boardSize == 8) place({40, 60, 40}, 90);
    else if (boardSize == 10) place({50, 80, 50}, 90);
    else place({60, 90, 60}, 90);
  }
  void onPress() override { Pressed = true; }
  void update() override {
    if (!Pressed) return;
    Object* cam = camera();
    if (!cam) return;
    float h = cam->position().y;
    // The height alone tells which view is showing, so the six heights must stay distinct and
    // equal to the ones placed. On a board of 8, a height of 60 leads to 50 with the camera 30
    // units further along z, and 50 leads back to 60.
    if (h == 60) place({40, 50, 70}, 65);
    else if (h == 50) place({40, 60, 40}, 90);
    else if (h == 80) place({50, 65, 90}, 65);
    else if (h == 65) place({50, 80, 50}, 90);
    else if (h == 90) place({60, 85, 100}, 70);
    else if (h == 85) place({60, 90, 60}, 90);
    else return;
    Pressed = false;
  }

 private:
  Object* camera() const {
    auto* c = engine::mainCamera(engine());
    return c ? &c->object() : nullptr;
  }
  void place(Vec3 p, float pitch) {
    if (Object* cam = camera()) {
      cam->setPosition(p);
      // Yaw 180 looks towards -z, so higher rows lie nearer the bottom of the picture and higher
      // columns further left, just as in a level drawing.
      cam->setEulerAngles({pitch, 180, 0});
    }
  }
};

// The listeners keep references to the engine and to the settings panel, so both have to outlive
// the buttons that use them.
void buildMenu(engine::Engine& e) {
  Object& cam = e.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>();
  Object& canvas = e.createObject("MenuCanvas");
  canvas.addComponent<engine::Canvas>();
  Object& bg = uiObject(e, "Background", &canvas, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  bg.getComponent<engine::RectTransform>()->stretchFull();
  bg.addComponent<engine::Image>().color = {0.93f, 0.80f, 0.58f, 1};
  Object& dune = uiObject(e, "Pyramid", &canvas, {0.5f, 0.5f}, {0, 300}, {420, 340});
  auto& pimg = dune.addComponent<engine::Image>();
  pimg.sprite = "pyramid";
  pimg.color = {0.85f, 0.60f, 0.32f, 1};
  pimg.raycastTarget = false;
  label(e, "Title", &canvas, {0.5f, 0.5f}, {0, 20}, {1200, 160}, "Sandtomb", 130, {0.35f, 0.18f, 0.07f, 1}, true);
  label(e, "Subtitle", &canvas, {0.5f, 0.5f}, {0, -80}, {1400, 60},
        "Guide the explorer to the exit. Mummies follow every step.", 38, {0.40f, 0.24f, 0.10f, 1}, false);
  Object& play = button(e, "ButtonPlay", &canvas, {0.5f, 0.5f}, {0, -210}, {420, 110}, "", "Play");
  // Build index 3 is level 1-1, the first one registered.
  play.getComponent<engine::Button>()->addListener([&e] { e.loadScene(3); });
  Object& settingsPanel = uiObject(e, "SettingsWindow", &canvas, {0.5f, 0.5f}, {0, 0}, {900, 560});
  Object& settings = button(e, "ButtonSettings", &canvas, {0.5f, 0.5f}, {0, -340}, {420, 100}, "", "Settings");
  settings.getComponent<engine::Button>()->addListener(
      [&settingsPanel] { settingsPanel.setActive(!settingsPanel.activeSelf()); });
  Object& quit = button(e, "ButtonQuit", &canvas, {0.5f, 0.5f}, {0, -460}, {420, 100}, "", "Quit");
  quit.getComponent<engine::Button>()->addListener([&e] { e.app().quit(); });

  settingsPanel.addComponent<engine::Image>().color = {0.98f, 0.90f, 0.72f, 0.97f};
  label(e, "SettingsTitle", &settingsPanel, {0.5f, 1}, {0, -70}, {800, 80}, "Settings", 60, {0.35f, 0.18f, 0.07f, 1}, true);
  const char* names[2] = {"musicVol", "sfxVol"};
  const char* titles[2] = {"Music", "Sound effects"};
  for (int i = 0; i < 2; ++i) {
    float y = 60.0f - 130.0f * static_cast<float>(i);
    label(e, std::string(titles[i]) + "Label", &settingsPanel, {0.5f, 0.5f}, {-230, y}, {320, 60}, titles[i], 36,
          {0.30f, 0.16f, 0.07f, 1}, false);
    Object& so = uiObject(e, std::string(names[i]) + "Slider", &settingsPanel, {0.5f, 0.5f}, {150, y}, {420, 50});
    auto& sl = so.addComponent<engine::Slider>();
    // The slider stops short of 0 because the logarithm of 0 is minus infinity; 0.0001 gives about
    // -184.
    sl.minValue = 0.0001f;
    sl.maxValue = 1;
    std::string key = names[i];
    sl.setValueWithoutNotify(e.settings().getFloat(key, 1.0f));
    // The mixer is set directly because the line before moves the slider without calling its
    // listeners. 20 times the natural logarithm turns 1 into 0 and 0.5 into about -13.9.
    e.mixer().setFloat(key, 20.0f * std::log(sl.value()));
    // The key is captured by value, as the string ends with this pass of the loop while the
    // listener is called much later.
    sl.addListener([&e, key](float v) {
      e.mixer().setFloat(key, 20.0f * std::log(v));
      e.settings().setFloat(key, v);
    });
  }
  Object& close = button(e, "ButtonClose", &settingsPanel, {0.5f, 0}, {0, 90}, {300, 90}, "", "Close");
  close.getComponent<engine::Button>()->addListener([&settingsPanel] { settingsPanel.setActive(false); });
  // Hidden once its parts are built; the Settings button then shows and hides the whole panel.
  settingsPanel.setActive(false);

  Object& music = e.createObject("Music");
  auto& src = music.addComponent<engine::AudioSource>();
  src.clip = e.audio().find("menuMusic");
  src.loop = true;
  src.mixerGroup = "music";
  src.volume = 0.6f;
  src.play();
  e.ui().setSelected(&play);
}

// Builds the board scene from `level`. `buildIndex` has no say in the board: it gives the number
// on the sign and the scenes that the buttons load.
void buildLevel(engine::Engine& e, const LevelDesc& level, int buildIndex) {
  int n = level.size;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      Object& cell = e.createObject("Block_" + std::to_string(c) + "_" + std::to_string(r));
      cell.setTag("block");
      cell.setPosition(cellCentre({c, r}, 0));
      cell.addComponent<engine::Renderable>().mesh = "tile";
    }
  // Walls: each fixed edge once (the gate draws its own edge).
  auto gateOn = [&](GridPos p, Dir d) {
    // An edge has two names, one from each cell beside it. For a gate on the Up side of column 2,
    // row 3, this is true for that cell with Up and for column 2, row 4 with Down.
    if (!level.gate) return false;
    GridPos lo = level.gate->lower;
    GridPos hi = stepOf(lo, level.gate->side);
    return (p == lo && d == level.gate->side) || (p == hi && stepOf(p, d) == lo);
  };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      GridPos p{c, r};
      std::uint8_t w = level.wallsAt(p);
      auto add = [&](Vec3 at, float yaw) {
        Object& o = e.createObject("Wall");
        o.setPosition(at);
        o.setLocalEulerAngles({0, yaw, 0});
        o.addComponent<engine::Renderable>().mesh = "wall";
      };
      bool exitHere = p == level.exit.cell;
      // Each cell draws its Up and Right edges, and the other two only on the border, where no
      // neighbour draws them. A wall between rows 2 and 3 therefore comes once, from row 2. The
      // exit's edge stays free whatever its wall bit says.
      if ((w & kWallUp) && !gateOn(p, Dir::Up) && !(exitHere && level.exit.side == Dir::Up))
        add({c * 10.0f + 5, 0, r * 10.0f + 10}, 0);
      if ((w & kWallRight) && !gateOn(p, Dir::Right) && !(exitHere && level.exit.side == Dir::Right))
        add({c * 10.0f + 10, 0, r * 10.0f + 5}, 90);
      // The border needs no gate test, since the parser refuses a gate there.
      if (r == 0 && (w & kWallDown) && !(exitHere && level.exit.side == Dir::Down)) add({c * 10.0f + 5, 0, 0}, 0);
      if (c == 0 && (w & kWallLeft) && !(exitHere && level.exit.side == Dir::Left)) add({0, 0, r * 10.0f + 5}, 90);
    }
  Object& exit = e.createObject("Exit");
  exit.setTag("blockwin");
  // One cell beyond the exit's edge: for column 4, row 7 with the exit Up, that is x 45, z 85,
  // where the explorer's last walk ends.
  exit.setPosition(cellCentre(stepOf(level.exit.cell, level.exit.side), 0));
  exit.addComponent<engine::Renderable>().mesh = "exit";
  for (auto t : level.traps) {
    Object& o = e.createObject("Trap");
    o.setTag("trap");
    o.setPosition(cellCentre(t, 1));
    o.addComponent<engine::Renderable>().mesh = "trap";
  }
  for (auto k : level.keys) {
    Object& o = e.createObject("Key");
    o.setPosition(cellCentre(k, 1));
    o.addComponent<engine::Renderable>().mesh = "key";
  }
  if (level.gate) {
    Object& g = e.createObject("LockDoor");
    GridPos lo = level.gate->lower;
    bool up = level.gate->side == Dir::Up;
    // The gate stands on an edge, not in a cell: the Up side of column 2, row 3 is at x 25, z 40.
    // A gate that is open at the start lies 10 units lower.
    g.setPosition(up ? Vec3{lo.col * 10.0f + 5, level.gate->closedAtStart ? 0.0f : -10.0f, lo.row * 10.0f + 10}
                     : Vec3{lo.col * 10.0f + 10, level.gate->closedAtStart ? 0.0f : -10.0f, lo.row * 10.0f + 5});
    g.setLocalEulerAngles({0, up ? 0.0f : 90.0f, 0});
    g.addComponent<engine::Renderable>().mesh = "gate";
  }
  for (auto t : level.treasures) {
    Object& o = e.createObject("Treasure");
    o.setPosition(cellCentre(t, 0));
    o.addComponent<engine::Renderable>().mesh = "treasure";
  }
  Object& player = e.createObject("Player");
  player.setTag("player");
  player.setPosition(cellCentre(level.explorer, 3));
  Object& idle = e.createObject("Player_Idle", &player);
  idle.addComponent<engine::Renderable>().mesh = "explorer_idle";
  Object& walking = e.createObject("Player_Walking", &player);
  walking.addComponent<engine::Renderable>().mesh = "explorer_walking";
  // Starts hidden by its scale, the state that `turn` restores after each walk.
  walking.setLocalScale({0, 0, 0});
  std::vector<Object*> mummies;
  for (auto& m : level.mummies) {
    Object& o = e.createObject("EnemyTier" + std::to_string(m.kind));
    o.setTag("enemytier" + std::to_string(m.kind));
    o.setPosition(cellCentre(m.pos, 0));
    o.setLocalEulerAngles({0, 180, 0});
    // `turn` looks this child up by the name Model and uses its Animator without a test, so both
    // must be kept.
    Object& model = e.createObject("Model", &o);
    model.addComponent<engine::Renderable>().mesh = "mummy" + std::to_string(m.kind);
    model.addComponent<engine::Animator>();
    mummies.push_back(&o);
  }

  Object& cam = e.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>().fieldOfView = 76;  // the whole board and the exit slot
  float mid = n * 5.0f;
  // Above the middle of the board, at the heights the camera button starts from: 60, 80 or 90.
  cam.setPosition({mid, n == 8 ? 60.0f : n == 10 ? 80.0f : 90.0f, mid});
  cam.setEulerAngles({90, 180, 0});

  Object& sfxObj = e.createObject("SoundFX");
  auto& sfx = sfxObj.addComponent<engine::AudioSource>();
  Object& musicObj = e.createObject("LevelMusic");
  auto& music = musicObj.addComponent<engine::AudioSource>();
  music.clip = e.audio().find("levelMusic");
  music.loop = true;
  music.mixerGroup = "music";
  music.volume = 0.5f;
  music.play();
  // The floor of 0.0001 keeps the logarithm finite for a stored 0. A volume that was not saved
  // leaves the mixer as it is.
  for (const char* key : {"musicVol", "sfxVol"})
    if (e.settings().hasKey(key)) e.mixer().setFloat(key, 20.0f * std::log(std::max(1e-4f, e.settings().getFloat(key))));

  Object& playObj = e.createObject("Playground");
  auto& play = playObj.addComponent<PlaygroundPlay>();
  play.level = level;
  play.player = &player;
  play.idle = &idle;
  play.walking = &walking;
  play.mummies = mummies;
  for (auto& m : level.mummies) play.mummyCells.push_back(m.pos);
  play.explorer = level.explorer;
  play.sfx = &sfx;

  Object& canvas = e.createObject("LevelCanvas");
  canvas.addComponent<engine::Canvas>();
  struct Ctl {
    const char* name;
    const char* sprite;
    Vec2 pos;
    int action;
  };
  // The arrows are reversed because the camera is turned by 180 degrees. Action 0 is Up, to a
  // higher row, which lies lower on the screen, so it gets the down arrow and the bottom place.
  // Left and right are swapped in the same way.
  const Ctl ctls[] = {{"ButtonUp", "arrow_down", {-710, -450}, 0},   {"ButtonDown", "arrow_up", {-710, -150}, 1},
                      {"ButtonLeft", "arrow_right", {-560, -300}, 2}, {"ButtonRight", "arrow_left", {-860, -300}, 3},
                      {"ButtonStand", "", {650, -350}, 4}};
  for (auto& c : ctls) {
    Object& o = button(e, c.name, &canvas, {0.5f, 0.5f}, c.pos, {100, 100}, c.sprite, c.action == 4 ? "Wait" : "");
    if (c.action == 4) o.getComponent<engine::RectTransform>()->sizeDelta = {160, 100};
    o.setLocalScale({1.5f, 1.5f, 1.5f});
    auto& ctl = o.addComponent<PlaygroundControl>();
    ctl.play = &play;
    ctl.action = c.action;
  }
  Object& undo = button(e, "ButtonUndo", &canvas, {0.5f, 0.5f}, {650, -100}, {100, 100}, "undo", "");
  undo.setLocalScale({1.5f, 1.5f, 1.5f});
  Object& camBtn = button(e, "ButtonCamera", &canvas, {0.5f, 0.5f}, {790, 130}, {200, 100}, "camera", "");
  camBtn.addComponent<PlaygroundCameraToggle>().boardSize = n;
  // Scenes 3 to 162 are 10 pyramids of 16 levels: 18 gives pyramid 1, place 16, and 19 gives
  // pyramid 2, place 1.
  int pyramid = (buildIndex - 3) / 16 + 1, place = buildIndex - 16 * pyramid + 14;
  Object& reset = button(e, "Reset Maze", &canvas, {0, 1}, {170, -70}, {260, 80}, "", "Reset Maze");
  reset.setLocalScale({1.3f, 1.3f, 1.3f});
  // Loading the same scene again builds everything afresh from the registered level, which puts
  // the figures back and clears the win and loss flags.
  reset.getComponent<engine::Button>()->addListener([&e, buildIndex] { e.loadScene(buildIndex); });
  Object& menu = button(e, "Main Menu", &canvas, {0, 1}, {170, -190}, {260, 80}, "", "Main Menu");
  menu.setLocalScale({1.3f, 1.3f, 1.3f});
  menu.getComponent<engine::Button>()->addListener([&e] { e.loadScene(0); });
  Object& sign = uiObject(e, "LevelNumber", &canvas, {0.5f, 1}, {0, -60}, {520, 90});
  sign.addComponent<engine::Image>().color = {0.35f, 0.20f, 0.09f, 0.85f};
  sign.getComponent<engine::Image>()->raycastTarget = false;
  label(e, "LevelNumberText", &sign, {0.5f, 0.5f}, {0, 0}, {520, 90},
        "Level " + std::to_string(pyramid) + "-" + std::to_string(place) + (level.title.empty() ? "" : ": " + level.title),
        40, {1.0f, 0.93f, 0.75f, 1}, true);

  // The presentation: its panels show when the animator's triggers are raised.
  Object& pres = e.createObject("GameOverPresentation", &canvas);
  pres.addComponent<engine::RectTransform>().stretchFull();
  pres.addComponent<engine::Animator>();
  // `turn` raises its triggers on this object's Animator, so the pointer must be set before a turn
  // can end in a win or a loss.
  play.presentation = &pres;
  struct Panel {
    const char* name;
    const char* title;
    const char* line;
    Color color;
  };
  // The names of the panels equal the triggers raised by `turn`; change them together.
  const Panel panels[] = {{"LevelPassed", "Level passed!", "The explorer found the way out.", {0.98f, 0.88f, 0.62f, 0.97f}},
                          {"GameOver", "Caught!", "Undo the last turn or try the maze again.", {0.80f, 0.50f, 0.38f, 0.97f}}};
  for (auto& p : panels) {
    Object& panel = uiObject(e, p.name, &pres, {0.5f, 0.5f}, {0, 40}, {860, 460});
    panel.addComponent<engine::Image>().color = p.color;
    label(e, std::string(p.name) + "Title", &panel, {0.5f, 1}, {0, -90}, {800, 110}, p.title, 80,
          {0.35f, 0.16f, 0.06f, 1}, true);
    label(e, std::string(p.name) + "Line", &panel, {0.5f, 0.5f}, {0, 10}, {780, 70}, p.line, 36,
          {0.35f, 0.18f, 0.08f, 1}, false);
    Object& again = button(e, std::string(p.name) + "Again", &panel, {0.5f, 0}, {-200, 90}, {340, 100}, "",
                           "Play again");
    again.getComponent<engine::Button>()->addListener([&e, buildIndex] { e.loadScene(buildIndex); });
    // After 162, which is level 10-16, the next level is 1-1 again. The button on the other panel
    // ignores this and goes to the menu.
    int next = buildIndex < 162 ? buildIndex + 1 : 3;
    Object& nextB = button(e, std::string(p.name) + "Next", &panel, {0.5f, 0}, {200, 90}, {340, 100}, "",
                           std::string(p.name) == "LevelPassed" ? "Next level" : "Main menu");
    bool toNext = std::string(p.name) == "LevelPassed";
    nextB.getComponent<engine::Button>()->addListener([&e, next, toNext] { e.loadScene(toNext ? next : 0); });
    panel.setActive(false);
  }
}

// Returns false in every case, so the parser can set the message and leave in one statement. The
// text reads like "maze.txt:12: no board drawing".
bool fail(std::string& error, const std::string& name, int line, const std::string& what) {
  error = name + ":" + std::to_string(line) + ": " + what;
  return false;
}
}  // namespace

// Reads `key: value` lines and then the drawing. `out` is written only on success, so a failed
// parse leaves the caller's level as it was.
bool parsePlaygroundLevel(const std::string& text, const std::string& name, LevelDesc& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> drawing;
  int lineNo = 0, firstDrawingLine = 0;
  LevelDesc d;
  d.file = name;
  while (std::getline(in, line)) {
    ++lineNo;
    // Files with Windows line ends keep a carriage return here, which would otherwise end up in
    // the values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and # notes are skipped only before the drawing. The first line that starts with
    // + begins it, and from then on each line belongs to it.
    if (drawing.empty()) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] != '+') {
        auto colon = line.find(':');
        if (colon == std::string::npos) return fail(error, name, lineNo, "expected 'key: value' or the drawing");
        std::string key = line.substr(0, colon), value = line.substr(colon + 1);
        while (!value.empty() && value[0] == ' ') value.erase(0, 1);
        if (key == "title") d.title = value;
        else if (key == "par") d.par = std::atoi(value.c_str());
        else if (key == "coffin") d.coffin = value == "yes";
        else return fail(error, name, lineNo, "unknown key '" + key + "'");
        continue;
      }
      firstDrawingLine = lineNo;
    }
    drawing.push_back(line);
  }
  while (!drawing.empty() && drawing.back().find_first_not_of(' ') == std::string::npos) drawing.pop_back();
  if (drawing.empty()) return fail(error, name, lineNo, "no board drawing");
  // A board of n cells takes n lines of cells and n + 1 lines of edges, so 17 lines give 8. An
  // even count such as 18 also gives 8, and the test below turns it away because 18 is not 17.
  int n = (static_cast<int>(drawing.size()) - 1) / 2;
  if (static_cast<int>(drawing.size()) != 2 * n + 1 || (n != 8 && n != 10 && n != 12))
    return fail(error, name, firstDrawingLine, "the drawing must be 17, 21 or 25 lines");
  // Short lines are filled up with blanks and longer ones cut, which keeps the indexing below in
  // range.
  for (auto& l : drawing) l.resize(static_cast<std::size_t>(2 * n + 1), ' ');
  d.size = n;
  d.walls.assign(static_cast<std::size_t>(n * n), 0);
  // Gives a reference into the row-by-row wall bytes, so callers can add bits in place; row and
  // column must be on the board.
  auto at = [&](int row, int col) -> std::uint8_t& { return d.walls[static_cast<std::size_t>(row * n + col)]; };
  bool haveExplorer = false, haveExit = false;
  for (int li = 0; li <= 2 * n; ++li)
    for (int ci = 0; ci <= 2 * n; ++ci) {
      char ch = drawing[static_cast<std::size_t>(li)][static_cast<std::size_t>(ci)];
      int lineOf = firstDrawingLine + li;
      // An odd line with an odd column is a cell, one odd and one even is an edge, and two even
      // ones are a corner post, whose character is ignored.
      if (li % 2 == 1 && ci % 2 == 1) {
        // Columns count from the right of the page: with n at 8, the character at index 3 gives
        // column 6.
        GridPos p{n - 1 - ci / 2, li / 2};
        switch (ch) {
          // A later E replaces an earlier one, while mummies, traps, keys and treasures add up in
          // reading order.
          case 'E': d.explorer = p; haveExplorer = true; break;
          case '1': case '2': case '3': case '4': d.mummies.push_back({ch - '0', p}); break;
          case 'T': d.traps.push_back(p); break;
          case 'K': d.keys.push_back(p); break;
          case '$': d.treasures.push_back(p); break;
          case '.': case ' ': break;
          default: return fail(error, name, lineOf, std::string("unknown cell '") + ch + "'");
        }
      } else if (li % 2 == 0 && ci % 2 == 1) {  // between drawing rows li/2-1 and li/2
        // `above` and `below` are meant on the page. The row above has the lower number, so this
        // edge is its Up side and the Down side of the row below.
        int col = n - 1 - ci / 2, below = li / 2, above = below - 1;
        // A closed gate G blocks like a wall and sets the same bits; an open one, g, is only
        // recorded and leaves the way free.
        bool wall = ch == '-' || ch == 'G';
        if (ch == 'X') {
          haveExit = true;
          // On the first line `above` is -1, so the exit leads Down from row 0; on the last line
          // it leads Up from row n - 1.
          d.exit = {{col, above < 0 ? 0 : n - 1}, above < 0 ? Dir::Down : Dir::Up};
        } else if (ch == 'G' || ch == 'g') {
          if (above < 0 || below >= n) return fail(error, name, lineOf, "a gate must be inside the board");
          d.gate = GateDesc{{col, above}, Dir::Up, ch == 'G'};
        }
        if (wall) {
          // Both cells beside the edge get their bit; on the border only one of them exists.
          if (above >= 0) at(above, col) |= kWallUp;
          if (below < n) at(below, col) |= kWallDown;
        }
      } else if (li % 2 == 1 && ci % 2 == 0) {  // between drawing columns ci/2-1 and ci/2
        // The cell on the left of the page has the higher column. With n at 8, index 6 lies
        // between columns 5 and 4, and index 0 gives a leftCol of 8, which is off the board.
        int row = li / 2, leftCol = n - ci / 2, rightCol = n - 1 - ci / 2;
        bool wall = ch == '|' || ch == 'G';
        if (ch == 'X') {
          haveExit = true;
          d.exit = {{leftCol >= n ? n - 1 : 0, row}, leftCol >= n ? Dir::Right : Dir::Left};
        } else if (ch == 'G' || ch == 'g') {
          if (leftCol >= n || rightCol < 0) return fail(error, name, lineOf, "a gate must be inside the board");
          // Stored from the cell with the lower column, as the other kind of gate is from the
          // lower row; buildLevel works out the gate's position from that.
          d.gate = GateDesc{{rightCol, row}, Dir::Right, ch == 'G'};
        }
        if (wall) {
          if (leftCol < n) at(row, leftCol) |= kWallLeft;
          if (rightCol >= 0) at(row, rightCol) |= kWallRight;
        }
      }
    }
  if (!haveExplorer) return fail(error, name, firstDrawingLine, "no explorer 'E' in the drawing");
  if (!haveExit) return fail(error, name, firstDrawingLine, "no exit 'X' on the border");
  out = std::move(d);
  return true;
}

// Reads the whole file first, then parses it with the path as the name shown in error messages.
bool readPlaygroundLevel(const std::string& path, LevelDesc& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parsePlaygroundLevel(ss.str(), path, out, error);
}

// The result is not checked, so an edit to kBuiltIn that breaks the format would give a default
// LevelDesc and no message.
LevelDesc builtInPlaygroundLevel() {
  LevelDesc d;
  std::string err;
  parsePlaygroundLevel(kBuiltIn, "built-in", d, err);
  return d;
}

// Each level scene captures `level` by copy, so all 160 show the same board and the caller's
// object need not live on. The clip names must match those looked up by the scenes and by `turn`.
void registerPlaygroundScenes(engine::Engine& e, const LevelDesc& level) {
  e.audio().define("expwalk60b", 0.6f);
  e.audio().define("mumwalk60a", 0.6f);
  e.audio().define("isPlayerWin", 2.5f);
  e.audio().define("isPlayerDeath", 2.0f);
  e.audio().define("menuMusic", 24.0f);
  e.audio().define("levelMusic", 28.8f);
  e.registerScene(0, "MainMenu", [](engine::Engine& en) { buildMenu(en); });
  for (int b = 3; b <= 162; ++b) {
    // The same numbering as on the level's sign: 3 gives 1-1 and 162 gives 10-16.
    int p = (b - 3) / 16 + 1, l = b - 16 * p + 14;
    e.registerScene(b, "Level " + std::to_string(p) + "-" + std::to_string(l),
                    [level, b](engine::Engine& en) { buildLevel(en, level, b); });
  }
}

}  // namespace sandtomb::desktop
