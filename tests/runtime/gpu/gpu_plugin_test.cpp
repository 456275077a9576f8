// The GPU plugin loader: bare names only, looked for beside the executable,
// and never a success without a plugin this runtime can drive.
#include <gtest/gtest.h>

#include <fstream>

#include "guest_test.h"
#include "orun/gpu/graphics_system.h"
#include "orun/ui/message_box.h"

namespace {

// Checks that LoadGpuPlugin returns null for a malformed name, an unknown backend, an absent file
// and a file that is present, with the log text telling the last three apart. The fixture adds
// nothing to GuestTest.
class GpuPluginTest : public velra::test::GuestTest {};

TEST_F(GpuPluginTest, NamesAndBackends) {
  for (const char* name : {"xenos", "gpu_2-test", "X"}) {
    EXPECT_TRUE(orun::gpu::IsBareGpuPluginName(name)) << name;
  }
  // Path separators, a colon, a dot and a space are each refused; the last name has only digits
  // and fails for its length.
  for (const char* name :
       {"", "../x", "a/b", "a\\b", "C:x", "x.dll", "a b",
        "0123456789012345678901234567890123456789012345678901234567890123456789"}) {
    EXPECT_FALSE(orun::gpu::IsBareGpuPluginName(name)) << name;
    EXPECT_EQ(orun::gpu::LoadGpuPlugin(name, "any"), nullptr) << name;
  }
  for (const char* backend : {"any", "d3d12", "vulkan"}) {
    EXPECT_TRUE(orun::gpu::IsKnownGpuBackend(backend));
  }
  EXPECT_FALSE(orun::gpu::IsKnownGpuBackend("Vulkan"));
  EXPECT_EQ(orun::gpu::LoadGpuPlugin("xenos", "opengl"), nullptr);
  EXPECT_TRUE(logged("gpu", "Unknown GPU backend 'opengl'"));
}

TEST_F(GpuPluginTest, MissingAndPresentPluginsAreBothRefused) {
  EXPECT_EQ(orun::gpu::LoadGpuPlugin("orun_test_absent", "any"), nullptr);
  EXPECT_TRUE(logged("gpu", "is not present"));

  const auto path = orun::gpu::GpuPluginPath("orun_test_present");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // loader looks for it.
  std::ofstream(path) << "not a library";
  EXPECT_EQ(orun::gpu::LoadGpuPlugin("orun_test_present", "any"), nullptr);
  std::filesystem::remove(path);
  EXPECT_TRUE(logged("gpu", "cannot drive a plugin"));
}

}  // namespace
