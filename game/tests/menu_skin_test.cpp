/*
 * Checks that skinned controls copy their look from a shared data object, and that the menu's
 * links and frame rate request reach the application. The skin cases build a control and its skin
 * component side by side, let the creation steps run and compare the control with the data. A
 * later change to the data is then followed in the editor and outside it. The link cases build the
 * real start menu with and without a website and tap its control.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/menu/flexible_ui.h"
#include "game/menu/main_menu.h"
#include "menu_fixture.h"

using namespace sandtomb;

namespace {

// Nearly all values differ between the button, slider, image and text parts, so a control that
// took the wrong part of the skin would fail its comparison.
std::shared_ptr<FlexibleUIData> skin() {
  auto s = std::make_shared<FlexibleUIData>();
  s->buttonColorBlock = {{0.1f, 0.2f, 0.3f, 1}, {0.2f, 0.3f, 0.4f, 1}, {0.3f, 0.4f, 0.5f, 1},
                         {0.4f, 0.5f, 0.6f, 1}, {0.5f, 0.6f, 0.7f, 0.5f}, 2.5f, 0.25f};
  s->sliderColorBlock = {{0.9f, 0.8f, 0.7f, 1}, {0.8f, 0.7f, 0.6f, 1}, {0.7f, 0.6f, 0.5f, 1},
                         {0.6f, 0.5f, 0.4f, 1}, {0.5f, 0.4f, 0.3f, 0.5f}, 1.5f, 0.5f};
  s->imageColor = {0.6f, 0.4f, 0.2f, 0.8f};
  s->font = "SkinFont";
  s->textColor = {0.05f, 0.1f, 0.15f, 1};
  return s;
}

// The data is assigned before the creation steps run, so the skin component finds both its control
// and its data when it first applies them. The caller must flush creation or run a frame before it
// looks at the returned control, which the engine's object owns.
template <class Control, class Skin>
Control& skinned(engine::Engine& e, const char* name, const std::shared_ptr<FlexibleUIData>& data) {
  engine::Object& o = e.createObject(name);
  auto& c = o.addComponent<Control>();
  o.addComponent<Skin>().flexibleUIData = data;
  return c;
}

class EditorApp : public engine::Application {
 public:
  bool isEditor() const override { return true; }
};

}  // namespace

TEST(FlexibleUI, ControlsTakeTheSkinWhenCreated) {
  engine::Engine e;
  auto data = skin();
  auto& b1 = skinned<engine::Button, FlexibleUIButton>(e, "B1", data);
  auto& b2 = skinned<engine::Button, FlexibleUIButton>(e, "B2", data);
  auto& img = skinned<engine::Image, FlexibleUIImage>(e, "Img", data);
  auto& sl = skinned<engine::Slider, FlexibleUISlider>(e, "Sl", data);
  auto& main = skinned<engine::Text, FlexibleUIText>(e, "Main", data);
  auto& own = skinned<engine::Text, FlexibleUIText>(e, "Own", data);
  // With useMainFont off the control keeps the font set here but still takes the skin's text
  // colour, so font and colour are checked apart.
  own.font = "OwnFont";
  own.object().getComponent<FlexibleUIText>()->useMainFont = false;
  e.flushCreation();

  // Two buttons on one skin: the same five colours, multiplier and fade.
  EXPECT_EQ(b1.colors, data->buttonColorBlock);
  EXPECT_EQ(b2.colors, data->buttonColorBlock);
  EXPECT_EQ(img.color, data->imageColor);
  EXPECT_EQ(sl.colors, data->sliderColorBlock);
  EXPECT_EQ(main.color, data->textColor);
  EXPECT_EQ(main.font, "SkinFont");
  EXPECT_EQ(own.color, data->textColor);
  EXPECT_EQ(own.font, "OwnFont");

  // A new asset holds zeros and no font.
  auto blank = std::make_shared<FlexibleUIData>();
  // Zeros in the data are applied like other values: the text ends fully transparent instead of
  // keeping a colour of its own.
  auto& t = skinned<engine::Text, FlexibleUIText>(e, "Blank", blank);
  e.flushCreation();
  EXPECT_EQ(t.color, (engine::Color{0, 0, 0, 0}));
  EXPECT_EQ(t.font, "");
}

TEST(FlexibleUI, ALaterSkinChangeArrivesThroughInitializeOrLiveInTheEditor) {
  // The same steps run twice, and `editor` doubles as the expected answer: true means that the
  // second frame brings the change, false that it must not.
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor);
    engine::Engine e;
    EditorApp app;
    if (editor) e.setApplication(&app);
    auto data = skin();
    auto& img = skinned<engine::Image, FlexibleUIImage>(e, "Img", data);
    auto& text = skinned<engine::Text, FlexibleUIText>(e, "Text", data);
    e.frame();
    // The new values differ from those the first frame applied, so equality after the next frame
    // can only come from a fresh copy.
    data->imageColor = {1, 0, 0, 1};
    data->font = "Other";
    e.frame();
    EXPECT_EQ(img.color == data->imageColor, editor);
    EXPECT_EQ(text.font == "Other", editor);
    // Initialize copies the data at once, without a frame and in both modes; in the editor it
    // finds the values already there.
    img.object().getComponent<FlexibleUIImage>()->Initialize();
    text.object().getComponent<FlexibleUIText>()->Initialize();
    EXPECT_EQ(img.color, data->imageColor);
    EXPECT_EQ(text.font, "Other");
  }
}

TEST(SmallUtilities, FrameRateRequestAndLinksGoToTheApplication) {
  engine::Engine e;
  e.registerScene(0, "MainMenu", [](engine::Engine& eng) { buildMainMenu(eng, "https://home.example/sandtomb"); });
  e.loadSceneNow(0);
  e.frame();
  EXPECT_EQ(e.app().targetFrameRate(), 60);
  menu_test::tap(e, "Website");
  ASSERT_EQ(e.app().openedUrls().size(), 1u);
  EXPECT_EQ(e.app().openedUrls()[0], "https://home.example/sandtomb");

  // Quotes, shell characters and a newline must arrive exactly as given, with nothing escaped, cut
  // or interpreted on the way to the application.
  const std::string odd = "https://a.example/?q=\"x\";$(rm -rf ~)\n-";
  e.find("Menu")->getComponent<OpenHttpURL_Script>()->OpenHttpURL(odd);
  EXPECT_EQ(e.app().openedUrls().back(), odd);
}

namespace sandtomb {
namespace {

// With no website configured the control is the game's own page, over the
// menu, and "back" closes it; no link is opened.
TEST(SmallUtilities, WithNoWebsiteTheControlShowsTheGamesOwnPage) {
  engine::Engine e;
  e.registerScene(0, "MainMenu", [](engine::Engine& eng) { buildMainMenu(eng, ""); });
  e.loadSceneNow(0);
  e.frame();
  engine::Object* label = e.find("Website")->findChild("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getComponent<engine::Text>()->text, "About");
  EXPECT_EQ(e.find("About"), nullptr) << "hidden until asked for";
  menu_test::tap(e, "Website");
  // A successful find shows that the page is live now, as the same lookup returned null before the
  // tap. The pointer is kept because find would no longer return the page once it is closed.
  engine::Object* page = e.find("About");
  ASSERT_NE(page, nullptr);
  const std::string credits = page->findChild("Frame")->findChild("Credits")->getComponent<engine::Text>()->text;
  EXPECT_NE(credits.find("MIT licence"), std::string::npos) << credits;
  EXPECT_TRUE(e.app().openedUrls().empty());
  menu_test::tap(e, "Close About");
  EXPECT_FALSE(page->activeInHierarchy());
}

// The build setting is what the game opens.
TEST(SmallUtilities, TheWebsiteIsTheBuildsSetting) { EXPECT_EQ(websiteUrl(), SANDTOMB_WEBSITE_URL_SETTING); }

}  // namespace
}  // namespace sandtomb
