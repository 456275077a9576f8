// Page layout, hit regions and the routing of clicks, keys and timers.
#include <gtest/gtest.h>

#include "core/controller.h"
#include "core/pages.h"
#include "core/test_util.h"

namespace launcher {
namespace {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.resolutions = {{800, 600}, {1280, 720}, {1920, 1080}};
  }
  // One paint, as the window does it.
  void Paint() {
    canvas.calls.clear();
    Frame f{app, canvas};
    PaintPage(f);
  }
  // A click in canvas units with the canvas at scale 1.
  bool Click(float x, float y, bool right = false) {
    Paint();
    return OnButtonUp(app, static_cast<int>(x), static_cast<int>(y), right);
  }
  const HitRegion* RegionAt(float x, float y) {
    int i = HitTest(app, x, y);
    return i < 0 ? nullptr : &app.hitRegions[i];
  }
  test::FakeServices services;
  test::RecordingCanvas canvas;
  App app;
};

TEST(CanvasMapping, ScalesUniformlyAndCentres) {
  App app;
  struct Case {
    float w, h, scale, ox, oy;
  } cases[] = {{1920, 1080, 1.2f, 0, 0},
               {1280, 1024, 0.8f, 0, 152},
               {2560, 1080, 1.2f, 320, 0},
               {0, 0, 0.05f, -40, -22.5f}};
  for (const auto& c : cases) {
    UpdateCanvasMapping(app, c.w, c.h);
    EXPECT_FLOAT_EQ(app.canvasScale, c.scale);
    EXPECT_NEAR(app.canvasOffsetX, c.ox, 1e-3);
    EXPECT_NEAR(app.canvasOffsetY, c.oy, 1e-3);
  }
  UpdateCanvasMapping(app, 2560, 1080);
  float cx, cy;
  ClientToCanvas(app, 320, 0, cx, cy);
  EXPECT_NEAR(cx, 0, 1e-3);
  EXPECT_NEAR(cy, 0, 1e-3);
}

TEST(HitRegions, EdgesAndStackingOrder) {
  App app;
  AddHitRegion(app, RectF{100, 100, 50, 20}, [] {});
  EXPECT_EQ(HitTest(app, 100, 100), 0);
  EXPECT_EQ(HitTest(app, 149.9f, 119.9f), 0);
  EXPECT_EQ(HitTest(app, 150, 110), -1);
  EXPECT_EQ(HitTest(app, 120, 120), -1);
  AddHitRegion(app, RectF{120, 100, 50, 20}, [] {});
  EXPECT_EQ(HitTest(app, 130, 110), 1);  // the later one lies on top
}

TEST(Palette, LightenTruncates) {
  EXPECT_EQ(Lighten(0xFFB8E02A, 0.3f), 0xFFCDE969u);
  EXPECT_EQ(Lighten(kColorBlue, 0.25f), 0xFF5699E0u);
  EXPECT_EQ(Lighten(kColorDarkBlue, 0.18f), 0xFF386EB7u);
}

TEST_F(UiTest, MainPageButtonsAndFrameRate) {
  Paint();
  const test::DrawCall* version = canvas.FindText(L"v1.2.0");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(canvas.FindText(L"PLAY")->size, 66);
  ASSERT_NE(RegionAt(700, 800), nullptr);  // PLAY
  // 60 FPS is selected by default; 30 FPS saves at once.
  EXPECT_TRUE(Click(100, 800));
  EXPECT_EQ(app.settings.frame_rate_mode, 30);
  EXPECT_EQ(services.saves, 1);
  EXPECT_TRUE(Click(400, 800));
  EXPECT_EQ(app.settings.frame_rate_mode, 65);
  EXPECT_EQ(services.saves, 2);
  // Page buttons change the page, clear the status and save nothing.
  app.SetStatus(L"something", true);
  EXPECT_TRUE(Click(1200, 700));
  EXPECT_EQ(app.page, Page::Settings);
  EXPECT_EQ(app.statusText, L"");
  EXPECT_EQ(services.saves, 2);
  EXPECT_EQ(app.hoverId, -1);
}

TEST_F(UiTest, StatusPanelColoursFollowTheErrorFlag) {
  Paint();
  for (const auto& c : canvas.calls) EXPECT_FALSE(c.op == "fill" && c.r.x == 280 && c.r.y == 630);
  for (bool error : {false, true}) {
    app.SetStatus(L"hello", error);
    Paint();
    bool found = false;
    for (const auto& c : canvas.calls) {
      if (c.op == "fill" && c.r.x == 280 && c.r.y == 630) {
        found = true;
        EXPECT_EQ(c.a, error ? 0xD796143Cu : 0xBE082454u);
      }
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(UiTest, UpdateButtonStartsACheckOnlyWhenIdle) {
  EXPECT_TRUE(Click(1200, 860));
  EXPECT_EQ(app.page, Page::Update);
  EXPECT_EQ(services.jobs, std::vector<UpdateJob>{UpdateJob::Check});
  app.page = Page::Main;
  Click(1200, 860);  // busy: no second job
  EXPECT_EQ(services.jobs.size(), 1u);
  services.channel.Post([](UpdateProgress& p) {
    p.busy = false;
    p.restartReady = true;
  });
  app.page = Page::Main;
  Click(1200, 860);
  EXPECT_EQ(services.jobs.size(), 1u);
}

TEST_F(UiTest, ReturnAndEscapeRouting) {
  EXPECT_FALSE(OnKeyDown(app, kVkEscape));  // main page: nothing
  EXPECT_TRUE(OnKeyDown(app, kVkReturn));   // main page: the game launch runs its checks
  EXPECT_NE(app.statusText, L"");
  app.page = Page::Settings;
  EXPECT_FALSE(OnKeyDown(app, kVkReturn));
  EXPECT_TRUE(OnKeyDown(app, kVkEscape));
  EXPECT_EQ(app.page, Page::Main);
  app.page = Page::Update;
  services.channel.TryBeginJob();
  EXPECT_FALSE(OnKeyDown(app, kVkEscape));
  EXPECT_EQ(app.page, Page::Update);
  EXPECT_FALSE(MayClose(app));
  services.channel.Post([](UpdateProgress& p) { p.busy = false; });
  EXPECT_TRUE(MayClose(app));
  app.page = Page::Graphics;
  app.infoPopup = std::make_unique<InfoPopup>(InfoPopup{L"t", L"x"});
  EXPECT_TRUE(OnKeyDown(app, kVkEscape));
  EXPECT_EQ(app.infoPopup, nullptr);
  EXPECT_EQ(app.page, Page::Graphics);
}

TEST_F(UiTest, SubPageGeometry) {
  app.page = Page::Graphics;
  Paint();
  // Nine rows of 70: the panel ends at 804; widgets are 48 high, 11 below the row top.
  bool panel = false;
  for (const auto& c : canvas.calls) {
    if (c.op == "fill" && c.r.x == 150 && c.r.y == 150) {
      panel = true;
      EXPECT_FLOAT_EQ(c.r.y + c.r.h, 804);
    }
  }
  EXPECT_TRUE(panel);
  const HitRegion* info = RegionAt(960, 162 + 7);
  ASSERT_NE(info, nullptr);
  EXPECT_FLOAT_EQ(info->rect.y, 162 + 6);
  const HitRegion* sel = RegionAt(1050, 162 + 11);
  ASSERT_NE(sel, nullptr);
  EXPECT_FLOAT_EQ(sel->rect.h, 48);
  EXPECT_NEAR(sel->rect.w, 52.8f, 1e-4);  // the arrow area of a 48 high selector
}

TEST_F(UiTest, SelectorsWrapAndSave) {
  app.page = Page::Settings;
  // Winnings Multiplier row 1 (rows of 86): back from Normal wraps to 100x.
  const float y = 162 + 86 + 12 + 5;
  EXPECT_TRUE(Click(1050, y));
  EXPECT_EQ(app.settings.money_multiplier, 100);
  EXPECT_TRUE(Click(1046 + 186, y));  // the value area advances like the next arrow
  EXPECT_EQ(app.settings.money_multiplier, 1);
  EXPECT_EQ(services.saves, 2);
  app.page = Page::Graphics;
  // Anisotropic Filtering, row 7: back from 4x (3) then all the way round.
  const float ya = 162 + 7 * 70 + 11 + 5;
  app.settings.anisotropic_override = -1;
  Click(1050, ya);
  EXPECT_EQ(app.settings.anisotropic_override, 5);
  // MSAA Mode, row 3: from Off, back gives Emulated and sets native false.
  const float ym = 162 + 3 * 70 + 11 + 5;
  app.settings.msaa_off = true;
  app.settings.native_2x_msaa = true;
  Click(1050, ym);
  EXPECT_FALSE(app.settings.msaa_off);
  EXPECT_FALSE(app.settings.native_2x_msaa);
  app.settings.msaa_off = true;
  Click(1046 + 372 - 10, ym);
  EXPECT_FALSE(app.settings.msaa_off);
  EXPECT_TRUE(app.settings.native_2x_msaa);
  // Resolution, row 0: a stored value outside the list steps from position 0.
  const float yr = 162 + 11 + 5;
  app.settings.width = 1000;
  app.settings.height = 700;
  Click(1046 + 372 - 10, yr);
  EXPECT_EQ(app.settings.width, 1280);
  Click(1050, yr);
  EXPECT_EQ(app.settings.width, 800);
  Click(1050, yr);
  EXPECT_EQ(app.settings.width, 1920);
}

TEST_F(UiTest, TogglesFlipAndSaveWithoutLeavingThePage) {
  app.page = Page::Settings;
  app.SetStatus(L"kept", false);
  EXPECT_TRUE(Click(1046 + 372 - 20, 162 + 20));  // Continuous Music Playback
  EXPECT_TRUE(app.settings.keep_song);
  EXPECT_EQ(services.saves, 1);
  EXPECT_EQ(app.statusText, L"kept");
  // The toggle's knob and text move with its value.
  Paint();
  bool knob = false;
  for (const auto& c : canvas.calls) {
    if (c.op == "ellipse" && c.a == kColorWhite && c.r.y == 162 + 12 + 5) {
      knob = true;
      EXPECT_FLOAT_EQ(c.r.x, 1246 + 115);
      EXPECT_FLOAT_EQ(c.r.w, 52);
    }
  }
  EXPECT_TRUE(knob);
}

TEST_F(UiTest, HelpPopupIsModal) {
  app.page = Page::Settings;
  EXPECT_TRUE(Click(980, 162 + 30));  // info button of the first row
  ASSERT_NE(app.infoPopup, nullptr);
  EXPECT_EQ(app.infoPopup->title, L"Continuous Music Playback");
  // Only the popup's regions exist: the toggle underneath does nothing.
  Click(1046 + 372 - 20, 162 + 20);
  EXPECT_EQ(app.infoPopup, nullptr);
  EXPECT_FALSE(app.settings.keep_song);
  Click(980, 162 + 30);
  Click(400, 400);  // inside the panel: stays open
  EXPECT_NE(app.infoPopup, nullptr);
  Click(700, 650);  // CLOSE
  EXPECT_EQ(app.infoPopup, nullptr);
  // A page change by click closes it too.
  Click(980, 162 + 30);
  app.infoPopup->title = L"x";
  app.hintText = L"hint";
  Paint();
  app.hitRegions[0].onClick = [this] { app.page = Page::Main; };
  OnButtonUp(app, 0, 0, false);
  EXPECT_EQ(app.infoPopup, nullptr);
  EXPECT_EQ(app.hintText, L"");
}

TEST_F(UiTest, RightClickWithoutHandlerStillRepaints) {
  Paint();
  app.hoverId = 3;
  EXPECT_TRUE(OnButtonUp(app, 700, 800, true));
  EXPECT_EQ(app.hoverId, -1);
  EXPECT_EQ(services.started.size(), 0u);
  EXPECT_FALSE(OnButtonUp(app, 5, 5, false));  // nothing hit, no capture
}

TEST_F(UiTest, PhotoExampleOpensItsWindow) {
  app.page = Page::Photos;
  Click(1050, 162 + 86 + 30);
  EXPECT_EQ(services.examples, std::vector<std::wstring>{L"Photo FXAA - example"});
  Click(1046 + 372 - 20, 162 + 2 * 86 + 30);
  EXPECT_TRUE(app.settings.photo_supersample);
}

TEST_F(UiTest, UpdatePageShowsTheStateOfTheJob) {
  app.page = Page::Update;
  services.channel.Post([](UpdateProgress& p) { p.busy = true; });
  Paint();
  EXPECT_NE(canvas.FindText(L"Latest version:  checking..."), nullptr);
  EXPECT_NE(canvas.FindText(L"Please wait..."), nullptr);
  EXPECT_EQ(canvas.FindText(L"\u2039  BACK"), nullptr);
  services.channel.Post([](UpdateProgress& p) {
    p.busy = false;
    p.checkStarted = true;
    p.stepState[1] = kStepRunning;
    p.stepProgress[1] = 0.5f;
    p.stepState[2] = kStepFailed;
    p.failed = true;
    p.message = L"bad";
  });
  Paint();
  EXPECT_NE(canvas.FindText(L"Latest version:  \u2014"), nullptr);
  EXPECT_NE(canvas.FindText(L"50%"), nullptr);
  EXPECT_NE(canvas.FindText(L"\u2715"), nullptr);
  EXPECT_EQ(canvas.FindText(L"bad")->a, 0xFFFFA0B4u);
  bool halfBar = false;
  for (const auto& c : canvas.calls) {
    if (c.op == "fill" && c.r.x == 570 && c.r.y == 268 + 78 + 10 && c.a == kColorLime)
      halfBar = c.r.w == 300;
  }
  EXPECT_TRUE(halfBar);
  EXPECT_NE(canvas.FindText(L"CHECK AGAIN"), nullptr);
  services.channel.Post([](UpdateProgress& p) {
    p.updateAvailable = true;
    p.failed = false;
  });
  services.gameRunning = true;
  Click(1100, 850);  // INSTALL UPDATE while the game runs
  EXPECT_TRUE(services.jobs.empty());
  auto snap = services.channel.Snapshot();
  EXPECT_EQ(snap.message, L"Close VELRA, then press INSTALL UPDATE again.");
  EXPECT_TRUE(snap.failed);
  services.gameRunning = false;
  Click(1100, 850);
  EXPECT_EQ(services.jobs, std::vector<UpdateJob>{UpdateJob::Install});
}

TEST_F(UiTest, TimersAndMessages) {
  services.timers[kUpdateTimerId] = kUpdateTimerMs;
  services.channel.TryBeginJob();
  EXPECT_FALSE(OnUpdateProgress(app));
  EXPECT_EQ(services.timers.count(kUpdateTimerId), 1u);
  services.channel.Post([](UpdateProgress& p) { p.busy = false; });
  app.page = Page::Update;
  EXPECT_TRUE(OnUpdateProgress(app));
  EXPECT_EQ(services.timers.count(kUpdateTimerId), 0u);
  EXPECT_TRUE(OnTimer(app, kUpdateTimerId));
  app.page = Page::Main;
  EXPECT_FALSE(OnTimer(app, kUpdateTimerId));
  // The watch timer polls only on the controller tab and repaints on a change.
  EXPECT_FALSE(OnTimer(app, kPadCheckTimerId));
  EXPECT_EQ(services.polls, 0);
  app.page = Page::Input;
  app.inputTabIsController = true;
  EXPECT_FALSE(OnTimer(app, kPadCheckTimerId));
  services.padOpen = true;
  EXPECT_TRUE(OnTimer(app, kPadCheckTimerId));
  EXPECT_FALSE(OnTimer(app, kPadCheckTimerId));
}

}  // namespace
}  // namespace launcher
