// XEX2 parsing and image loading, and the runtime's LoadXexImage and
// PrepareModuleLaunch on a small guest image.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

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
  // The builder puts the file format info at 0x50 and the image data at
  // 0x1000: fewer bytes than the two type words, or a block that reaches one
  // byte into the image data.
  for (uint32_t size : {7u, 0x1000u - 0x50u + 1u}) {
    auto plain_info = good;
    orun::test::detail::put32(plain_info, 0x50, size);
    cases.push_back({"file format info of a bad size", plain_info});
  }
  // Basic compression info cut inside its second block: only the first would load.
  XexLayout two_blocks;
  two_blocks.compression = 1;
  two_blocks.blocks = {{0x1000, 0}, {0, 0}};
  auto cut_block = BuildXex(two_blocks);
  orun::test::detail::put32(cut_block, 0x50, 8 + 8 + 7);
  cases.push_back({"basic compression info ending inside a block", cut_block});
  // The security info moved onto the stack size entry (0x38): its image size
  // word would be that entry's value, a plausible 0x2000.
  XexLayout stack_entry;
  stack_entry.stack_size = 0x2000;
  auto security_in_table = BuildXex(stack_entry);
  orun::test::detail::put32(security_in_table, 0x10, 0x38);
  cases.push_back({"security info inside the header table", security_in_table});
  for (uint32_t size : {1u, 0x1001u}) {
    XexLayout partial_page;
    partial_page.image_size = size;
    cases.push_back({"image size not whole pages", BuildXex(partial_page)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orun::xex::Header header;
    std::string error;
    EXPECT_EQ(orun::xex::ParseHeader(c.file, &header, &error), orun::kStatusInvalidImageFormat);
    EXPECT_FALSE(error.empty());
  }
}

// The image data may start right where the header's last part (the security
// info up to its load address word, at 0x60 + 0x114 in the builder's layout)
// ends, and not a byte earlier.
TEST_F(XexLoaderTest, ImageDataMayStartRightAtTheHeaderEnd) {
  constexpr uint32_t kHeaderEnd = 0x60 + 0x114;
  auto file = BuildXex({});
  file.resize(kHeaderEnd);
  file.insert(file.end(), {0x5A, 0x6B, 0x7C});
  orun::test::detail::put32(file, 0x08, kHeaderEnd);
  orun::xex::Header header;
  std::string error;
  ASSERT_EQ(orun::xex::ParseHeader(file, &header, &error), 0u) << error;
  ASSERT_EQ(orun::xex::LoadModuleImage(file, header, memory, kImageBase, kImageSize, &error), 0u)
      << error;
  EXPECT_EQ(bytes(0x82000000, 4), (std::vector<uint8_t>{0x5A, 0x6B, 0x7C, 0}));

  orun::test::detail::put32(file, 0x08, kHeaderEnd - 1);
  EXPECT_EQ(orun::xex::ParseHeader(file, &header, &error), orun::kStatusInvalidImageFormat);
  EXPECT_NE(error.find("starts inside the header, which ends at 174"), std::string::npos) << error;
}

// A converted plain image may carry more file format info than its two type
// words (up to the image data at 0x1000): it loads as with 8 bytes.
TEST_F(XexLoaderTest, PlainImageWithLongerFileFormatInfoLoads) {
  XexLayout layout;
  layout.image = {9, 8, 7, 6};
  layout.image_size = 0x1000;
  for (uint32_t size : {9u, 16u, 0x1000u - 0x50u}) {
    SCOPED_TRACE(size);
    auto file = BuildXex(layout);
    orun::test::detail::put32(file, 0x50, size);
    put_u32(0x82000004, 0x55555555);  // stale bytes the load must clear
    orun::xex::Header header;
    std::string error;
    ASSERT_EQ(orun::xex::ParseHeader(file, &header, &error), 0u) << error;
    EXPECT_EQ(header.compression, orun::xex::Compression::kNone);
    ASSERT_EQ(orun::xex::LoadModuleImage(file, header, memory, kImageBase, kImageSize, &error), 0u)
        << error;
    EXPECT_EQ(bytes(0x82000000, 5), (std::vector<uint8_t>{9, 8, 7, 6, 0}));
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
  layout.image_size = 0x1000;  // whole pages; the blocks give the first 0x35 bytes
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
  past_file.image_size = 0x1000;
  cases.push_back({"block past the file", past_file, orun::kStatusInvalidImageFormat});
  XexLayout past_image;
  past_image.compression = 1;
  past_image.image = {1, 2, 3, 4};
  past_image.blocks = {{4, 0x1000}};
  past_image.image_size = 0x1000;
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

// A default stack size no thread can have is refused when the module loads,
// with its reason, not left for the launch to fail on; the largest one the
// kernel can give (the virtual range less the thread block) loads.
TEST_F(RuntimeModuleTest, StackSizeNoThreadCanHaveIsRefusedAtLoad) {
  auto runtime = MakeRuntime();
  for (const uint32_t stack : {0x3FFFF001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(stack);
    XexLayout layout;
    layout.stack_size = stack;
    Write("default.xex", BuildXex(layout));
    std::string reason;
    EXPECT_EQ(runtime->LoadXexImage("game:\\default.xex", &reason),
              orun::kStatusInvalidImageFormat);
    EXPECT_EQ(reason, fmt::format("default stack size {:X} is larger than a thread's stack can "
                                  "be (3FFFF000)",
                                  stack));
    EXPECT_FALSE(runtime->module_loaded());
  }
  XexLayout largest;
  largest.stack_size = 0x3FFFF000;
  Write("default.xex", BuildXex(largest));
  EXPECT_EQ(runtime->LoadXexImage("game:\\default.xex"), 0u);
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
