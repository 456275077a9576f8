// The emitter description initialisers over an image whose source words each
// hold their own pattern (the float at 0x823E9434 a signalling NaN, so a copy
// through arithmetic would show): every record gets its row's words, the
// counts as integers, and the gap and tail of its slot keep their bytes.
#include <set>

#include "game_rows.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;
namespace gg = velra::game::game_globals;

constexpr uint32_t kZ = 0x823E9434;
constexpr uint32_t kUntouched = 0xEEEEEEEE;

uint32_t source_pattern(uint32_t a) { return 0x3C000000u | ((a * 2246822519u) >> 6); }

class EmitterDescriptionsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ctx.r1 = 0x83E0F000;
    for (const auto& m : rows::emitter_descriptions) {
      for (uint32_t src : m.row.sources.word) {
        if (src != 0) put_u32(src, source_pattern(src));
      }
    }
    put_u32(kZ, 0x7F800001);
    for (uint32_t a = gg::kEmitterDescriptions;
         a < gg::kEmitterDescriptions + gg::kEmitterDescriptionCount * gg::kEmitterDescriptionSize;
         a += 4) {
      put_u32(a, kUntouched);
    }
    for (const auto& m : rows::emitter_descriptions) guest::call_indirect(ctx, base, m.routine);
  }
};

TEST_F(EmitterDescriptionsTest, EveryRecordHoldsItsSourcesAndKeepsGapAndTail) {
  std::set<uint32_t> records;
  for (const auto& m : rows::emitter_descriptions) {
    SCOPED_TRACE(testing::Message() << std::hex << m.routine);
    const uint32_t r = m.row.record;
    records.insert(r);
    ASSERT_EQ((r - gg::kEmitterDescriptions) % gg::kEmitterDescriptionSize, 0u);
    for (uint32_t o = 0; o < gg::kEmitterDescriptionSize; o += 4) {
      const uint32_t got = u32(r + o);
      if ((o >= 0x28 && o < 0x30) || o >= 0xC4) {
        EXPECT_EQ(got, kUntouched) << "+" << o;
      } else if (o == 0xB4) {
        EXPECT_EQ(got, static_cast<uint32_t>(m.row.sources.base_count));
      } else if (o == 0xB8) {
        EXPECT_EQ(got, static_cast<uint32_t>(m.row.sources.extra_bound));
      } else {
        EXPECT_EQ(got, u32(m.row.sources.word[o / 4])) << "+" << o;
      }
    }
    // The w lane of every vector is the float at 0x823E9434, bit for bit.
    for (uint32_t v : {0x00u, 0x10u, 0x30u, 0x40u, 0x50u, 0x60u, 0x70u, 0x80u}) {
      EXPECT_EQ(u32(r + v + 12), 0x7F800001u) << "+" << v;
    }
  }
  EXPECT_EQ(records.size(), gg::kEmitterDescriptionCount);
}

TEST_F(EmitterDescriptionsTest, RecordsMatchTheirListedWordsTwinsAndTemplates) {
  struct Case {
    uint32_t record, offset, source;  // source 0: the integer in count
    uint32_t count = 0;
  };
  const Case cases[] = {
      {0x83CAE8D0, 0x00, 0x823F2178},  // a record of its own
      {0x83CAE8D0, 0x88, 0x823F2170}, {0x83CAE8D0, 0xB8, 0, 1},
      {0x83CAD480, 0xB8, 0, 0},       {0x83CABC20, 0x04, 0x823F20A4},  // template A unchanged
      {0x83CABC20, 0xA8, 0x821CE424}, {0x83CABC20, 0xB4, 0, 2},
      {0x83CACC60, 0x04, 0x823F20C4},  // template B with its own words
      {0x83CACC60, 0x90, 0x823ECBD8}, {0x83CAD3B0, 0xB4, 0, 380},
      {0x83CACB90, 0x34, 0x823F2274},  // template C unchanged
      {0x83CAE250, 0x98, 0x820BD90C}, {0x83CADA30, 0xB4, 0, 10},
      {0x83CAD550, 0x98, 0x82E71BE0}, {0x83CAD2E0, 0x60, 0x82E72078},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.record << " +" << c.offset);
    EXPECT_EQ(u32(c.record + c.offset), c.source ? source_pattern(c.source) : c.count);
  }
  // Records with the same sources are byte-equal over their fields.
  const std::pair<uint32_t, uint32_t> twins[] = {
      {0x83CAECE0, 0x83CACAC0}, {0x83CABC20, 0x83CAB810}, {0x83CAD890, 0x83CAC510}};
  for (const auto& [a, b] : twins) {
    for (uint32_t o = 0; o < 0xC4; o += 4) EXPECT_EQ(u32(a + o), u32(b + o)) << std::hex << a;
  }
}

}  // namespace
}  // namespace velra::test
