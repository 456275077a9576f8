// The record test of a two-character timeline scene.
#include <cmath>
#include <limits>
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "track_script_fixture.h"

namespace velra::test {
namespace {

// The four tables are reached in two ways: A and C through pointer arrays indexed by the
// character's code, B and D at fixed addresses. A fake ground probe supplies the distances.
class PairRecordTableTest : public TrackScriptFixture {
 protected:
  static constexpr uint32_t kCharacters = 0x833B8520;
  static constexpr uint32_t kTableA = 0x83E20000, kTableC = 0x83E20400;
  static constexpr uint32_t kTableB = 0x82D8E0A4, kTableD = 0x82D8E10C;
  static constexpr uint8_t kCode = 6;

  // What the fake answers for one character: the surface code it returns and the distance it
  // writes back.
  struct Probe {
    uint32_t code = 0;
    float distance = 0.0f;
  };

  void SetUp() override {
    TrackScriptFixture::SetUp();
    put_f32(0x823EB8BC, 50.0f);  // Cs: the listed surfaces' distance
    put_f64(0x823EB800, 40.0);   // Cd: no ground below
    // Character 0 stands at x = 1, z = 3 and character 1 at x = 2, z = 4, so the order of the
    // probes can be read from the coordinates. Both share one code and thus the same tables A and
    // C.
    for (uint32_t k = 0; k < 2; ++k) {
      put_u8(kCharacters + 152 * k + 1, kCode);
      put_f32(kCharacters + 152 * k + 12, 1.0f + k);
      put_f32(kCharacters + 152 * k + 20, 3.0f + k);
    }
    put_u32(0x82E168F0 + 4 * kCode, kTableA);
    put_u32(0x82E16970 + 4 * kCode, kTableC);
    // A table that a test does not fill must still have an end mark, or the search would run on
    // into other memory.
    for (const uint32_t t : {kTableA, kTableB, kTableC, kTableD}) end_table(t);
    // The player's words for the two characters are 24 bytes apart. A zero in this one keeps that
    // character's tables from being searched.
    put_u32(kPlayer + 12, 1);
    put_u32(kPlayer + 36, 1);
    // The incoming distance is recorded before the answer overwrites it, because r5 points to the
    // same float for both.
    fake(0x825BF5F0, [this](PPCContext& c, uint8_t* b) {
      const uint32_t block = guest::r32(c.r6);
      probes_seen.push_back({guest::load_f32(b, block), guest::load_f32(b, block + 4),
                             guest::load_f32(b, block + 8), guest::load_f32(b, block + 12),
                             guest::load_u32(b, block + 20), guest::r32(c.r3),
                             guest::load_f32(b, guest::r32(c.r5)), guest::r32(c.r7)});
      // The first call gets the first answer, and any later call gets the second. This ties the
      // answers to the characters only while character 0 is probed first.
      const Probe& answer = probes[probes_seen.size() - 1 < 2 ? probes_seen.size() - 1 : 1];
      guest::store_f32(b, guest::r32(c.r5), answer.distance);
      c.r3 = answer.code;
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    TrackScriptFixture::TearDown();
  }

  // A record is 20 bytes long, and a type of 3 in its first halfword ends the table.
  void end_table(uint32_t table, uint32_t at = 0) { put_u16(table + 20 * at, 3); }
  // The end mark moves right behind the record just written, so records must be put in rising
  // order. Writing record 0 again cuts the table to one record.
  void put_record(uint32_t table, uint32_t at, int16_t type, uint16_t state, float threshold) {
    put_u16(table + 20 * at, static_cast<uint16_t>(type));
    put_u16(table + 20 * at + 2, state);
    put_f32(table + 20 * at + 4, threshold);
    end_table(table, at + 1);
  }
  // Clearing the log restarts the fake at its first answer. The odd value in r3 makes sure that a
  // result of 0 or 1 was really set by the routine.
  uint32_t test(uint32_t i) {
    probes_seen.clear();
    ctx.r3 = 0x12345678;
    ctx.r4 = i;
    sub_82426C98(ctx, base);
    return guest::r32(ctx.r3);
  }

  struct Seen {
    float x, z, f8, f12;
    uint32_t type, surface_set;
    float distance_in;
    uint32_t r7;
  };
  Probe probes[2];
  std::vector<Seen> probes_seen;
};

TEST_F(PairRecordTableTest, BothCharactersAreProbedBelowTheirPositions) {
  // A non-zero K0 shows which fields of the probe block and which start distance are taken from
  // it.
  put_f32(kK0, 0.5f);
  put_u32(kPlayer + 12, 0);  // character 0's tables are not searched
  EXPECT_EQ(test(0), 0u);
  ASSERT_EQ(probes_seen.size(), 2u) << "the other character is probed as well";
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(probes_seen[k].x, 1.0f + k);
    EXPECT_EQ(probes_seen[k].z, 3.0f + k);
    EXPECT_EQ(probes_seen[k].f8, 0.5f);
    EXPECT_EQ(probes_seen[k].f12, 0.5f);
    EXPECT_EQ(probes_seen[k].type, 2u);
    EXPECT_EQ(probes_seen[k].surface_set, 0x82E2DBD0u);
    EXPECT_EQ(probes_seen[k].distance_in, 0.5f);
    EXPECT_EQ(probes_seen[k].r7, 0u);
  }
}

// With K0 = 0, a positive threshold m needs d > m and a negative one needs d <= -m: for -10 a
// distance of 10 is still accepted, for -9 it is not. Comparisons with NaN are false, so a NaN
// distance fails m = 1.
TEST_F(PairRecordTableTest, DistanceConditionOfTheThreshold) {
  // Character 1's probe answers its distance; character 0's answer differs,
  // so only character 1's distance may decide.
  struct Case {
    uint32_t code;
    float probed;
    float threshold;
    bool matches;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, 10.0f, 5.0f, true},   {0, 10.0f, 10.0f, false},  // above K0: d > m
      {0, 10.0f, -10.0f, true}, {0, 10.0f, -9.0f, false},  // below K0: d not above -m
      {0, 10.0f, 0.0f, true},                              // K0: type and state alone
      {0, -3.0f, 39.0f, true},  {0, -3.0f, 40.0f, false},  // 0 or below: Cd = 40
      {0, 0.0f, 39.0f, true},   {15, 1.0f, 49.0f, true},   // listed surface: Cs = 50
      {39, 1.0f, 50.0f, false}, {14, 1.0f, 49.0f, false},  // 14 is not listed
      {0, nan, 1.0f, false},                               // a NaN distance is kept: not above 1
  };
  put_f32(kK0, 0.0f);
  put_u16(kCharacters + 152 + 64, 7);
  put_u32(kPlayer + 32, 2);  // character 1 wants type 2
  for (const Case& c : cases) {
    // Character 0's answer stands for a distance of 50 here. If it were used by mistake, the first
    // cases that expect no match would match.
    probes[0] = {15, 1.0f};
    probes[1] = {c.code, c.probed};
    put_record(kTableA, 0, 2, 7, c.threshold);
    EXPECT_EQ(test(1), c.matches ? 1u : 0u)
        << c.code << " " << c.probed << " " << c.threshold << " case " << (&c - cases);
  }
}

// K0 is raised above both the distance and the threshold. Neither 10 > 60 nor 10 <= -60 holds, so
// the match can only come from comparing the distance with K0.
TEST_F(PairRecordTableTest, DistanceBelowK0AlwaysHolds) {
  put_f32(kK0, 100.0f);
  probes[0] = {0, 10.0f};
  put_u16(kCharacters + 64, 7);
  put_record(kTableA, 0, 0, 7, 60.0f);  // d = 10 would not be above 60
  EXPECT_EQ(test(0), 1u);
}

// Equal bits are not enough: the record's 0x8000 is read as -32768 while the character's is 32768,
// so they differ. 0x7FFF is the same number either way and matches.
TEST_F(PairRecordTableTest, TypeAndStateMatchAsSignedRecordsAgainstTheStateWord) {
  struct Case {
    int16_t type;
    uint16_t record_state;
    uint16_t character_state;
    bool matches;
  };
  const Case cases[] = {
      {0, 7, 7, true},           {1, 7, 7, false}, {0, 8, 7, false}, {0, 0x8000, 0x8000, false},
      {0, 0x7FFF, 0x7FFF, true},
  };
  probes[0] = {0, 1.0f};
  for (const Case& c : cases) {
    put_u16(kCharacters + 64, c.character_state);
    put_record(kTableA, 0, c.type, c.record_state, 0.0f);
    EXPECT_EQ(test(0), c.matches ? 1u : 0u) << c.type << " " << c.record_state;
  }
}

// The order is A, B, C, D, and a null pointer ends the search instead of being skipped. With A
// null a match in B is not found; with C null B has already been searched, but D is not reached.
TEST_F(PairRecordTableTest, TablesAreSearchedInOrderUntilANullOne) {
  // Character 0 wants type 1 with state 4; a record matches in the table
  // named by `match`.
  struct Case {
    bool null_a, null_c;
    uint32_t match;
    bool found;
  };
  const Case cases[] = {
      {false, false, kTableA, true}, {false, false, kTableB, true}, {false, false, kTableC, true},
      {false, false, kTableD, true}, {true, false, kTableB, false}, {false, true, kTableB, true},
      {false, true, kTableD, false},
  };
  probes[0] = {0, 1.0f};
  put_u16(kCharacters + 64, 4);
  put_u32(kPlayer + 8, 1);
  for (const Case& c : cases) {
    for (const uint32_t t : {kTableA, kTableB, kTableC, kTableD}) {
      // Records that do not match walk before the end of each table;
      // a negative type does not end it.
      put_record(t, 0, 0, 4, 0.0f);
      put_record(t, 1, -1, 4, 0.0f);
      // The match comes third, behind two records that fail. In the next case the writes to
      // records 0 and 1 move the end mark back to 2, which removes this one.
      if (t == c.match) put_record(t, 2, 1, 4, 0.0f);
    }
    // Only A and C can be null, since B and D are not reached through a pointer in these arrays.
    put_u32(0x82E168F0 + 4 * kCode, c.null_a ? 0 : kTableA);
    put_u32(0x82E16970 + 4 * kCode, c.null_c ? 0 : kTableC);
    EXPECT_EQ(test(0), c.found ? 1u : 0u) << "case " << (&c - cases);
  }
}

}  // namespace
}  // namespace velra::test
