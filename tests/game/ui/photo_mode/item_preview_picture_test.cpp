// The item preview picture: the cross-fade of a changed request, the fade-out
// of the previous item alone, a current item that waits for its slot, the
// lower of two ready slots, and the picture command's fields.
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83C10BC0;
constexpr int32_t kNone = 794;
constexpr uint32_t kDevice = 0x83E40000, kCommands = 0x83E50000;

struct Picture {
  uint32_t texture;
  uint32_t alpha;
};

class ItemPreviewPictureTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, 0.25f);
    put_f32(0x82289470, 200.0f);
    put_f32(0x83DC8A44, 100.0f);
    put_f32(0x823EC87C, 20.0f);
    put_f32(0x83DC8A48, 50.0f);
    put_f32(0x823EC880, 6.0f);
    put_f32(0x822002B8, 128.0f);
    put_f32(kRecord + 76, 1.0f);
    put_f32(kRecord + 80, 1.0f);
    put_u32(kRecord + 408, static_cast<uint32_t>(kNone));
    put_u32(kRecord + 412, static_cast<uint32_t>(kNone));
    // A device with a command buffer: each picture goes out as one inline
    // block of four 24-byte vertices {x, y, z, colour, u, v}.
    put_u32(0x83DC4F30, kDevice);
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_u32(kDevice + 13184, kCommands);
    put_u32(kDevice + 40, kCommands);
    put_u32(kDevice + 48, kCommands + 0x10000);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
  }
  // The pictures drawn: for each inline block of four 24-byte vertices, the
  // texture bound to sampler 0 at that point and the alpha of its vertices.
  std::vector<Picture> pictures() {
    std::vector<Picture> out;
    uint32_t texture = 0;
    for (const auto& call : velra::platform::d3d::CallLog().records()) {
      if (call.name == "SetTexture" && call.args[1] == 0) texture = uint32_t(call.args[2]);
      if (call.name == "BeginVertices" && call.args[2] == 4 && call.args[3] == 24) {
        const auto at = uint32_t(call.args[4]);
        EXPECT_EQ(f32(at), 120.0f);
        EXPECT_EQ(f32(at + 4), 56.0f);
        EXPECT_EQ(f32(at + 48), 248.0f) << "128 wide";
        for (uint32_t v = 1; v < 4; ++v) EXPECT_EQ(u32(at + 24 * v + 12), u32(at + 12));
        EXPECT_EQ(u32(at + 12) & 0xFFFFFF, 0xFFFFFFu);
        out.push_back({texture, u32(at + 12) >> 24});
      }
    }
    velra::platform::d3d::CallLog().clear();
    return out;
  }
  void slot(uint32_t i, int32_t item, int32_t state = 2) {
    put_u32(kRecord + 92 + 4 * i, static_cast<uint32_t>(item));
    put_u32(kRecord + 104 + 4 * i, static_cast<uint32_t>(state));
  }
  static uint32_t texture(uint32_t i) { return kRecord + 252 + 52 * i; }
  std::vector<Picture> request(int32_t item) {
    ctx.r5 = static_cast<uint32_t>(item);
    sub_824F9DD8(ctx, base);
    return pictures();
  }
  float fade_in() { return f32(kRecord + 416); }
  float fade_out() { return f32(kRecord + 420); }
};

bool operator==(const Picture& a, const Picture& b) {
  return a.texture == b.texture && a.alpha == b.alpha;
}

TEST_F(ItemPreviewPictureTest, ChangedRequestCrossFadesOldUnderNew) {
  slot(0, 630);
  slot(1, 640);
  EXPECT_EQ(request(630), (std::vector<Picture>{{texture(0), 50}}));
  EXPECT_EQ(request(630), (std::vector<Picture>{{texture(0), 100}}));
  // A new item: the old one from the high level (less one step), drawn first.
  EXPECT_EQ(request(640), (std::vector<Picture>{{texture(0), 150}, {texture(1), 50}}));
  EXPECT_EQ(u32(kRecord + 412), 630u);
  EXPECT_EQ(request(640), (std::vector<Picture>{{texture(0), 100}, {texture(1), 100}}));
  // A request that changes on every call restarts both levels each time.
  for (int i = 0; i < 3; ++i) {
    const int32_t item = i % 2 == 0 ? 630 : 640;
    const uint32_t old_slot = item == 630 ? 1 : 0, new_slot = item == 630 ? 0 : 1;
    EXPECT_EQ(request(item),
              (std::vector<Picture>{{texture(old_slot), 150}, {texture(new_slot), 50}}));
  }
}

TEST_F(ItemPreviewPictureTest, NoItemLetsThePreviousOneFadeOut) {
  slot(2, 630);
  request(630);
  EXPECT_EQ(request(kNone), (std::vector<Picture>{{texture(2), 150}}));
  EXPECT_EQ(request(kNone), (std::vector<Picture>{{texture(2), 100}}));
  EXPECT_EQ(request(kNone), (std::vector<Picture>{{texture(2), 50}}));
  EXPECT_EQ(request(kNone), (std::vector<Picture>{{texture(2), 0}}));
  EXPECT_EQ(request(kNone), (std::vector<Picture>{{texture(2), 0}})) << "held at the low level";
  EXPECT_EQ(fade_out(), 0.0f);
}

TEST_F(ItemPreviewPictureTest, CurrentItemWaitsForAReadySlotAndTakesTheLowerOne) {
  slot(0, 650, 1);  // loading
  slot(1, 650, 1);
  EXPECT_TRUE(request(650).empty()) << "the previous item 794 is not searched";
  EXPECT_TRUE(request(650).empty());
  EXPECT_EQ(fade_in(), 0.0f) << "the fade-in waits for the slot";
  slot(1, 650);
  slot(2, 650);
  EXPECT_EQ(request(650), (std::vector<Picture>{{texture(1), 50}}));
  // The previous item no longer ready in any slot: only the current one is
  // drawn, once its slot is ready.
  slot(1, 650, 1);
  slot(2, 650, 0);
  EXPECT_EQ(request(660), std::vector<Picture>{});
  slot(0, 660);
  EXPECT_EQ(request(660), (std::vector<Picture>{{texture(0), 50}}));
}

TEST_F(ItemPreviewPictureTest, OpacityFactorsScaleTheAlphaAndItWraps) {
  slot(0, 630);
  put_f32(kRecord + 76, 0.5f);
  EXPECT_EQ(request(630), (std::vector<Picture>{{texture(0), 25}}));
  put_f32(kRecord + 76, 4.0f);
  put_f32(kRecord + 80, 2.0f);
  // 0.5 x 2 x 4 x 200 = 800: the low byte 0x20.
  EXPECT_EQ(request(630), (std::vector<Picture>{{texture(0), 0x20}}));
}

}  // namespace
}  // namespace velra::test
