// Stream slots: the set-up of the eight slots from a movie's set-up record
// (areas, types, rings and margins), its refusals, the source attachment and
// its target, the slot reader, the release of owned readers, the flags, the
// body records and the reader identities.
#include "stream_slot_fixture.h"

namespace velra::test {
namespace {

namespace bo = game::streaming;
namespace vd = game::video_decoder;

using StreamSlotSetupTest = StreamSlotTest;

TEST_F(StreamSlotSetupTest, EachSlotGetsItsAreaTypeAndRing) {
  // Areas follow one another from the block; slot 2 and slot 5 have none.
  setup_record({10000, 2049, 0, 300, 200, 0, 100, 50}, 4096);
  for (uint32_t e = 0; e < 16; ++e) put_u32(kPlayer + MP::kFrameTable + 136 * e, 0xAAAA0000 + e);
  put_u32(kPlayer + MP::kFrameTable + 4, 0x5EED);  // not a first word: kept
  ASSERT_EQ(set_up_slots(), 0u);
  EXPECT_TRUE(no_codes());

  struct Row {
    uint32_t type, storage, area, size_word;  // size_word: ring size or area size
  };
  const uint32_t a3 = kBlock + 10000 + 2049;
  const Row rows[] = {{5, 1, kBlock, 8192}, {5, 1, kBlock + 10000, 1}, {4, 0, 0, 0},
                      {1, 1, a3, 300},      {2, 1, a3 + 300, 200},     {1, 0, a3 + 500, 0},
                      {2, 1, a3 + 500, 100}};
  for (uint32_t n = 0; n < 7; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(u32(slot(n) + Slot::kType), rows[n].type);
    EXPECT_EQ(u32(slot(n) + Slot::kHasStorage), rows[n].storage);
    if (n != 2) {
      EXPECT_EQ(u32(slot(n) + Slot::kBody), n < 2 ? 0u : rows[n].area);
      EXPECT_EQ(u32(slot(n) + (n < 2 ? Slot::kStart : Slot::kQueueAreaSize)),
                n < 2 ? rows[n].area : rows[n].size_word);
    }
    for (uint32_t w : {Slot::kSignal, Slot::kFinished}) EXPECT_EQ(u32(slot(n) + w), 0u);
    EXPECT_EQ(u32(slot(n) + Slot::kProducer), 8u);
    EXPECT_EQ(u32(slot(n) + Slot::kConsumer), 8u);
  }
  // Slot 0's ring is two whole granules, the rest its margin; slot 1 keeps
  // 2048 bytes past a 1-byte ring. Each reader lies over its slot's area.
  const std::pair<uint32_t, uint32_t> rings[] = {{8192, 1808}, {1, 2048}};
  for (uint32_t n = 0; n < 2; ++n) {
    EXPECT_EQ(u32(slot(n) + Slot::kCapacity), rings[n].first);
    EXPECT_EQ(u32(slot(n) + Slot::kWord28), rings[n].second);
    const uint32_t reader = u32(slot(n) + Slot::kBuffer);
    ASSERT_EQ(reader, bo::kFileReaderPool + 64 * n);
    const auto& r = guest::at<bo::FileReaderObject>(base, reader);
    EXPECT_EQ(r.buffer.get(), u32(slot(n) + Slot::kStart));
    EXPECT_EQ(static_cast<uint32_t>(r.size.get()), rings[n].first);
    EXPECT_EQ(static_cast<uint32_t>(r.extra.get()), rings[n].second);
  }
  // The frame queues share the player's table, whose first words are
  // cleared; the plain slot has storage and no area.
  for (uint32_t n : {3u, 5u})
    EXPECT_EQ(u32(slot(n) + Slot::kFrameTable), kPlayer + MP::kFrameTable);
  for (uint32_t e = 0; e < 16; ++e) EXPECT_EQ(u32(kPlayer + MP::kFrameTable + 136 * e), 0u) << e;
  EXPECT_EQ(u32(kPlayer + MP::kFrameTable + 4), 0x5EEDu);
  EXPECT_EQ(u32(slot(7) + Slot::kType), 3u);
  EXPECT_EQ(u32(slot(7) + Slot::kHasStorage), 1u);
}

// A byte stream whose area leaves no ring stops the set-up with
// 0xFF00040C in the default record; a granule of 0 makes slot 0's whole area
// its ring.
TEST_F(StreamSlotSetupTest, RingSizesAndTheirRefusals) {
  struct Row {
    const char* name;
    uint32_t size0, granule, size1;
    uint32_t result, ring0, margin0;
  };
  const Row rows[] = {
      {"slot 1 of 2048", 4096, 4096, 2048, 0xFF00040C, 4096, 0},
      {"slot 1 of 2049", 4096, 4096, 2049, 0, 4096, 0},
      {"granule 0", 10000, 0, 0, 0, 10000, 0},
      {"area below one granule", 100, 4096, 0, 0xFF00040C, 0, 0},
      {"granule larger than a half", 6000, 4096, 0, 0, 4096, 1904},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sub_829A8180(ctx, base);
    guest::fill_guest(base, bo::kFileReaderPool, 0, bo::kFileReaderPoolSize);
    guest::fill_guest(base, slot(0), 0xEE, 8 * Slot::kSize);
    clear_codes();
    setup_record({row.size0, row.size1}, row.granule);
    EXPECT_EQ(set_up_slots(), row.result);
    EXPECT_EQ(first_code(0), row.result);
    if (row.ring0 != 0) {
      EXPECT_EQ(u32(slot(0) + Slot::kCapacity), row.ring0);
      EXPECT_EQ(u32(slot(0) + Slot::kWord28), row.margin0);
    } else {
      EXPECT_EQ(u32(slot(0) + Slot::kType), 0xEEEEEEEEu);  // slot 0 was not set up
    }
    // A failing slot stops the slots after it.
    if (row.result != 0) {
      EXPECT_EQ(u32(slot(7) + Slot::kType), 0xEEEEEEEEu);
    }
  }
  // No free reader: 0xFF00040A.
  clear_codes();
  for (uint32_t i = 0; i < bo::kFileReaderCount; ++i) put_u32(bo::kFileReaderPool + 64 * i + 4, 1);
  setup_record({4096}, 4096);
  EXPECT_EQ(set_up_slots(), 0xFF00040Au);
  EXPECT_EQ(first_code(0), 0xFF00040Au);
}

class SourceAttachmentTest : public StreamSlotTest {
 protected:
  static constexpr uint32_t kRecord = 0x40210000;
  void SetUp() override {
    StreamSlotTest::SetUp();
    setup_record({});  // slots 0, 1 and 2 empty and attachable
    set_up_slots();
  }
  void record(uint32_t mode, uint32_t reader, uint32_t area, int32_t ring, int32_t word20) {
    const uint32_t words[] = {
        mode, reader, area, static_cast<uint32_t>(ring), 0, static_cast<uint32_t>(word20)};
    for (uint32_t i = 0; i < 6; ++i) put_u32(kRecord + 4 * i, words[i]);
  }
  void node(uint32_t k, uint32_t cls) {
    put_u32(
        game::movie_player::component_address(kPlayer, k) + game::movie_player::PlayerNode::kTable,
        cls);
  }
};

TEST_F(SourceAttachmentTest, TheRecordCheckNeedsAReaderAndForAPlainRingItsArea) {
  struct Row {
    const char* name;
    uint32_t mode, reader, area;
    int32_t ring, word20;
    uint32_t result;
  };
  const Row rows[] = {
      {"usable ring", 0, 0x40500000, 0x40600000, 64, 0, 0},
      {"no reader", 1, 0, 0x40600000, 64, 0, 0xFF000408},
      {"a mode word needs only the reader", 1, 0x40500000, 0, 0, 1, 0},
      {"no area", 0, 0x40500000, 0, 64, 0, 0xFF000408},
      {"empty ring", 0, 0x40500000, 0x40600000, 0, 0, 0xFF000408},
      {"word 20 positive", 0, 0x40500000, 0x40600000, 64, 1, 0xFF000408},
      {"word 20 negative", 0, 0x40500000, 0x40600000, 64, -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    put_u32(slot(0) + Slot::kType, 4);
    clear_codes();
    record(row.mode, row.reader, row.area, row.ring, row.word20);
    EXPECT_EQ(call(sub_829D3198, {kPlayer, kRecord}), row.result);
    EXPECT_EQ(first_code(kPlayer), row.result);
    if (row.result == 0) {
      EXPECT_EQ(u32(slot(0) + Slot::kBuffer), row.reader);
      EXPECT_EQ(u32(slot(0) + Slot::kHasStorage), 1u);
    }
  }
}

// The source goes to the demultiplexer's input, else to the first decoder's;
// only an attachable slot takes it, once.
TEST_F(SourceAttachmentTest, TheTargetFollowsTheNodesPresent) {
  record(0, 0x40500000, 0x40600000, 64, 0);
  struct Row {
    uint32_t demux, video, audio, target;
  };
  for (const Row& row : {Row{1, 1, 1, 0}, Row{0, 1, 1, 1}, Row{0, 0, 1, 2}, Row{0, 0, 0, 0}}) {
    SCOPED_TRACE(row.target);
    guest::fill_guest(base, slot(0), 0, 8 * Slot::kSize);
    setup_record({});
    set_up_slots();
    put_u32(slot(row.target) + Slot::kTimestamps + 8, 3);  // a queue count, emptied
    node(1, row.demux ? 0x82A70000 : 0);
    node(2, row.video ? 0x82A70000 : 0);
    node(3, row.audio ? 0x82A70000 : 0);
    ASSERT_EQ(call(sub_829D3198, {kPlayer, kRecord}), 0u);
    for (uint32_t n = 0; n < 3; ++n) {
      EXPECT_EQ(u32(slot(n) + Slot::kBuffer), n == row.target ? 0x40500000u : 0u) << n;
    }
    EXPECT_EQ(u32(slot(row.target) + Slot::kCapacity), 64u);
    EXPECT_EQ(u32(slot(row.target) + Slot::kTimestamps + 8), 0u);
  }
  // A slot with a ring of its own (type 5) takes no reader.
  setup_record({4096}, 4096);
  set_up_slots();
  node(1, 0x82A70000);
  clear_codes();
  EXPECT_EQ(call(sub_829D3198, {kPlayer, kRecord}), 0xFF000409u);
  EXPECT_EQ(first_code(kPlayer), 0xFF000409u);
}

// A slot number past the eight is refused before anything is written: the
// shared table that follows slot 7 stays as it was.
TEST_F(SourceAttachmentTest, NumbersPastTheSlotsAreRefused) {
  record(0, 0x40500000, 0x40600000, 64, 0);
  put_u32(kPlayer + MP::kFrameTable, 4);  // looks like an attachable slot type
  for (uint32_t n : {8u, 9u}) {
    clear_codes();
    EXPECT_EQ(call(sub_829D2EB0, {kPlayer, kRecord, n}), 0xFF000409u);
    EXPECT_EQ(first_code(kPlayer), 0xFF000409u);
    clear_codes();
    EXPECT_EQ(call(sub_829D2770, {kPlayer, n, 0x40220000}), 0xFF000401u);
    EXPECT_EQ(first_code(kPlayer), 0xFF000401u);
  }
  EXPECT_EQ(bytes(kPlayer + MP::kFrameTable, 8), (std::vector<uint8_t>{0, 0, 0, 4, 0, 0, 0, 0}));
}

TEST_F(StreamSlotSetupTest, SlotReaderAndReleaseOfOwnedReaders) {
  setup_record({4096, 2100, 0}, 4096);
  ASSERT_EQ(set_up_slots(), 0u);
  constexpr uint32_t kOut = 0x40220000;
  put_u32(kOut, 0x5EED);
  EXPECT_EQ(call(sub_829D2770, {kPlayer, 2, kOut}), 0xFF000401u);  // no storage
  EXPECT_EQ(u32(kOut), 0u);
  EXPECT_EQ(first_code(kPlayer), 0xFF000401u);
  EXPECT_EQ(call(sub_829D2770, {kPlayer, 1, kOut}), 0u);
  EXPECT_EQ(u32(kOut), bo::kFileReaderPool + 64);

  // A caller's reader in slot 2 (type 4) is not the slots' to release.
  put_u32(slot(2) + Slot::kBuffer, bo::kFileReaderPool + 64 * 5);
  put_u32(bo::kFileReaderPool + 64 * 5 + 4, 1);
  call(sub_829D2A30, {kPlayer});
  for (uint32_t n : {0u, 1u}) {
    EXPECT_EQ(u32(slot(n) + Slot::kBuffer), 0u);
    EXPECT_EQ(u32(bo::kFileReaderPool + 64 * n + 4), 0u);  // back in the pool
  }
  EXPECT_EQ(u32(slot(2) + Slot::kBuffer), bo::kFileReaderPool + 64 * 5);
  EXPECT_EQ(u32(bo::kFileReaderPool + 64 * 5 + 4), 1u);
}

// The end and input-complete flags: slot 8 (no slot) reads end 0 and
// input-complete 1, and setting either there writes nothing (the shared table
// that follows slot 7 stays as it was).
TEST_F(StreamSlotSetupTest, SlotFlagsAndTheSlotThatIsNone) {
  guest::fill_guest(base, kPlayer + MP::kFrameTable, 0xAB, 16);
  for (uint32_t n : {8u, 9u}) {
    EXPECT_EQ(call(sub_829D2878, {kPlayer, n}), 0u) << n;
    EXPECT_EQ(call(sub_829D28B0, {kPlayer, n}), 1u) << n;
    call(sub_829D2860, {kPlayer, n, 1});
    call(sub_829D2898, {kPlayer, n, 1});
  }
  EXPECT_EQ(bytes(kPlayer + MP::kFrameTable, 16), std::vector<uint8_t>(16, 0xAB));
  call(sub_829D2860, {kPlayer, 3, 1});
  call(sub_829D2898, {kPlayer, 4, 1});
  EXPECT_EQ(call(sub_829D2878, {kPlayer, 3}), 1u);
  EXPECT_EQ(call(sub_829D28B0, {kPlayer, 3}), 0u);
  EXPECT_EQ(call(sub_829D2878, {kPlayer, 4}), 0u);
  EXPECT_EQ(call(sub_829D28B0, {kPlayer, 4}), 1u);
  EXPECT_EQ(u32(slot(3) + Slot::kSignal), 1u);
  EXPECT_EQ(u32(slot(4) + Slot::kFinished), 1u);
}

// Records 0 to 2 of a slot body copy in and out; record 3 would reach the
// slot's producer word and is neither written nor read.
TEST_F(StreamSlotSetupTest, BodyRecordsStayInsideTheBody) {
  constexpr uint32_t kIn = 0x40220000, kOut = 0x40220100;
  for (uint32_t i = 0; i < 4; ++i) put_u32(kIn + 4 * i, 0x11110000 + i);
  put_u32(slot(7) + Slot::kProducer, 8);
  call(sub_829D2498, {kPlayer, 7, 2, kIn});
  EXPECT_EQ(u32(slot(7) + Slot::kBody + 32), 0x11110000u);
  EXPECT_EQ(u32(slot(7) + Slot::kBody + 44), 0x11110003u);
  call(sub_829D24D0, {kPlayer, 7, 2, kOut});
  EXPECT_EQ(bytes(kOut, 16), bytes(kIn, 16));

  call(sub_829D2498, {kPlayer, 7, 3, kIn});
  EXPECT_EQ(u32(slot(7) + Slot::kProducer), 8u);
  call(sub_829D24D0, {kPlayer, 7, 3, kOut});
  EXPECT_EQ(bytes(kOut, 16), std::vector<uint8_t>(16, 0));
}

TEST_F(StreamSlotSetupTest, ReaderIdentitiesTellTheTwoKindsApart) {
  sub_829D2A28(ctx, base);
  EXPECT_EQ(u32(vd::kRingReaderIdentity), bo::kFileReaderTag);
  EXPECT_EQ(u32(vd::kInterfaceObjectIdentity), game::stream_layer::kMemorySourceName);
  // Both objects went back to their pools.
  EXPECT_EQ(u32(bo::kFileReaderPool + 4), 0u);
  EXPECT_EQ(u32(game::stream_layer::kMemorySourcePool + 4), 0u);

  const uint32_t ring = call(sub_829A8860, {0x40600000, 64, 0});
  const uint32_t source = call(sub_829B4080, {0x40610000, 64});
  struct Row {
    uint32_t reader, ring, source;
  };
  for (const Row& row : {Row{ring, 1, 0}, Row{source, 0, 1}, Row{0, 0, 0}}) {
    EXPECT_EQ(call(sub_829D2978, {row.reader}), row.ring) << row.reader;
    EXPECT_EQ(call(sub_829D29B8, {row.reader}), row.source) << row.reader;
  }
}

}  // namespace
}  // namespace velra::test
