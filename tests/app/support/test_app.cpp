/*
 * Builds the world around each app test: the UI context is made after the guest setup and dropped
 * before the guest teardown, and game roots and config files go into the temporary folder.
 */
#include "test_app.h"

namespace velra::test {

void AppTest::SetUp() {
  GuestTest::SetUp();
  context = std::make_unique<orun::ui::HeadlessAppContext>();
  // These counters are globals and would carry over between tests.
  g_entry_runs.store(0);
  g_entry_reports.store(0);
}

void AppTest::TearDown() {
  context.reset();
  GuestTest::TearDown();
}

std::filesystem::path AppTest::MakeGameRoot(const XexLayout& layout) {
  const auto root = temp.path() / "game";
  std::filesystem::create_directories(root);
  WriteFile(root / "default.xex", BuildXex(layout));
  return root;
}

std::unique_ptr<TestApp> AppTest::MakeApp() {
  return std::make_unique<TestApp>(*context, temp.path() / "velra.toml");
}

}  // namespace velra::test
