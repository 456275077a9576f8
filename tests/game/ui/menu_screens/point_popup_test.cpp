// The volleyball point pop-ups: the screen projection with and without a
// valid camera and behind the camera, the pop-up record, the margin the text
// is kept in and the caption request it starts.
#include <optional>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/menu_screens/caption_slots.h"
#include "ui/menu_screens/result_screens.h"

namespace velra::test {
namespace {

using namespace velra::game::result_screens;
namespace captions = velra::game::captions;

// SetUp stores this address in the pointer at 0x839BC490. Eight records take 0x8180 bytes and end
// at 0x83E0C180, so writing any of them leaves kPoint and kOut alone.
constexpr uint32_t kCameras = 0x83E04000;  // eight camera records of 0x1030 bytes
constexpr uint32_t kPoint = 0x83E0C400;
constexpr uint32_t kOut = 0x83E0C420;
constexpr uint32_t kRequest = 0x83DC952C;
constexpr uint32_t kStartCaption = 0x824EFF48;

struct CaptionStart {
  uint32_t request, slot, r5, r6;
};

class PointPopupTest : public GameTest {
 protected:
  // Filled when the observer sees a call to kStartCaption. While it is empty, the last test reads
  // the caption slot's memory instead.
  std::optional<CaptionStart> started;

  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    put_u32(0x834A3244, 1000);
    put_u32(0x834A324C, 600);
    put_u32(0x839BC490, kCameras);
    // On the 1000 by 600 screen set above, 0.05 gives the margins of 50 and 30. The 0.5 and the
    // two threes shape the result for a point behind the camera, and 2.5 ends up in the pop-up's
    // float28.
    const std::pair<uint32_t, float> consts[] = {
        {0x821E2F24, 0.5f}, {0x821CE4A4, 3.0f}, {0x821CB124, -3.0f},
        {0x821CE4D0, 2.5f}, {0x821CE554, 1.0f}, {0x821CE4BC, 0.05f},
    };
    for (auto [address, value] : consts) put_f32(address, value);
    // The text "%d" as big-endian 16-bit characters with a closing zero, the format for the number
    // text.
    put_bytes(0x822A362C, {0, '%', 0, 'd', 0, 0});
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kStartCaption) {
        started =
            CaptionStart{guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6)};
      }
    });
  }
  void TearDown() override {
    // The observer holds `this`, so it is removed before the fixture goes away.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  // Writes just the matrix at +0x280 and the valid word at +0xE24. The test matrices are diagonal,
  // so the results do not depend on row or column order.
  void camera(uint32_t index, uint32_t valid, const float (&m)[16]) {
    const uint32_t record = kCameras + 0x1030 * index;
    for (uint32_t i = 0; i < 16; ++i) put_f32(record + 0x280 + 4 * i, m[i]);
    put_u32(record + 0xE24, valid);
  }
  // The fourth word is a marker that takes no part in the projection; it shows later that the
  // pop-up copies all 16 bytes of the point.
  void point(float x, float y, float z) {
    put_f32(kPoint, x);
    put_f32(kPoint + 4, y);
    put_f32(kPoint + 8, z);
    put_u32(kPoint + 12, 0xABCDEF01);
  }
  // Returns the routine's result: 1 for a point in front of the camera, 0 for one in its plane or
  // behind it. The screen position and depth are written to kOut in both cases.
  uint32_t project() {
    ctx.r3 = kOut;
    ctx.r4 = kPoint;
    sub_824F15E0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Clears `started` first, so a start seen in an earlier loop round cannot pass for this one.
  void pop(uint32_t number, uint32_t side) {
    started.reset();
    ctx.r3 = kPoint;
    ctx.r4 = number;
    ctx.r5 = 0;
    ctx.r6 = side;
    sub_824F1820(ctx, base);
  }
};

constexpr float kDoubling[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
constexpr float kWeighted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};

TEST_F(PointPopupTest, WithoutAValidCameraThePointIsProjectedWithTheIdentity) {
  point(0.2f, -0.4f, 0.5f);
  camera(2, 1, kDoubling);
  camera(3, 0, kDoubling);
  // The identity gives x = 500 * (1 + 0.2) = 600 and y = 300 * (1 - 0.4) = 180. Camera 3 has the
  // same matrix as camera 2, so getting 600 there shows that the valid word alone rules it out.
  struct Case {
    uint32_t index;
    float x, y, depth;
  } cases[] = {
      {8, 600.0f, 180.0f, 0.5f},  // past the eight cameras
      {0xFFFFFFFF, 600.0f, 180.0f, 0.5f},
      {3, 600.0f, 180.0f, 0.5f},  // valid word 0
      {2, 0.5f * 1000.0f * 1.4f, 0.5f * 600.0f * 0.2f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    put_u32(0x839BC4BC, c.index);
    EXPECT_EQ(project(), 1u);
    EXPECT_FLOAT_EQ(f32(kOut), c.x);
    EXPECT_FLOAT_EQ(f32(kOut + 4), c.y);
    EXPECT_FLOAT_EQ(f32(kOut + 8), c.depth);
  }
  // The weight divides the position.
  camera(1, 1, kWeighted);
  put_u32(0x839BC4BC, 1);
  EXPECT_EQ(project(), 1u);
  // The weight is 2, so x becomes 0.2 / 2 = 0.1 and the depth 0.5 / 2 = 0.25.
  EXPECT_FLOAT_EQ(f32(kOut), 0.5f * 1000.0f * 1.1f);
  EXPECT_FLOAT_EQ(f32(kOut + 8), 0.25f);
}

TEST_F(PointPopupTest, APointInTheCameraPlaneCountsAsBehind) {
  // Both weights must give the same position: behind the camera the point is scaled by a fixed
  // 0.5, not divided by w, so a weight of 0 is no division by zero.
  for (float w : {0.0f, -1.0f}) {
    SCOPED_TRACE(w);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, w};
    camera(0, 1, m);
    put_u32(0x839BC4BC, 0);
    point(0.2f, -0.4f, 0.5f);
    EXPECT_EQ(project(), 0u);
    // Pushed out to its side: x' = 0.2 * 0.5 + 3, y' = -0.4 * 0.5 - 3.
    EXPECT_FLOAT_EQ(f32(kOut), 0.5f * 1000.0f * (1.0f + 3.1f));
    EXPECT_FLOAT_EQ(f32(kOut + 4), 0.5f * 600.0f * (1.0f - 3.2f));
    EXPECT_FLOAT_EQ(f32(kOut + 8), 0.25f);
  }
}

TEST_F(PointPopupTest, PopUpIsKeptInsideTheMarginAndStartedInItsSidesSlot) {
  put_u32(0x839BC4BC, 8);  // the identity: sx = 500 (1 + x), sy = 300 (1 + y)
  // Margins 50 and 30; the text "12" is 16 wide at the caption scale 1.
  struct Case {
    float px, py;
    float x, y;
  } cases[] = {
      {0.0f, 0.0f, 500.0f, 300.0f},   {-1.0f, -1.0f, 50.0f, 30.0f},   {0.99f, 1.0f, 934.0f, 570.0f},
      {0.868f, 0.8f, 934.0f, 540.0f}, {0.86f, 0.89f, 930.0f, 567.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px);
    point(c.px, c.py, 0.5f);
    // The low 16 bits of 0x1000C are 12, which gives the two-character text.
    pop(0x1000C, 0);
    const auto& request = guest::at<captions::CaptionRequest>(base, kRequest);
    EXPECT_FLOAT_EQ(float{request.x}, c.x);
    EXPECT_FLOAT_EQ(float{request.y}, c.y);
  }
}

TEST_F(PointPopupTest, PopUpFillsItsSidesRecordAndTheCaptionRequest) {
  put_u32(0x839BC4BC, 8);
  // Just the lowest bit of the side counts, so side 3 must use the record and slot of side 1.
  for (uint32_t side : {0u, 1u, 3u}) {
    SCOPED_TRACE(side);
    const uint32_t popup = 0x8341F8E4 + 80 * (side & 1);
    // The filler makes the zero checks below prove that the fields were written.
    for (uint32_t b = 0; b < 80; ++b) put_u8(popup + b, 0x77);
    point(0.1f, 0.2f, 0.3f);
    pop(0x70000 + 305 + (side & 1), side);  // only the low 16 bits count
    const auto& record = guest::at<PointPopupRecord>(base, popup);
    EXPECT_EQ(record.started, 1);
    EXPECT_EQ(uint32_t{record.number}, 305 + (side & 1));
    EXPECT_EQ(uint32_t{record.word4}, 0u);
    EXPECT_EQ(bytes(popup + 8, 16), bytes(kPoint, 16));
    EXPECT_EQ(float{record.float24}, 0.0f);
    EXPECT_EQ(float{record.float28}, 2.5f);
    EXPECT_EQ(float{record.float32}, 0.0f);
    EXPECT_EQ(guest::read_wstring(base, popup + 40), (side & 1) == 0 ? u"305" : u"306");

    const auto& request = guest::at<captions::CaptionRequest>(base, kRequest);
    EXPECT_EQ(request.backdrop_arg, 6);
    EXPECT_EQ(request.placement, 0);
    EXPECT_EQ(request.font, 2);
    EXPECT_EQ(request.freeze, 1);
    EXPECT_EQ(uint32_t{request.id}, 0x200u);
    EXPECT_EQ(int32_t{request.display}, 50);
    EXPECT_EQ(float{request.spacing}, 0.0f);
    EXPECT_EQ(float{request.scale}, 1.0f);
    EXPECT_EQ(float{request.vscale}, 0.0f);
    EXPECT_EQ(uint32_t{request.text}, popup + 40);
    // Side 0 starts caption slot 2, side 1 slot 3.
    const uint32_t slot = 2 + (side & 1);
    // With an observed call the arguments are checked; otherwise the request's id must have
    // arrived in the slot itself.
    if (started) {
      EXPECT_EQ(started->request, kRequest);
      EXPECT_EQ(started->slot, slot);
      EXPECT_EQ(started->r5, 0u);
      EXPECT_EQ(started->r6, 0u);
    } else {
      EXPECT_EQ(u32(captions::slot_address(slot) + 4 + 16), 0x200u);
    }
  }
}

}  // namespace
}  // namespace velra::test
