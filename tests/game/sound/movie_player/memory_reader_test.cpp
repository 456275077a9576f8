// The memory source of a movie: which source kinds get a reader, the attach
// and detach that creation parameter word 0 = 2 turns off, and the header
// chunk search with and without a copy buffer.
#include <fmt/format.h>

#include <string>

#include "decoder_instance_fixture.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;

constexpr uint32_t kHandle = movie_handle(1);
constexpr uint32_t kInstance = 0x40100000;
constexpr uint32_t kSource = 0x40300000;
constexpr uint32_t kCopy = 0x40310000;
constexpr uint32_t kReader = 0x40320000;
constexpr uint32_t kTable = 0x40321000;
constexpr uint32_t kOps = 0x82A72000;         // interface operations, 4 bytes apart
constexpr uint32_t kDigitTable = 0x82AA2B58;  // digit value of each byte, a word each

class MemoryReaderTest : public DecoderInstanceTest {
 protected:
  void SetUp() override {
    DecoderInstanceTest::SetUp();
    put_u32(kReader, kTable);
    for (uint32_t slot : {12u, 20u, 24u, 32u, 36u}) {
      put_u32(kTable + slot, kOps + slot);
      fake(kOps + slot, [this, slot](PPCContext& c, uint8_t* b) {
        reader_ops.push_back({slot, guest::r32(c.r4), guest::r32(c.r5)});
        if (slot == 36) c.r3 = held;
        if (slot == 24) {
          guest::store_u32(b, guest::r32(c.r6), kSource);
          guest::store_u32(b, guest::r32(c.r6) + 4, held);
        }
      });
    }
    for (uint32_t c = 0; c < 10; ++c) put_u32(kDigitTable + 4 * ('0' + c), c);
    for (uint32_t c = 0; c < 6; ++c) put_u32(kDigitTable + 4 * ('A' + c), 10 + c);
    put_string(kTagHeaderChunk, "HEADER_");
    put_u32(kHandle + H::kInstance, kInstance);
    put_u32(kHandle + H::kMemoryReader, kReader);
    put_u32(kHandle + H::kSourceBuffer, kSource);
    put_u32(kHandle + H::kSourceSize, 0x1000);
    // The instance passes its check and its third-stream node reads slot 7:
    // a bound reader lands in that slot's record 2.
    put_u32(kInstance + MoviePlayer::kState, 1);
    put_u32(component_address(kInstance, 8) + PlayerNode::kChannel, 7);
  }
  // The source starts with the header chunk: its tag, a payload of
  // `length` bytes at kSource + 16.
  void chunk_found(uint32_t length) { put_string(kSource, fmt::format("HEADER_.{:07X}.", length)); }
  // The four words of record 2 of slot 7, where the third-stream node keeps
  // the memory source's buffer; set to a mark no binding writes.
  static uint32_t bound_record() { return channel_address(kInstance, 7) + StreamSlot::kBody + 32; }
  std::vector<uint32_t> bound() const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4; ++k) out.push_back(u32(bound_record() + 4 * k));
    return out;
  }
  void mark_bound() {
    for (uint32_t k = 0; k < 4; ++k) put_u32(bound_record() + 4 * k, 0xB0B0B0B0);
  }
  static std::vector<uint32_t> marked() { return std::vector<uint32_t>(4, 0xB0B0B0B0); }
  std::vector<MovieCall> reader_ops;  // (slot, r4, r5)
  uint32_t held = 0x800;
};

TEST_F(MemoryReaderTest, ReaderOnlyForSourceKindsWithAnArea) {
  uint32_t previous = 0;
  for (auto [kind, made] : {std::pair{0u, true}, {0x101u, true}, {0x102u, false}, {1u, false}}) {
    put_u32(kHandle + H::kParams + MovieCreateParams::kSourceKind, kind);
    const uint32_t reader = run(sub_829C1928, kHandle);
    EXPECT_EQ(reader != 0, made) << kind;
    if (made) {
      EXPECT_NE(reader, previous);  // a fresh reader each time
      previous = reader;
    }
    EXPECT_EQ(u32(kHandle + H::kInstance), kInstance) << kind;
  }
}

TEST_F(MemoryReaderTest, NoReaderToBeHadGivesTheHandleUp) {
  using game::streaming::FileReaderObject;
  for (uint32_t i = 0; i < game::streaming::kFileReaderCount; ++i) {
    put_u32(game::streaming::kFileReaderPool + i * sizeof(FileReaderObject) + 4, 1);
  }
  text(kTextLeak, "leak");
  put_u32(kHandle + H::kInUse, 1);
  put_u32(kHandle + H::kParams + MovieCreateParams::kSourceKind, 0);
  EXPECT_EQ(run(sub_829C1928, kHandle), 0u);
  EXPECT_EQ(reported("movie: no memory reader for the memory source"), 1u);
  EXPECT_EQ(u32(kHandle + H::kInUse), 0u);
  EXPECT_EQ(u32(kHandle + H::kInstance), 0u);  // the record is cleared
  EXPECT_EQ(reader_ops.front().address, 12u);  // with its old memory reader released
}

TEST_F(MemoryReaderTest, AttachAndDetach) {
  // The attach binds the reader into record 2 of the instance's slot 7, the
  // detach empties that record again.
  mark_bound();
  EXPECT_EQ(run(sub_829C19B8, kHandle), 0u);
  EXPECT_EQ(bound(), (std::vector<uint32_t>{kReader, 0, 0, 0}));
  EXPECT_EQ(run(sub_829C1AE0, kHandle), 0u);
  EXPECT_EQ(bound(), (std::vector<uint32_t>{0, 0, 0, 0}));
  put_u32(component_address(kInstance, 8) + PlayerNode::kChannel, 8);  // no third stream
  mark_bound();
  EXPECT_EQ(run(sub_829C19B8, kHandle), 0xFFFFFFFFu);
  EXPECT_EQ(bound(), marked());
  put_u32(component_address(kInstance, 8) + PlayerNode::kChannel, 7);

  // Parameter word 0 = 2, or no reader: nothing is bound.
  put_u32(kHandle + H::kParams, 2);
  EXPECT_EQ(run(sub_829C19B8, kHandle), 0u);
  EXPECT_EQ(run(sub_829C1AE0, kHandle), 0u);
  EXPECT_EQ(run(sub_829C18F0, kHandle), 1u);
  put_u32(kHandle + H::kParams, 0);
  put_u32(kHandle + H::kMemoryReader, 0);
  EXPECT_EQ(run(sub_829C19B8, kHandle), 0u);
  EXPECT_EQ(bound(), marked());
}

TEST_F(MemoryReaderTest, ChunkKeptInPlaceDetachesTheReader) {
  chunk_found(300);
  put_u32(kHandle + H::kChunkCopy, 0);
  mark_bound();
  run(sub_829C1D68, kHandle);
  EXPECT_EQ(u32(kHandle + H::kChunkAddress), kSource + 16);
  EXPECT_EQ(u32(kHandle + H::kChunkLength), 300u);
  EXPECT_EQ(u32(kHandle + H::kChunkSearched), 1u);
  // The reader is detached: its record in slot 7 is emptied.
  EXPECT_EQ(bound(), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(reader_ops, (std::vector<MovieCall>{{36, 1, 0}}));
}

TEST_F(MemoryReaderTest, ChunkCopiedOutDrainsTheReader) {
  chunk_found(5);
  put_u32(kHandle + H::kChunkCopy, kCopy);
  put_string(kSource + 16, "hello!");
  guest::fill_guest(base, kCopy, 0x6A, 8);
  mark_bound();
  run(sub_829C1D68, kHandle);
  EXPECT_EQ(string_at(kCopy, 5), "hello");
  EXPECT_EQ(guest::load_u8(base, kCopy + 5), 0x6Au);
  EXPECT_EQ(u32(kHandle + H::kChunkAddress), kCopy);
  EXPECT_EQ(u32(kHandle + H::kChunkLength), 5u);
  EXPECT_EQ(bound(), marked());
  ASSERT_EQ(reader_ops.size(), 4u);
  EXPECT_EQ(reader_ops[0], (MovieCall{36, 1, 0}));
  EXPECT_EQ(reader_ops[1].address, 24u);
  EXPECT_EQ(reader_ops[1].r3, 1u);
  EXPECT_EQ(reader_ops[1].r4, 0x7FFFFFFFu);
  EXPECT_EQ(reader_ops[2].address, 32u);
  EXPECT_EQ(reader_ops[2].r3, 0u);
  EXPECT_EQ(reader_ops[3].address, 20u);
}

TEST_F(MemoryReaderTest, NoChunkOrNoData) {
  put_u32(kHandle + H::kChunkAddress, 1);
  put_u32(kHandle + H::kChunkLength, 1);
  run(sub_829C1D68, kHandle);  // the search finds nothing
  EXPECT_EQ(u32(kHandle + H::kChunkAddress), 0u);
  EXPECT_EQ(u32(kHandle + H::kChunkLength), 0u);
  EXPECT_EQ(u32(kHandle + H::kChunkSearched), 1u);

  held = 0;
  chunk_found(5);
  neighbours.clear();
  run(sub_829C1D68, kHandle);
  EXPECT_EQ(u32(kHandle + H::kChunkAddress), 0u);

  put_u32(kHandle + H::kMemoryReader, 0);
  held = 0x800;
  run(sub_829C1D68, kHandle);
  EXPECT_EQ(u32(kHandle + H::kChunkAddress), 0u);
  EXPECT_EQ(u32(kHandle + H::kChunkSearched), 1u);

  run(sub_829C1A20, kHandle);
  EXPECT_EQ(u32(kHandle + H::kChunkSearched), 0u);
  EXPECT_EQ(u32(kHandle + H::kHeaderSeen), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velra::test
