// The music selection task run as a script task: its start, the wait for a
// library request in which no input step runs, the library list from the
// frame after the request ended, and the leave request passed on to the
// screen manager every frame.
#include "core/main_loop/main_loop_test.h"
#include "vacation/vacation_screens/music_selection_record.h"

namespace velra::test {
namespace {

using namespace velra::game::vacation;

constexpr uint32_t kPad = 0x839848D8;
constexpr uint32_t kAudio = 0x50500000, kController = 0x8397B090;
constexpr uint32_t kScreenManager = 0x834BCFE0;

class MusicSelectionTaskTest : public MainLoopTest {};

TEST_F(MusicSelectionTaskTest, WaitsForTheLibraryAndPassesTheLeaveRequestOn) {
  put_u32(0x8398A3F4, kAudio);
  put_u32(kAudio + 124, kController);
  put_u32(0x83D9F90C, 2);
  put_u8(0x83989EA7, 2);
  put_u32(0x838FAA58 + 828, 1);  // saved slot 1: game tracks
  put_u32(0x838FB410 + 144 + 4, 1);
  struct Seen {
    uint32_t state, leave, page;
    int32_t row;
  };
  std::vector<Seen> seen;
  auto& e = music_edit(base);
  auto note = [&] { seen.push_back({e.state, e.leave, e.page, e.row}); };
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 5, 0x826EA038);
    sub_8258CC00(c, b);  // set-up and the first frame on page 1, tab row
    note();
    e.state = kMusicWaitingForLibrary;
    guest::store_u32(b, kController + 6628, 1);
    guest::store_u32(b, kPad + 8, 0x20);  // back: would leave from a page or the list
    sub_8258CC00(c, b);
    note();
    guest::store_u32(b, kController + 6628, 0);
    sub_8258CC00(c, b);  // the request ended: the list from the next frame on
    note();
    sub_8258CC00(c, b);  // the list takes back
    note();
    guest::store_u32(b, kPad + 8, 0);
    e.leave = 1;
    guest::store_u32(b, kScreenManager + 164, 0);
    sub_8258CC00(c, b);
    guest::store_u32(b, kScreenManager + 164, 7);
    sub_8258CC00(c, b);
    note();
  });
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(u32(0x83D9F90C), 3u);
  EXPECT_EQ(u32(0x83CAF8A4), 1u);
  EXPECT_EQ(seen[0].state, kMusicEditing);
  EXPECT_EQ(seen[0].page, 1u) << "time slot 2 opens slot 1";
  EXPECT_EQ(seen[0].row, -1);
  EXPECT_EQ(seen[1].state, kMusicWaitingForLibrary);
  EXPECT_EQ(seen[1].leave, 0u) << "no input step while the request runs";
  EXPECT_EQ(seen[2].state, kMusicLibraryList);
  EXPECT_EQ(seen[3].state, kMusicEditing) << "back out of the list";
  EXPECT_EQ(seen[3].leave, 0u);
  EXPECT_EQ(u32(kScreenManager + 164), 2u) << "asked again every frame";
  EXPECT_EQ(u8(kScreenManager + 168), 0xFEu);
}

}  // namespace
}  // namespace velra::test
