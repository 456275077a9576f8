// Every page painted through the GDI+ canvas into an off-screen bitmap.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include "core/pages.h"
#include "core/test_util.h"
#include "win32/gdiplus_canvas.h"

namespace launcher {
namespace {

using namespace Gdiplus;

class GdiplusPagesTest : public ::testing::Test {
 protected:
  // GDI+ has to be running before the first bitmap is made and until the last one is gone, so it
  // is started and stopped once around the whole suite.
  static void SetUpTestSuite() {
    GdiplusStartupInput in;
    GdiplusStartup(&token_, &in, nullptr);
  }
  static void TearDownTestSuite() { GdiplusShutdown(token_); }
  static ULONG_PTR token_;
};
ULONG_PTR GdiplusPagesTest::token_ = 0;

TEST_F(GdiplusPagesTest, EveryPageDrawsSomething) {
  test::FakeServices services;
  App app;
  app.services = &services;
  app.resolutions = {{1280, 720}};
  app.SetStatus(L"VELRA is running. Logs are saved in out\\game\\logs.", false);
  std::array<Bitmap*, 5> pictures{};
  for (Page page :
       {Page::Main, Page::Settings, Page::Graphics, Page::Input, Page::Update, Page::Photos}) {
    app.page = page;
    // A fresh bitmap for each page, so that no page passes on the pixels of the one before.
    Bitmap back(1600, 900, PixelFormat32bppPARGB);
    {
      // The inner scope ends the Graphics object before the bitmap is read.
      Graphics g(&back);
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      g.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
      win32::GdiplusCanvas canvas(g, pictures);
      Frame f{app, canvas};
      PaintPage(f);
    }
    Color c;
    // A button on the main page, the panel of every other page.
    back.GetPixel(1100, page == Page::Main ? 700 : 300, &c);
    // The bitmap starts out fully transparent, so 0 means that nothing was painted at this point.
    EXPECT_NE(c.GetValue(), 0u) << static_cast<int>(page);
  }
}

}  // namespace
}  // namespace launcher
