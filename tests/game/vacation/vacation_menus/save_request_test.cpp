// The save request step on a script task: waiting for the storage operation,
// the save request, the skip without a storage device and the bounded wait.
#include "task_frames.h"
#include "vacation_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSaveData = 0x83E40000;
constexpr uint32_t kStorageState = 0x82E1D0E8 + 632;
constexpr uint32_t kRequest = 0x83296D9C, kProgress = 0x83296DB0;
constexpr uint32_t kPictures = 0x839716A4, kSaving = 0x83972438, kSkipped = 0x8397251C;
constexpr uint32_t kDeviceOpenStep = 0x83983C5C;  // set by the storage service step

class VacSaveRequestTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    put_u32(0x82E95C64, kSaveData);
    put_u32(kRequest, 0x55);
    put_u32(kProgress, 0x55);
    put_u32(kPictures, 4);
    put_u32(kSaving, 9);
    put_u32(kSkipped, 9);
  }
  // Runs the step as a task; the storage operation goes idle after
  // `busy_frames` frames (never for -1). r3 = the frames waited.
  int run(int busy_frames) {
    int waited = 0;
    TaskFrames frames(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); },
        [&] {
          if (++waited == busy_frames) put_u32(kStorageState, 7);
        });
    sub_826BFCE0(ctx, base);
    return frames.frames;
  }
};

TEST_F(VacSaveRequestTest, WithoutAStorageDeviceTheSaveIsOnlyMarkedSkipped) {
  for (uint32_t save : {kSaveData, 0u}) {
    SCOPED_TRACE(save);
    put_u32(0x82E95C64, save);
    put_u32(kStorageState, 2);
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(u32(kPictures), 0u);
    EXPECT_EQ(u32(kSaving), 0u);
    EXPECT_EQ(u32(kSkipped), 1u);
    EXPECT_EQ(u32(kRequest), 0x55u);
    EXPECT_EQ(u32(kProgress), 0x55u);
    EXPECT_EQ(u32(kStorageState), 2u) << "no storage call";
    EXPECT_EQ(u32(kDeviceOpenStep), 0u);
  }
}

TEST_F(VacSaveRequestTest, TheRequestIsRaisedOnceTheStorageOperationIsIdle) {
  put_u32(kSaveData + 36, 1);
  put_u32(kStorageState, 2);
  EXPECT_EQ(run(3), 3);
  EXPECT_EQ(u32(kPictures), 0u);
  EXPECT_EQ(u32(kSaving), 1u);
  EXPECT_EQ(u32(kSkipped), 9u);
  EXPECT_EQ(u32(kRequest), 1u);
  EXPECT_EQ(u32(kProgress), 0u);
  EXPECT_EQ(u32(kDeviceOpenStep), 1u) << "no device was open: it is opened";
}

TEST_F(VacSaveRequestTest, AnOperationThatNeverGoesIdleGivesTheSaveUpAfterAMinute) {
  put_u32(kSaveData + 36, 1);
  put_u32(kStorageState, 2);
  EXPECT_EQ(run(-1), 3600);
  EXPECT_EQ(u32(kSaving), 0u);
  EXPECT_EQ(u32(kSkipped), 1u);
  EXPECT_EQ(u32(kRequest), 0x55u);
  EXPECT_EQ(u32(kStorageState), 2u);
}

}  // namespace
}  // namespace velra::test
