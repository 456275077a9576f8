// The presentation clock record: its defaults and setters, the pass-through,
// the raised reference, the first synchronisation with its lead, the
// averaged correction by whole periods, the re-synchronisation past the
// threshold, the output that never runs backwards, the window limited to the
// 60-sample ring, and the debug log.
#include "game_test.h"
#include "sound/video_decoder/presentation_clock_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using C = PresentationClock;

constexpr uint32_t kClock = 0x40200000;
constexpr uint32_t kReference = 0x40210000, kSystem = 0x40210010, kOutput = 0x40210020;

class PresentationClockRecordTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ctx.r3 = kClock;
    sub_829DB598(ctx, base);
  }
  int64_t s64(uint32_t offset) const { return static_cast<int64_t>(u64(kClock + offset)); }
  int32_t s32(uint32_t offset) const { return static_cast<int32_t>(u32(kClock + offset)); }
  void set64(uint32_t offset, int64_t v) { put_u64(kClock + offset, static_cast<uint64_t>(v)); }
  void set32(uint32_t offset, int32_t v) { put_u32(kClock + offset, static_cast<uint32_t>(v)); }
  void pair(uint32_t address, int64_t count, int64_t rate) {
    put_u64(address, static_cast<uint64_t>(count));
    put_u64(address + 8, static_cast<uint64_t>(rate));
  }
  std::pair<int64_t, int64_t> pair_at(uint32_t address) const {
    return {static_cast<int64_t>(u64(address)), static_cast<int64_t>(u64(address + 8))};
  }
  // One update with the reference rc / rr and the system time sc / sr: the
  // output pair.
  std::pair<int64_t, int64_t> update(int64_t rc, int64_t rr, int64_t sc, int64_t sr) {
    pair(kReference, rc, rr);
    pair(kSystem, sc, sr);
    pair(kOutput, -7, -7);
    ctx.r3 = kClock;
    ctx.r4 = kReference;
    ctx.r5 = kSystem;
    ctx.r6 = kOutput;
    sub_829DB728(ctx, base);
    return pair_at(kOutput);
  }
  // A clock synchronised on the base (system 1,000, reference 0), with the
  // reference last seen at 0.
  void synchronised() {
    set32(C::kSynchronised, 1);
    set64(C::kBaseSystem, 1000);
    set64(C::kBaseReference, 0);
  }
};

TEST_F(PresentationClockRecordTest, CreationSetsTheDefaultsAndThePairSettersTheirOwnPair) {
  EXPECT_EQ(s32(C::kEnabled), 1);
  EXPECT_EQ(s32(C::kMode), 1);
  EXPECT_EQ(s32(C::kWindow), 10);
  EXPECT_EQ(s64(C::kBaseSystem), -1);
  EXPECT_EQ(s32(C::kResets), 1);  // the creation resets the statistics once
  EXPECT_EQ(pair_at(kClock + C::kPeriod), std::make_pair(int64_t{16683}, int64_t{1000000}));
  EXPECT_EQ(pair_at(kClock + C::kThreshold), std::make_pair(int64_t{200000}, int64_t{1000000}));
  EXPECT_EQ(pair_at(kClock + C::kLastOutput), std::make_pair(int64_t{0}, int64_t{1}));
  const std::pair<PPCFunc*, uint32_t> setters[] = {{sub_829DB288, C::kPeriod},
                                                   {sub_829DB2A0, C::kThreshold},
                                                   {sub_829DB2B8, C::kStartLead},
                                                   {sub_829DB2D0, C::kLead}};
  constexpr uint32_t kPair = 0x40210100;
  for (auto [setter, offset] : setters) {
    SCOPED_TRACE(offset);
    const std::vector<uint8_t> before = bytes(kClock, C::kSize);
    pair(kPair, 0x1122334455667788, 0x0102030405060708);
    ctx.r3 = kClock;
    ctx.r4 = kPair;
    setter(ctx, base);
    std::vector<uint8_t> want = before;
    for (uint32_t k = 0; k < 16; ++k) want[offset + k] = u8(kPair + k);
    EXPECT_EQ(bytes(kClock, C::kSize), want);
  }
}

TEST_F(PresentationClockRecordTest, AWindowAboveTheRingIsLimitedToSixty) {
  for (auto [value, window] : {std::pair<int32_t, int32_t>{61, 60}, {5, 5}, {0, 5}, {-3, 5}}) {
    ctx.r3 = kClock;
    ctx.r4 = guest::sign_extend(value);
    sub_829DB2E8(ctx, base);
    EXPECT_EQ(s32(C::kWindow), window) << value;
  }
  // A window word above 60 however it got there: the samples stay in the
  // ring and the first pair after it is untouched.
  set32(C::kWindow, 100);
  set32(C::kPushed, 60 + 7);
  const std::vector<uint8_t> after_ring = bytes(kClock + C::kLastReference, 16);
  for (int32_t k = 0; k < 60; ++k) set32(C::kRing + 4 * k, 100);
  ctx.r3 = kClock;
  ctx.r4 = 700;
  sub_829DB670(ctx, base);
  EXPECT_EQ(s32(C::kRing + 4 * 7), 700);  // slot 67 mod 60
  EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), (59 * 100 + 700) / 60);
  ctx.r3 = kClock;
  ctx.r4 = 100;
  sub_829DB6C8(ctx, base);
  EXPECT_EQ(s32(C::kRing + 4 * 59), 0);
  EXPECT_EQ(bytes(kClock + C::kLastReference, 16), after_ring);
}

TEST_F(PresentationClockRecordTest, PassThroughRaisedReferenceAndFirstSynchronisation) {
  // A system rate of 1 passes the reference through and records nothing.
  EXPECT_EQ(update(777, 1000, 5, 1), std::make_pair(int64_t{777}, int64_t{1000}));
  EXPECT_EQ(s64(C::kLastSeen), 0);
  // The first move of the reference synchronises on it plus the start-up
  // lead (5 ms at 1,000,000 = 5,000 counts), not the later lead.
  pair(kClock + C::kStartLead, 5, 1000);
  pair(kClock + C::kLead, 9, 1000);
  EXPECT_EQ(update(100000, 1000000, 3000, 1000), std::make_pair(int64_t{105000}, int64_t{1000000}));
  EXPECT_EQ(s32(C::kSynchronised), 1);
  EXPECT_EQ(s64(C::kBaseSystem), 3000);
  EXPECT_EQ(s32(C::kResets), 2);
  // A reference that falls back is raised to the last seen one, in the
  // caller's pair too; 1 ms of system time later the output moves on.
  EXPECT_EQ(update(40000, 1000000, 3001, 1000), std::make_pair(int64_t{106000}, int64_t{1000000}));
  EXPECT_EQ(static_cast<int64_t>(u64(kReference)), 100000);
  EXPECT_EQ(s64(C::kLastSeen), 100000);
  // Forced unsynchronised, a later base takes the later lead.
  set32(C::kForceUnsynchronised, 1);
  update(100000, 1000000, 3002, 1000);
  EXPECT_EQ(s32(C::kSynchronised), 0);
  set32(C::kForceUnsynchronised, 0);
  update(200000, 1000000, 3003, 1000);
  EXPECT_EQ(s64(C::kBaseReference), 209000);
}

TEST_F(PresentationClockRecordTest, AnAverageOffsetBeyondAPeriodMovesTheBaseByWholePeriods) {
  synchronised();
  // Nine earlier samples of 40,000 and one more now: an average of 40,000.
  for (int32_t k = 0; k < 9; ++k) set32(C::kRing + 4 * k, 40000);
  set32(C::kPushed, 9);
  // One second after the base the prediction is 1,000,000; the reference is
  // 40,000 ahead of it.
  const auto out = update(1040000, 1000000, 1000 + 1000000, 1000000);
  // q = 80,000 / 16,683 = 4, c = 3: the base moves 3 x 16,683 / 2 = 25,024.
  EXPECT_EQ(s32(C::kAverage), 40000);
  EXPECT_EQ(s32(C::kForward), 3);
  EXPECT_EQ(s32(C::kBackward), 0);
  EXPECT_EQ(s64(C::kBaseSystem), 1001000);
  EXPECT_EQ(s64(C::kBaseReference), 1025024);
  EXPECT_EQ(out, std::make_pair(int64_t{1025024}, int64_t{1000000}));
  EXPECT_EQ(s32(C::kRing), 40000 - 25024);
  EXPECT_EQ(s32(C::kCorrectedAverage), 40000 - 25024);
  EXPECT_EQ(s32(C::kResyncs), 0);
}

TEST_F(PresentationClockRecordTest, AnOffsetPastTheThresholdResynchronisesOnTheReference) {
  for (auto [offset, resynced] : {std::pair<int64_t, bool>{200000, false}, {200001, true}}) {
    SCOPED_TRACE(offset);
    ctx.r3 = kClock;
    sub_829DB598(ctx, base);
    synchronised();
    const auto out = update(1000000 + offset, 1000000, 1000 + 1000000, 1000000);
    EXPECT_EQ(s32(C::kResyncs), resynced ? 1 : 0);
    // Not re-synchronised, the sample's average of 20,000 moves the base by
    // one period: q = 2, c = 1, 16,683 / 2.
    EXPECT_EQ(s64(C::kBaseReference), resynced ? 1000000 + offset : 1000000 + 8341);
    if (resynced) {
      EXPECT_EQ(out.first, 1000000 + offset);
      EXPECT_EQ(s32(C::kResets), 2);
      EXPECT_EQ(s32(C::kPushed), 0);
    }
  }
}

TEST_F(PresentationClockRecordTest, TheOutputNeverRunsBackwards) {
  synchronised();
  pair(kClock + C::kLastOutput, 5000000, 90000);
  // Mode 0: no correction; the extrapolated 1,000,000 is below the last
  // output, which stays the answer with its own rate.
  set32(C::kMode, 0);
  EXPECT_EQ(update(1000000, 1000000, 1001000, 1000000),
            std::make_pair(int64_t{5000000}, int64_t{90000}));
  EXPECT_EQ(pair_at(kClock + C::kLastOutput), std::make_pair(int64_t{5000000}, int64_t{90000}));
  EXPECT_EQ(update(1000000, 1000000, 6001000, 1000000),
            std::make_pair(int64_t{6000000}, int64_t{1000000}));
}

TEST_F(PresentationClockRecordTest, TheLogKeepsItsHeaderAndStartsAgainNearItsEnd) {
  constexpr uint32_t kBuffer = 0x40300000;
  constexpr uint32_t kSize = 1040;
  put_u32(kLogBuffer, kBuffer);
  put_u32(kLogSize, kSize);
  put_string(kLogHeaderText, "clock log\n");
  put_string(kLogLineFormat, "%x %d;");
  guest::fill_guest(base, kBuffer, 0x5A, kSize + 4);
  ctx.r3 = kClock;
  sub_829DB598(ctx, base);
  EXPECT_EQ(guest::read_cstring(base, kBuffer, kSize), "clock log\n");
  EXPECT_EQ(u8(kBuffer + kSize - 1), 0u);  // the whole buffer was cleared
  EXPECT_EQ(u8(kBuffer + kSize), 0x5Au);
  const uint32_t after_header = kBuffer + 10;
  EXPECT_EQ(u32(kLogWrite), after_header);
  EXPECT_EQ(u32(kLogAfterHeader), after_header);
  // 2.5 s of system time: the clock's address and the whole seconds.
  update(5, 1000, 2500, 1000);
  EXPECT_EQ(guest::read_cstring(base, kBuffer, kSize), "clock log\n40200000 2;");
  EXPECT_EQ(u32(kLogLastClock), kClock);
  // That line left 1,019 bytes, less than 1,024: the next one starts after
  // the header again.
  EXPECT_EQ(u32(kLogWrite), after_header);
}

}  // namespace
}  // namespace velra::test
