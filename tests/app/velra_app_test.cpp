// The title app: its factory, its image description and its post-setup hook.
#include <gtest/gtest.h>

#include "orun/filesystem.h"
#include "test_app.h"
#include "title_flags.h"
#include "function_table.h"
#include "velra_app.h"

namespace {

using velra::test::AppTest;

TEST(VelraAppTest, ImageDescriptionOfTheTitle) {
  const orun::PPCImageInfo& image = velra::ImageInfo();
  // The code lies inside the image: it ends at 0x82410000 + 0x006696C4 = 0x82A796C4, and the image
  // ends at 0x83E90000.
  EXPECT_EQ(image.code_base, 0x82410000u);
  EXPECT_EQ(image.code_size, 0x006696C4u);
  EXPECT_EQ(image.image_base, 0x82000000u);
  EXPECT_EQ(image.image_size, 0x01E90000u);
  // Compares addresses: the image must point at the very table linked into the program.
  EXPECT_EQ(image.function_table, velra::kGuestFunctionTable);
  EXPECT_FALSE(image.init_crt_heap);
  EXPECT_EQ(image.post_setup_hook, nullptr);
  EXPECT_EQ(image.reserved, nullptr);
}

class VelraAppStartTest : public AppTest {};

TEST_F(VelraAppStartTest, FactoryMakesTheAppAndPostSetupInstallsTheFrameStats) {
  // Set before the app is made, so that startup finds the temporary root with its default.xex.
  flags.Set("game_data_root", orun::filesystem::PathToUtf8(MakeGameRoot()));
  std::unique_ptr<orun::ui::WindowedApp> made = velra::CreateApp()(*context);
  auto* app = dynamic_cast<velra::VelraApp*>(made.get());
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->app_name(), "velra");
  EXPECT_TRUE(app->positional_option_names().empty());
  // No source yet: it must come from the startup below, not from the constructor.
  EXPECT_FALSE(app->frame_stats_source());

  ASSERT_TRUE(app->OnStartup());
  ASSERT_TRUE(app->frame_stats_source());
  const orun::ui::FrameStats stats = app->frame_stats_source()();
  // Compared with the live getters instead of zero, so frames recorded earlier in the process do
  // no harm.
  EXPECT_EQ(stats.frame_count, velra::GetEngineFrameCount());
  EXPECT_EQ(stats.fps, velra::GetEngineFrameRate());
  EXPECT_EQ(context->RunMainMessageLoop(), 0);
  app->OnTeardown();
}

}  // namespace
