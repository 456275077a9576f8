// XEX2 parsing and image loading, and the runtime's LoadXexImage and
// PrepareModuleLaunch on a small guest image.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "guest_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"
#include "orun/xex.h"
#include "xex_builder.h"

namespace {

using orun::test::BuildXex;
using orun::test::XexLayout;
using velra::test::GuestTest;
using velra::test::kImageBase;
using velra::test::kImageSize;

class XexLoaderTest : public GuestTest {
 protected:
  orun::Status Load(const XexLayout& layout, std::string* error = nullptr) {
    const auto file = BuildXex(layout);
    orun::xex::Header header;
    orun::Status status = orun::xex::ParseHeader(file, &header, error);
    if (!orun::StatusSucceeded(status)) return status;
    return orun::xex::LoadModuleImage(file, header, memory, kImageBase, kImageSize, error);
  }
};

TEST_F(XexLoaderTest, HeaderFieldsAreRead) {
  XexLayout layout;
  layout.stack_size = 0x40000;
  layout.title_id = 0x12345678;
  const auto file = BuildXex(layout);
  orun::xex::Header header;
  ASSERT_EQ(orun::xex::ParseHeader(file, &header, nullptr), 0u);
  EXPECT_EQ(header.module_flags, 1u);
  EXPECT_EQ(header.entry_point, 0x82410000u);
  EXPECT_EQ(header.load_address, 0x82000000u);
  EXPECT_EQ(header.image_size, 0x1000u);
  EXPECT_EQ(header.default_stack_size, 0x40000u);
  ASSERT_TRUE(header.execution_info.has_value());
  EXPECT_EQ(header.execution_info->title_id, 0x12345678u);
  EXPECT_EQ(header.encryption, orun::xex::Encryption::kNone);
  EXPECT_EQ(header.compression, orun::xex::Compression::kNone);
}

TEST_F(XexLoaderTest, DamagedHeadersAreInvalidImages) {
  const auto good = BuildXex({});
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 0x10)});
  auto magic = good;
  magic[3] = '1';
  cases.push_back({"magic", magic});
  auto count = good;
  count[0x14] = 0x7F;  // far more optional headers than the file holds
  cases.push_back({"header count", count});
  auto exec = good;
  exec[0x18 + 16 + 4] = 0x7F;  // execution info offset past the end
  cases.push_back({"execution info", exec});
  auto security = good;
  security[0x10] = 0x7F;
  cases.push_back({"security info", security});
  auto data = good;
  data[0x08] = 0x7F;
  cases.push_back({"data offset", data});
  auto entry = good;
  entry[0x19] = 0xEE;  // the entry point key becomes unknown: no entry point
  cases.push_back({"no entry", entry});
  // Image data that starts inside the header would load header bytes as the
  // image: inside the header table, the optional headers' data, the security info.
  for (uint32_t offset : {0x10u, 0x30u, 0x60u, 0x100u}) {
    auto inside = good;
    orun::test::detail::put32(inside, 0x08, offset);
    cases.push_back({"data inside the header", inside});
  }
  // A second entry point or file format header instead of the stack size one.
  XexLayout with_stack;
  with_stack.stack_size = 0x40000;
  auto two_entries = BuildXex(with_stack), two_formats = two_entries;
  orun::test::detail::put32(two_entries, 0x18 + 8 * 4, orun::xex::kHeaderEntryPoint);
  cases.push_back({"two entry points", two_entries});
  // The second one names the first one's data: each alone is valid.
  orun::test::detail::put32(two_formats, 0x18 + 8 * 4, orun::xex::kHeaderFileFormatInfo);
  orun::test::detail::put32(two_formats, 0x18 + 8 * 4 + 4, 0x18 + 8 * 5 + 24);
  cases.push_back({"two file formats", two_formats});
  XexLayout unaligned;
  unaligned.load_address = 0x82000800;
  cases.push_back({"unaligned image base", BuildXex(unaligned)});
  XexLayout no_blocks;
  no_blocks.compression = 1;
  cases.push_back({"basic compression without blocks", BuildXex(no_blocks)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orun::xex::Header header;
    std::string error;
    EXPECT_EQ(orun::xex::ParseHeader(c.file, &header, &error), orun::kStatusInvalidImageFormat);
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(XexLoaderTest, PlainImageLandsAtItsLoadAddressZeroFilled) {
  put_u32(0x82000000 + 0x3000, 0xDEADBEEF);  // stale bytes the load must clear
  XexLayout layout;
  layout.image = {1, 2, 3, 4, 5};
  layout.image_size = 0x4000;
  ASSERT_EQ(Load(layout), 0u);
  EXPECT_EQ(bytes(0x82000000, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(u32(0x82000000 + 0x3000), 0u);
}

TEST_F(XexLoaderTest, BasicCompressionExpandsZeroRuns) {
  XexLayout layout;
  layout.compression = 1;
  layout.image = {0xA1, 0xA2, 0xB1, 0xB2, 0xB3};
  layout.blocks = {{2, 0x10}, {3, 0x20}};
  put_u8(0x82000005, 0x77);
  ASSERT_EQ(Load(layout), 0u);
  EXPECT_EQ(bytes(0x82000000, 3), (std::vector<uint8_t>{0xA1, 0xA2, 0}));
  EXPECT_EQ(u8(0x82000005), 0u);
  EXPECT_EQ(bytes(0x82000012, 4), (std::vector<uint8_t>{0xB1, 0xB2, 0xB3, 0}));
}

TEST_F(XexLoaderTest, LoadFailuresAreReportedWithTheirStatus) {
  struct Case {
    const char* what;
    XexLayout layout;
    orun::Status status;
  };
  std::vector<Case> cases;
  XexLayout encrypted;
  encrypted.encryption = 1;
  cases.push_back({"encrypted", encrypted, orun::kStatusNotSupported});
  XexLayout normal;
  normal.compression = 2;
  cases.push_back({"normal compression", normal, orun::kStatusNotSupported});
  XexLayout past_file;
  past_file.compression = 1;
  past_file.image = {1, 2};
  past_file.blocks = {{2, 0}, {0x100, 0}};
  cases.push_back({"block past the file", past_file, orun::kStatusInvalidImageFormat});
  XexLayout past_image;
  past_image.compression = 1;
  past_image.image = {1, 2, 3, 4};
  past_image.blocks = {{4, 0x10}};
  past_image.image_size = 8;
  cases.push_back({"blocks past the image", past_image, orun::kStatusInvalidImageFormat});
  XexLayout below;
  below.load_address = 0x81FFF000;
  cases.push_back({"below the image range", below, orun::kStatusImageOutOfRange});
  XexLayout over;
  over.image_size = kImageSize + 0x1000;  // would cover the indirect-call table
  cases.push_back({"over the image range", over, orun::kStatusImageOutOfRange});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(Load(c.layout, &error), c.status);
    EXPECT_FALSE(error.empty());
  }
}

// ---- The runtime ----

std::atomic<int> g_entry_calls{0};
void entry_fn(PPCContext& ctx, uint8_t*) { g_entry_calls.fetch_add(1); }
const orun::GuestFunctionEntry kTable[] = {{0x82410000, entry_fn}, {0, nullptr}};
const orun::PPCImageInfo kImage = {0x82410000, 0x006696C4, kImageBase, kImageSize,
                                   kTable,     false,      nullptr,    nullptr};

class RuntimeModuleTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    root_ =
        std::filesystem::temp_directory_path() /
        ("orun-xex-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    GuestTest::TearDown();
  }
  void Write(const std::string& name, const std::vector<uint8_t>& data) {
    std::ofstream(root_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
  std::unique_ptr<orun::Runtime> MakeRuntime() {
    auto runtime = std::make_unique<orun::Runtime>(root_, root_, "", root_, "");
    orun::RuntimeConfig config;
    config.kernel_initializer = orun::kernel::InitializeKernel;
    EXPECT_EQ(runtime->Setup(kImage, std::move(config)), 0u);
    return runtime;
  }
  std::filesystem::path root_;
};

TEST_F(RuntimeModuleTest, LoadsTheModuleAndLaunchesItsEntry) {
  Write("default.xex", BuildXex({}));
  auto runtime = MakeRuntime();
  ASSERT_EQ(runtime->LoadXexImage("game:\\default.xex"), 0u);
  EXPECT_EQ(runtime->title().title_id(), 0x4D5307E6u);
  EXPECT_EQ(u8(0x82000000), 0x11);

  g_entry_calls.store(0);
  orun::ObjectRef<orun::XThread> thread = runtime->PrepareModuleLaunch();
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->entry(), 0x82410000u);
  EXPECT_EQ(g_entry_calls.load(), 0) << "the main thread starts suspended";
  thread->Resume();
  EXPECT_EQ(thread->Wait(5000), orun::kStatusSuccess);
  EXPECT_EQ(g_entry_calls.load(), 1);
}

TEST_F(RuntimeModuleTest, EntryWithoutFunctionIsReportedAndTheThreadEnds) {
  XexLayout layout;
  layout.entry = 0x82410100;
  Write("default.xex", BuildXex(layout));
  auto runtime = MakeRuntime();
  ASSERT_EQ(runtime->LoadXexImage("d:\\default.xex"), 0u);
  auto thread = runtime->PrepareModuleLaunch();
  ASSERT_TRUE(thread);
  thread->Resume();
  EXPECT_EQ(thread->Wait(5000), orun::kStatusSuccess);
  EXPECT_TRUE(logged("cpu", "82410100"));
}

TEST_F(RuntimeModuleTest, GuestPathsStayBelowTheRoot) {
  Write("default.xex", BuildXex({}));
  auto runtime = MakeRuntime();
  struct Case {
    const char* path;
    orun::Status status;
  };
  for (const Case& c : {Case{"game:\\missing.xex", orun::kStatusObjectNameNotFound},
                        Case{"game:\\..\\default.xex", orun::kStatusObjectNameInvalid},
                        Case{"cache:\\default.xex", orun::kStatusObjectPathNotFound},
                        Case{"game:\\", orun::kStatusObjectNameNotFound}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(runtime->LoadXexImage(c.path), c.status);
    EXPECT_FALSE(runtime->module_loaded());
  }
  EXPECT_FALSE(runtime->PrepareModuleLaunch());
  EXPECT_TRUE(logged("runtime", "no module is loaded"));
}

}  // namespace
