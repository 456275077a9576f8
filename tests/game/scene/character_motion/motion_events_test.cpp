// The motion event decoder on hand-built event streams: prefixes, waits, the
// three model requests, the mirrored parts and the end of the stream.
#include <vector>

#include "game_test.h"
#include "render/model_instances/blend_slots.h"
#include "scene/character_motion/motion_players.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;
namespace mi = game::model_instances;

// Runs the event decoder once per hand-made byte stream and checks what it leaves in two places:
// the slot's event cursor, which gives the next address and due frame, and the two shape channels,
// which receive requests. The character slot and the blend slot have different numbers, so a
// decoder that mixed them up would write to channels the test does not read.
class MotionEventTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 2;
  static constexpr uint32_t kBlendSlot = 3;
  static constexpr uint32_t kStream = 0x83E00000;
  static constexpr float kScale = 0.125f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x821CB0B8, kScale);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_u32(mi::kUpdateCounter, 5);
    // This byte links the character slot to its blend slot; shape() reads the channels of blend
    // slot 3, while decode() passes only slot 2.
    put_u8(mi::kCharacterStates + mi::kCharacterStateBytes * kSlot + mi::kBlendSlotByte,
           kBlendSlot);
  }
  mi::ShapeChannel& shape(uint32_t ch) {
    return guest::at<mi::ShapeChannel>(base, mi::shape_channel(kBlendSlot, ch));
  }
  cm::MotionEventCursor& cursor() {
    return guest::at<cm::MotionEventCursor>(base, cm::motion_event_cursor(kSlot));
  }
  void decode(uint32_t mirror) {
    ctx.r3 = cm::motion_event_cursor(kSlot);
    ctx.r4 = kSlot;
    ctx.r5 = mirror;
    sub_82510B38(ctx, base);
  }
};

TEST_F(MotionEventTest, DecodesOneEventAndMovesTheCursor) {
  // Negative, so no stream below can produce it: a channel still holding it received no request.
  constexpr int32_t kUntouched = -99;
  struct Request {
    int32_t value, frames;
    float range_end;  // plain requests: the full range's end constant
  };
  constexpr Request kNone{kUntouched, kUntouched, 0.0f};
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t mirror;
    int32_t next;  // offset of the next event, -1 = end of stream (cursor 0)
    int32_t due;
    Request ch0, ch1;
  };
  // A 0x40 prefix adds its low bits times 256 to the value, a 0x80 prefix to the frames or the
  // wait: 0x41, 0x82 before 0x21, 9, 12 gives 0x109 and 0x20C. The opcode's low bits pick the
  // channel, and mirroring swaps 0 and 1 but leaves the request for both alone.
  const Case cases[] = {
      {{0x01, 0x07}, 0, 2, 7, kNone, kNone},
      {{0x82, 0x01, 0x05}, 0, 3, 0x205, kNone, kNone},
      {{0x20, 9, 12}, 0, 3, 1, {9, 12, 1.0f}, kNone},
      {{0x20, 9, 12}, 1, 3, 1, kNone, {9, 12, 1.0f}},
      {{0x41, 0x82, 0x21, 9, 12}, 0, 5, 1, kNone, {0x109, 0x20C, 1.0f}},
      {{0x41, 0x82, 0x21, 9, 12}, 1, 5, 1, {0x109, 0x20C, 1.0f}, kNone},
      {{0x22, 3, 4}, 1, 3, 1, {3, 4, 1.0f}, {3, 4, 1.0f}},
      {{0x43, 0x24, 5, 6, 8}, 0, 5, 1, {0x305, 6, 8 * kScale}, kNone},
      {{0x81, 0x29, 7, 16}, 0, 4, 1, kNone, {2, 0x107, 16 * kScale}},
      {{0x29, 7, 16}, 1, 3, 1, {2, 7, 16 * kScale}, kNone},
      {{0x2C, 1, 1}, 0, -1, 41, kNone, kNone},
      {{0x00}, 0, -1, 41, kNone, kNone},
      // The 0x80 prefix before a 0x40 one: the second byte is read as the
      // opcode and ends the stream.
      {{0x83, 0x41, 0x20, 1, 1}, 0, -1, 41, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    for (uint32_t ch = 0; ch < 2; ++ch) {
      shape(ch) = {};
      shape(ch).request.value = kUntouched;
      shape(ch).request.frames = kUntouched;
    }
    put_bytes(kStream, c.bytes.data(), c.bytes.size());
    cursor().next = kStream;
    // An ending stream sets the due frame to one past this, 41; a request leaves it at 1.
    cursor().frame = 40;
    cursor().dueAt = 1;
    decode(c.mirror);
    EXPECT_EQ(cursor().next.get(), c.next < 0 ? 0u : kStream + static_cast<uint32_t>(c.next));
    EXPECT_EQ(cursor().dueAt.get(), c.due);
    const Request* expected[2] = {&c.ch0, &c.ch1};
    for (uint32_t ch = 0; ch < 2; ++ch) {
      EXPECT_EQ(shape(ch).request.value.get(), expected[ch]->value) << ch;
      EXPECT_EQ(shape(ch).request.frames.get(), expected[ch]->frames) << ch;
      // The range end is checked just for channels that got a request.
      if (expected[ch]->value != kUntouched) {
        EXPECT_EQ(shape(ch).range_end.get(), expected[ch]->range_end) << ch;
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
