#include "game/menu/main_menu.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/components.h"
#include "game/input/input_router.h"
#include "game/menu/flexible_ui.h"
#include "game/menu/how_to_play.h"
#include "game/menu/menu_kit.h"
#include "game/menu/persistence.h"
#include "game/menu/quit_question.h"
#include "game/menu/save_notice.h"
#include "game/menu/start_options.h"
#include "game/menu/title_scene.h"
#include "game/menu/volume_settings.h"
#include "game/menu/watch_request.h"
#include "game/ui/motion.h"
#include "game/ui/palette.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

constexpr float kMenuThemeSeconds = 96.0f;
// The playlist's tracks, in the order it plays them.
constexpr float kTrackSeconds[3] = {84.0f, 102.0f, 120.0f};

std::shared_ptr<FlexibleUIData> sandstoneSkin() {
  auto skin = std::make_shared<FlexibleUIData>();
  // Every button of the game has the one look, these menus' too: the
  // interface's own states, which the renderer shows as the tablet's.
  engine::ColorBlock c;
  skin->buttonColorBlock = c;
  skin->sliderColorBlock = c;
  skin->imageColor = {1, 1, 1, 1};
  skin->font = "DejaVuSans";
  skin->textColor = palette::kInk;
  return skin;
}

// The same skin for text on the dark: the title, "Paused".
std::shared_ptr<FlexibleUIData> onDark(const FlexibleUIData& skin) {
  auto light = std::make_shared<FlexibleUIData>(skin);
  light->textColor = palette::kBone;
  return light;
}

struct MenuBuilder {
  engine::Engine& e;
  std::shared_ptr<FlexibleUIData> skin;
  std::shared_ptr<FlexibleUIData> darkGround = onDark(*skin);

  Object& element(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    Object& o = e.createObject(name, parent);
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.setAnchor(anchor);
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
  }

  Object& fullScreen(const std::string& name, Object* parent) {
    Object& o = e.createObject(name, parent);
    o.addComponent<engine::RectTransform>().stretchFull();
    return o;
  }

  Object& canvas(const std::string& name, Object* parent, int sortingOrder, bool fillsWindow = false) {
    Object& o = fullScreen(name, parent);
    auto& c = o.addComponent<engine::Canvas>();
    c.sortingOrder = sortingOrder;
    c.fillsWindow = fillsWindow;
    return o;
  }

  Object& text(const std::string& name, Object* parent, const std::string& words, Vec2 pos, Vec2 size, float fontSize,
               bool dark = false) {
    Object& o = element(name, parent, {0.5f, 0.5f}, pos, size);
    auto& t = o.addComponent<engine::Text>();
    t.text = words;
    t.fontSize = fontSize;
    o.addComponent<FlexibleUIText>().flexibleUIData = dark ? darkGround : skin;
    return o;
  }

  // A title: the skin's colour, the display face.
  Object& title(const std::string& name, Object* parent, const std::string& words, Vec2 pos, Vec2 size, float fontSize,
                bool dark = false) {
    Object& o = text(name, parent, words, pos, size, fontSize, dark);
    ui::inDisplayFace(*o.getComponent<engine::Text>());
    o.getComponent<FlexibleUIText>()->useMainFont = false;
    return o;
  }

  Object& button(const std::string& name, Object* parent, const std::string& label, Vec2 pos, Vec2 size,
                 std::function<void()> onClick, Vec2 anchor = {0.5f, 0.5f}) {
    Object& o = element(name, parent, anchor, pos, size);
    o.addComponent<engine::Image>();
    auto& b = o.addComponent<engine::Button>();
    if (onClick) b.addListener(std::move(onClick));
    o.addComponent<FlexibleUIImage>().flexibleUIData = skin;
    o.addComponent<FlexibleUIButton>().flexibleUIData = skin;
    Object& l = fullScreen("Label", &o);
    auto& t = l.addComponent<engine::Text>();
    t.text = label;
    t.fontSize = 44;
    l.addComponent<FlexibleUIText>().flexibleUIData = skin;
    return o;
  }

  engine::Slider& slider(const std::string& name, Object* parent, Vec2 pos) {
    Object& o = element(name, parent, {0.5f, 0.5f}, pos, {640, 48});
    // Unseen: the renderer draws the track and the knob; it takes the presses.
    o.addComponent<engine::Image>().color = {1, 1, 1, 0};
    auto& s = o.addComponent<engine::Slider>();
    // Never 0, whose logarithm has no finite level.
    s.minValue = 0.0001f;
    s.maxValue = 1.0f;
    s.setValueWithoutNotify(1.0f);
    o.addComponent<FlexibleUISlider>().flexibleUIData = skin;
    return s;
  }

  Object& panel(const std::string& name, Object* parent, Vec2 size, Color color) {
    Object& o = element(name, parent, {0.5f, 0.5f}, {0, 0}, size);
    o.addComponent<engine::Image>().color = color;
    return o;
  }
};

}  // namespace

void defineMenuClips(engine::Engine& e) {
  if (!e.audio().find(kMenuThemeClip)) e.audio().define(kMenuThemeClip, kMenuThemeSeconds);
  for (int i = 0; i < 3; ++i)
    if (!e.audio().find(kTrackClips[i])) e.audio().define(kTrackClips[i], kTrackSeconds[i]);
}

void buildMainMenu(engine::Engine& e, const std::string& website, const std::optional<ContinueOffer>& offer) {
  defineMenuClips(e);
  MenuBuilder ui{e, sandstoneSkin()};

  buildTitleScene(e);

  // The menu object: the controller, the kit and everything they drive. It
  // survives into the world map and the levels, one instance at a time.
  Object& menu = e.createObject("Menu");
  auto& music = menu.addComponent<engine::AudioSource>();
  music.mixerGroup = "music";
  music.loop = true;
  menu.addComponent<engine::CanvasGroup>();
  auto& options = menu.addComponent<StartOptions>();
  auto& panels = menu.addComponent<MenuPanels>();
  auto& kitMusic = menu.addComponent<MenuMusic>();
  auto& pause = menu.addComponent<PauseHandler>();
  auto& settings = menu.addComponent<GameSettings_Script>();
  auto& link = menu.addComponent<OpenHttpURL_Script>();
  auto& quit = menu.addComponent<QuitApplication>();
  auto& watch = menu.addComponent<WatchRequest>();
  menu.addComponent<FpsManager>();
  menu.addComponent<Dont_Destroy_OnLoad>();

  // The music of play: the playlist on its own source, which the kit hands
  // over to when play starts and which then plays on through every level.
  Object& playlist = e.createObject("Playlist", &menu);
  auto& playlistSource = playlist.addComponent<engine::AudioSource>();
  playlistSource.mixerGroup = "music";
  auto& player = playlist.addComponent<MusicPlayer_Script>();
  player.audioClip1 = e.audio().find(kTrackClips[0]);
  player.audioClip2 = e.audio().find(kTrackClips[1]);
  player.audioClip3 = e.audio().find(kTrackClips[2]);
  playlist.setActive(false);
  kitMusic.playlist = &player;

  auto data = std::make_shared<MenuSettings>();
  data->menuFadeTime = 0.5f;
  data->sceneChangeFadeColor = {0, 0, 0, 1};
  data->nextSceneIndex = 1;  // play goes on in another scene: sceneToStart
  data->mainMenuMusicLoop = e.audio().find(kMenuThemeClip);
  data->musicLoopToChangeTo = player.audioClip1;
  options.menuSettingsAsset = data;
  options.menuSettingsData = data.get();
  options.sceneToStart = 1;  // the world map
  options.changeScenes = true;
  options.changeMusicOnStart = true;

  // Menu panels.
  // Its panels are centred, so it can fill the window with its backdrop.
  Object& menuCanvas = ui.canvas("MenuCanvas", &menu, 10, true);
  Object& mainPanel = ui.fullScreen("MainPanel", &menuCanvas);
  // Clear: the title scene lies behind it.
  mainPanel.addComponent<engine::Image>().color = {0, 0, 0, 0};
  panels.mainMenuPanel = &mainPanel;
  ui::fitToWindow(mainPanel, {760, 1080});
  ui.title("Title", &mainPanel, "Sandtomb", {0, 350}, {1200, 180}, 128, true);

  HowToPlay& howTo = buildHowToPlay(e, &menu, kAllTopics, false);
  const Vec2 wide{520, 96};
  // One column, top down; the level left in play comes first.
  float y = 160;
  auto next = [&y] { return Vec2{0, std::exchange(y, y - 115)}; };
  Object* first = nullptr;
  if (offer) {
    auto& request = menu.addComponent<ContinueRequest>();
    request.buildIndex = offer->buildIndex;
    request.record = offer->record;
    first = &ui.button("Continue", &mainPanel, offer->label, next(), wide, [&options, &request] {
      request.requested = true;
      options.sceneToStart = request.buildIndex;
      options.StartButtonClicked();
    });
  }
  Object& play = ui.button("Play", &mainPanel, "Play", next(), wide, [&options] { options.StartButtonClicked(); });
  ui.button("How To Play", &mainPanel, "How to play", next(), wide, [&howTo] { howTo.Show(); });
  Object& settingsControl = ui.button("Settings", &mainPanel, "Settings", next(), wide, nullptr);
  if (website.empty()) {
    AboutPage& about = buildAboutPage(e, &menu);
    ui.button("Website", &mainPanel, "About", next(), wide, [&about] { about.Show(); });
  } else {
    ui.button("Website", &mainPanel, "Website", next(), wide, [&link, website] { link.OpenHttpURL(website); });
  }
  Object& quitControl = ui.button("Quit", &mainPanel, "Quit", next(), wide, [&quit] { quit.Quit(); });
  if (!e.app().canQuit()) quitControl.setActive(false);
  mainPanel.addComponent<MenuObject>().firstSelectedObject = first ? first : &play;

  // The settings window, over the start menu and over the pause panel in a
  // level; its backdrop keeps every press off what lies beneath.
  Object& settingsWindow = ui.canvas("SettingsWindow", &menu, ui::kSettingsLayer, true);
  ui.fullScreen("Backdrop", &settingsWindow).addComponent<engine::Image>().color = palette::kDimming;
  Object& settingsFrame = ui.panel("SettingsFrame", &settingsWindow, {1000, 900}, palette::kPapyrus);
  ui::makeWindowFrame(settingsFrame);
  ui::fitToWindow(settingsFrame, {1040, 1080});
  settingsControl.getComponent<engine::Button>()->addListener(
      [&settings, &settingsWindow] { settings.ToggleSettingsWindow(&settingsWindow); });
  ui.title("Settings Title", &settingsFrame, "Settings", {0, 370}, {800, 100}, 64);
  ui.text("Music Volume Label", &settingsFrame, "Music volume", {0, 280}, {800, 60}, 40);
  engine::Slider& musicSlider = ui.slider("Music Volume", &settingsFrame, {0, 220});
  ui.text("Effects Volume Label", &settingsFrame, "Effects volume", {0, 140}, {800, 60}, 40);
  engine::Slider& sfxSlider = ui.slider("Effects Volume", &settingsFrame, {0, 80});
  // The options side by side, each a touch target high.
  const Vec2 half{460, 120};
  auto option = [&](const char* name, float x, const char* title, const char* key, bool (*isOn)(engine::Engine&)) {
    Object& o = ui.button(name, &settingsFrame, "", {x, -55}, half, nullptr);
    auto& toggle = o.addComponent<OptionToggle>();
    toggle.label = o.findChild("Label")->getComponent<engine::Text>();
    toggle.title = title;
    toggle.key = key;
    toggle.isOn = isOn;
  };
  option("Reduce Motion", -240, "Reduce motion", kReducedMotionKey, reducedMotion);
  option("No Way Out Shown", 240, "\"No way out\"", kNoWayOutShownKey, noWayOutShown);
  ui.button("Close Settings", &settingsFrame, "Close", {0, -340}, {400, 120},
            [&settings, &settingsWindow] { settings.ToggleSettingsWindow(&settingsWindow); })
      .addComponent<BackControl>();
  Object* musicObj = &musicSlider.object();
  Object* sfxObj = &sfxSlider.object();
  musicSlider.addListener([&settings, musicObj](float) { settings.UpdateMusicVol(musicObj); });
  sfxSlider.addListener([&settings, sfxObj](float) { settings.UpdateSoundFxVol(sfxObj); });
  settings.audioMixer = &e.mixer();
  settings.musicSlider = musicObj;
  settings.soundFxSlider = sfxObj;
  settings.settingsWindow = &settingsWindow;
  settingsWindow.addComponent<MenuObject>().firstSelectedObject = musicObj;
  settingsWindow.setActive(false);

  // Pausing in a level.
  // It fills the window: the level lays the pause control out around its board.
  Object& pauseCanvas = ui.canvas("PauseCanvas", &menu, 20, true);
  // Top centre: the level keeps its sign in the top-right corner and its own
  // buttons in the top-left one.
  Object& pauseControl = ui.button("Pause", &pauseCanvas, "II", {0, -20}, {110, 110}, [&pause] { pause.Pause(); },
                                   {0.5f, 1});
  pauseControl.getComponent<engine::RectTransform>()->pivot = {0.5f, 1};
  pauseControl.addComponent<BackControl>();
  Object& pausePanel = ui.fullScreen("PausePanel", &pauseCanvas);
  pausePanel.addComponent<engine::Image>().color = palette::kDimming;
  ui::fitToWindow(pausePanel, {760, 1080});
  // Six rows, close enough to grow to a touch target on a phone on its side.
  ui.title("Paused", &pausePanel, "Paused", {0, 330}, {800, 120}, 96, true);
  float row = 300;
  auto nextRow = [&row]() { return Vec2{0, row -= 110}; };
  Object& resume = ui.button("Resume", &pausePanel, "Resume", nextRow(), wide, [&pause] { pause.Resume(); });
  resume.addComponent<BackControl>();
  ui.button("Restart Level", &pausePanel, "Restart", nextRow(), wide, [&pause] { pause.RestartLevel(); });
  // The game host plays it in place of the level, and comes back.
  ui.button("Watch Solution", &pausePanel, "Watch a solution", nextRow(), wide, [&e, &watch] {
    watch.asked = WatchRequest::Watch{WatchRequest::Kind::Solution, e.activeScene().buildIndex, {}, true};
  });
  ui.button("Pause Settings", &pausePanel, "Settings", nextRow(), wide,
            [&settings, &settingsWindow] { settings.ToggleSettingsWindow(&settingsWindow); });
  ui.button("Back To World Map", &pausePanel, "World map", nextRow(), wide, [&pause] { pause.GoToWorldMap(); });
  ui.button("Back To Main Menu", &pausePanel, "Main menu", nextRow(), wide, [&pause] { pause.GoToMainMenu(); });
  pausePanel.addComponent<MenuObject>().firstSelectedObject = &resume;
  pausePanel.setActive(false);
  pauseControl.setActive(false);
  pause.pausePanel = &pausePanel;
  pause.pauseControl = &pauseControl;

  buildQuitQuestion(e, &menu);

  // A failed save is told at the top of the window, over whatever is there:
  // a thin line that lets every press through.
  Object& noticeCanvas = ui.canvas("SaveNoticeCanvas", &menu, 90, true);
  Object& banner = ui.element("SaveNoticeBanner", &noticeCanvas, {0.5f, 1}, {0, -4}, {1240, 56});
  banner.getComponent<engine::RectTransform>()->pivot = {0.5f, 1};
  auto& bannerImage = banner.addComponent<engine::Image>();
  bannerImage.color = palette::kCarnelian;
  bannerImage.sprite = "window";
  bannerImage.raycastTarget = false;
  Object& noticeText = ui.fullScreen("SaveNotice", &banner);
  auto& noticeLabel = noticeText.addComponent<engine::Text>();
  noticeLabel.fontSize = 32;
  noticeLabel.color = palette::kBone;
  auto& notice = noticeCanvas.addComponent<SaveNotice>();
  notice.banner = &banner;
  notice.label = &noticeLabel;
  banner.setActive(false);

  // The full-screen fade layer, above everything and never in the way of a press.
  Object& fadeCanvas = ui.canvas("FadeCanvas", &menu, 100, true);
  Object& fade = ui.fullScreen("FadeImage", &fadeCanvas);
  auto& fadeImage = fade.addComponent<engine::Image>();
  fadeImage.raycastTarget = false;
  auto& fadeGroup = fade.addComponent<engine::CanvasGroup>();
  fadeGroup.alpha = 0;
  fadeGroup.blocksRaycasts = false;
  fadeGroup.interactable = false;
  options.fadeImage = &fadeImage;
  options.fadeOutImageCanvasGroup = &fadeGroup;
}

}  // namespace sandtomb
