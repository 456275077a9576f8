// Read streams over a mounted game root, and the tokeniser.
#include <filesystem>
#include <fstream>
#include <random>

#include "crt_test.h"
#include "orun/vfs.h"

namespace velra::test {
namespace {

namespace fs = std::filesystem;

// Checks reading text files line by line through the guest's stream calls, and splitting text into
// tokens. Each test gets its own temporary folder behind the global file system; open() writes a
// host file there and opens it by its "game:" path. Paths, modes and lines pass through fixed
// guest addresses, so each line read overwrites the one before.
constexpr uint32_t kPath = 0x83100000, kMode = 0x83100100, kLine = 0x83100200;

class StreamRoutinesTest : public CrtTest {
 protected:
  void SetUp() override {
    CrtTest::SetUp();
    // The random number and the test's name keep tests running at the same time out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("crt_streams_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    CrtTest::TearDown();
  }
  uint32_t open(const std::string& file, const std::string& text, const char* mode = "r") {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the guest opens the file; binary mode keeps "\r\n" as given.
    std::ofstream(root_ / "game" / file, std::ios::binary) << text;
    put_string(kPath, "game:\\" + file);
    put_string(kMode, mode);
    return crt::stream_open(ctx, base, kPath, kMode);
  }
  std::vector<std::string> lines(uint32_t stream, uint32_t size) {
    std::vector<std::string> out;
    while (crt::stream_read_line(ctx, base, stream, kLine, size)) out.push_back(narrow(kLine));
    return out;
  }
  fs::path root_;
};

TEST_F(StreamRoutinesTest, LinesKeepTheirLineFeedAndLongOnesArriveInPieces) {
  const std::string long_line(600, 'x');
  const uint32_t stream = open("a.txt", "one\r\ntwo\n" + long_line + "\nlast");
  ASSERT_NE(stream, 0u);
  // A size of 256 leaves 255 characters beside the terminator: 600 = 255 + 255 + 90, and the line
  // feed comes with the last piece.
  const std::string piece(255, 'x');
  std::string rest(90, 'x');
  rest += '\n';
  const std::vector<std::string> expected{"one\n", "two\n", piece, piece, rest, "last"};
  EXPECT_EQ(lines(stream, 256), expected);
  EXPECT_FALSE(crt::stream_read_line(ctx, base, stream, kLine, 256));
  crt::stream_close(ctx, base, stream);
}

TEST_F(StreamRoutinesTest, MissingFilesAndWritingModesOpenNothing) {
  put_string(kPath, "game:\\none.txt");
  put_string(kMode, "r");
  EXPECT_EQ(crt::stream_open(ctx, base, kPath, kMode), 0u);
  // The file exists by now, so the 0 comes from the mode.
  EXPECT_EQ(open("b.txt", "text", "w"), 0u);
  const uint32_t empty = open("c.txt", "");
  ASSERT_NE(empty, 0u);
  EXPECT_TRUE(lines(empty, 256).empty());
  crt::stream_close(ctx, base, empty);
}

TEST_F(StreamRoutinesTest, TokeniserSkipsLeadingDelimitersAndEndsTokensInPlace) {
  constexpr uint32_t kText = 0x83100400, kDelims = 0x83100500;
  put_string(kText, "  12\t name one\n");
  put_string(kDelims, " \t\n");
  // Carries the position between calls: a text of 0 goes on from here.
  uint32_t next = 0;
  EXPECT_EQ(narrow(crt::tokenise(base, kText, kDelims, next)), "12");
  EXPECT_EQ(narrow(crt::tokenise(base, 0, kDelims, next)), "name");
  EXPECT_EQ(narrow(crt::tokenise(base, 0, kDelims, next)), "one");
  EXPECT_EQ(crt::tokenise(base, 0, kDelims, next), 0u);
  EXPECT_EQ(crt::tokenise(base, 0, kDelims, next), 0u);
}

}  // namespace
}  // namespace velra::test
