// Observation of the render stack and the CPU render queue: classes logged
// once, matrices filed into the transform history, queue lists walked within
// their bounds.
#include "render_observation.h"

#include <string>

#include "capture_report.h"
#include "native60_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kDispatcher = 0x40070000;
constexpr uint32_t kLists = 0x40100000;  // entry-address arrays
constexpr uint32_t kEntries = 0x40080000;

class RenderObservationTest : public Native60Test {
 protected:
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_render_queue_probe", "true");
  }
  // The end address is exclusive: a list from kLists to kLists + 12 holds three 4-byte slots.
  // Where the two words sit in the dispatcher comes from the walker's own table, so the test
  // follows that layout.
  void set_list(uint32_t list, uint32_t start, uint32_t end) {
    put_u32(kDispatcher + native60::kRenderQueueLists[list].start, start);
    put_u32(kDispatcher + native60::kRenderQueueLists[list].end, end);
  }
  // Entry e: callback 0x82500000 + e, payload 0x100 + e, enabled or not.
  uint32_t entry(uint32_t e, bool enabled) {
    const uint32_t at = kEntries + 16 * e;
    put_u32(at + 4, 0x82500000 + e);
    put_u32(at + 8, 0x100 + e);
    // Only the lowest bit differs between the two values, so an entry with just the top bit set
    // must count as disabled.
    put_u16(at + 12, enabled ? 0x8001 : 0x8000);
    return at;
  }
  // Every slot gets the same entry address. The walk counts slots, not distinct entries, so one
  // record is enough for a list of thousands.
  void fill(uint32_t array, uint32_t count, uint32_t entry_address) {
    for (uint32_t i = 0; i < count; ++i) put_u32(array + 4 * i, entry_address);
  }
};

void plain_body(PPCContext&, uint8_t*) {}

TEST_F(RenderObservationTest, QueueListsOutsideTheirBoundsAreSkipped) {
  const uint32_t e = entry(0, false);
  // 0x1001 slots is one more than 16 KiB holds. The oversized case therefore has a valid entry in
  // every slot, and only its length can be the reason for skipping it.
  fill(kLists, 0x1001, e);
  struct Case {
    uint32_t start, end, entries;
  };
  // A bad list is skipped whole, not cut short: 0x4004 bytes give 0 entries, while 0x4000 bytes,
  // the longest accepted list, give 0x4000 / 4 = 4096. The misaligned list spans 12 bytes and
  // would otherwise count as 3.
  const Case cases[] = {
      {kLists + 12, kLists, 0},      // ends before its start
      {kLists + 2, kLists + 14, 0},  // not aligned
      {kLists, kLists + 0x4004, 0},  // over 16 KiB
      {kLists, kLists + 0x4000, 4096}, {kLists, kLists + 12, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end - c.start);
    set_list(3, c.start, c.end);
    EXPECT_EQ(native60::WalkRenderQueue(base, kDispatcher, 0).entries, c.entries);
  }
}

TEST_F(RenderObservationTest, QueueWalkStopsAt4096EntriesAndLogsEachNewEnabledPair) {
  // 3,000 entries in list 0 and 2,000 in list 1: 1,096 of list 1 are walked.
  const uint32_t off = entry(0, false);
  fill(kLists, 3000, off);
  fill(kLists + 0x4000, 2000, off);
  // Both slots point at one record. They add two to the enabled count but log one line, because a
  // line is written per new caller/callback pair.
  put_u32(kLists + 4 * 7, entry(1, true));
  put_u32(kLists + 4 * 8, entry(1, true));  // the same pair again
  // Slot 1095 is the last one walked: 3000 + 1095 slots come before it, which makes it number
  // 4096. Moving it by one would hide callback 82500002 from the log.
  put_u32(kLists + 0x4000 + 4 * 1095, entry(2, true));
  put_u32(kLists + 0x4000 + 4 * 1096, entry(3, true));  // past the walk
  set_list(0, kLists, kLists + 4 * 3000);
  set_list(1, kLists + 0x4000, kLists + 0x4000 + 4 * 2000);
  ctx.r3 = kDispatcher;
  // The link register supplies the caller in the log line and is half of the pair that makes an
  // entry new.
  ctx.lr = 0x82401234;
  native60::ObserveRenderQueue(ctx, base, plain_body);
  const auto lines = core_lines("VELRA CPU render queue: caller");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("caller 82401234, list 0, callback 82500001, payload 00000101, record "
                          "40080010; observation only"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("list 1, callback 82500002"), std::string::npos) << lines[1];
  // These 119 calls and the one above make 120, when the summary is written. Its entry and enabled
  // counts cover one call (entry 1 twice plus entry 2 gives 3), while the pair count runs over all
  // calls.
  for (int i = 1; i < 120; ++i) native60::ObserveRenderQueue(ctx, base, plain_body);
  EXPECT_EQ(core_lines("VELRA CPU render queue: 120 dispatcher calls, 4096 entries / 3 enabled "
                       "in this invocation, 2 distinct caller/callback pairs (capacity 128)")
                .size(),
            1u);
}

TEST_F(RenderObservationTest, RenderTypesLoggedOncePerClassUpTo128) {
  constexpr uint32_t kObjects = 0x40090000, kClasses = 0x400A0000;
  // Two classes more than the log takes. Objects lie 8 bytes apart and classes 64, so object i
  // names class kClasses + 64 * i, and each slot word tells its class and position: 0x203 is word
  // 3 of class 2.
  for (uint32_t i = 0; i < 130; ++i) {
    const uint32_t cls = kClasses + 64 * i;
    put_u32(kObjects + 8 * i, cls);
    for (uint32_t w = 1; w <= 8; ++w) put_u32(cls + 4 * w, 0x100 * i + w);
  }
  // Object 1 is a batch whose class names a child: the child (object 2) in
  // the short form.
  put_u32(kClasses + 64 + 16, 0x82470660);
  put_u32(kClasses + 64 + 20, 0x8275EF00);
  put_u32(kObjects + 8 + 4, kObjects + 16);
  // The batch is passed in r4, not r3. The line expected below is for its child, object 2 at
  // 40090010, with five slot words and the last three printed as zero.
  ctx.r4 = kObjects + 8;
  native60::ObserveBatchDraw(ctx, base, plain_body);
  EXPECT_EQ(core_lines("object 40090010, vtable 400A0080, slots4-32 00000201 00000202 00000203 "
                       "00000204 00000205 00000000 00000000 00000000")
                .size(),
            1u);
  // Class 2 already has its line from the batch and gets no second one. The limit is thus reached
  // at index 127, kClasses + 64 * 127 = 400A1FC0, and index 128 is refused.
  for (uint32_t i = 0; i < 130; ++i) native60::ObserveRenderType(base, kObjects + 8 * i, false);
  EXPECT_EQ(core_lines("VELRA render type:").size(), 128u);
  EXPECT_EQ(core_lines("vtable 400A0000, slots4-32 00000001 00000002").size(), 1u);
  EXPECT_EQ(core_lines("vtable 400A1FC0").size(), 1u) << "the 128th class";
  EXPECT_TRUE(core_lines("vtable 400A2000").empty()) << "the 129th";
}

TEST_F(RenderObservationTest, MatricesOfTheRenderStackGoToTheOpenFrame) {
  constexpr uint32_t kObject = 0x400B0000, kClass = 0x400C0000, kSource = 0x400D0000;
  put_u32(kObject, kClass);
  // Each word holds its own index, so a payload shows where it was read. The 64 words would fill
  // four matrices; the argument 3 limits the call to three.
  for (uint32_t w = 0; w < 64; ++w) put_u32(kObject + 16 + 4 * w, w);
  ctx.r3 = kObject;
  native60::ObserveDrawChainMatrices(ctx, base, plain_body, 3);
  native60::TransformHistory& h = native60::ThisThreadTransformHistory();
  EXPECT_EQ(h.count, 0u) << "no frame open";

  native60::CaptureFrameOpen();
  native60::ObserveDrawChainMatrices(ctx, base, plain_body, 3);
  ASSERT_EQ(h.count, 3u);
  // The third matrix starts 2 * 64 bytes after the first, at kObject + 16 + 128 = kObject + 144,
  // and its first word is 128 / 4 = 32.
  EXPECT_EQ((*h.current)[2].key, (std::array<uint32_t, 5>{kObject, kClass, kObject + 144, 0, 5}));
  EXPECT_EQ((*h.current)[2].payload[0], 32u);

  // The shading snapshot: the source by the class's word +28.
  put_u32(kObject + 8, 0x77);
  put_u32(kObject + 12, kSource);
  put_u32(kSource + 60, 0x3F800000);
  struct Case {
    uint32_t marker;
    uint64_t count;
  };
  // The unknown marker comes first, so the count staying at 3 shows that nothing was filed. Only
  // the second marker makes the word at +12 of the object count as a source.
  const Case cases[] = {{0x12345678, 3}, {0x827AB060, 4}};
  for (const Case& c : cases) {
    put_u32(kClass + 28, c.marker);
    native60::ObserveShadingSource(ctx, base, plain_body);
    EXPECT_EQ(h.count, c.count);
  }
  // The key now names the source address, with the object's word +8 as its fourth part. Payload
  // word 15 is the one written at kSource + 60, since 60 / 4 = 15.
  EXPECT_EQ((*h.current)[3].key, (std::array<uint32_t, 5>{kObject, kClass, kSource, 0x77, 2}));
  EXPECT_EQ((*h.current)[3].payload[15], 0x3F800000u);
  // One line for the class, although the object went through four observed calls.
  EXPECT_EQ(core_lines("VELRA render type: object 400B0000").size(), 1u);
  native60::CaptureFrameClose();
}

}  // namespace
}  // namespace velra::test
