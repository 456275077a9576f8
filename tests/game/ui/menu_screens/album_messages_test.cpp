// The album's messages: notices, questions, the prompt lines of an open box
// and the re-show, by the album's state and sub-state, on the real message
// box of the text layer.
#include <string>

#include "album_draw_fixture.h"

namespace velra::test {
namespace {

class AlbumMessagesTest : public AlbumDrawFixture {
 protected:
  static constexpr uint32_t kKind = 0x82C09CD8, kActive = 0x83984154;
  static constexpr uint32_t kMain = 0x83984160, kLine2 = 0x83984360, kLine3 = 0x83984460;
  static constexpr uint32_t kPendingKind = 0x833BB768, kPendingMain = 0x833BB770;
  static constexpr uint32_t kWindowState = 0x833B8E08 + 20 * 2;
  static constexpr uint32_t kTexts = 0x83E60000;

  void SetUp() override {
    AlbumDrawFixture::SetUp();
    // Prompt formats of the text layer and one text per message: its number in hex.
    put_wide(0x822009A4, u"%c%s");
    put_wide(0x8220097C, u"%c%s+%c%s");
    const uint32_t messages[] = {0x2EF, 0x2F0, 0x2F1, 0x2F2, 0x2F5, 0x362,
                                 0x363, 0x364, 0x365, 0x366, 0x370, 0x371};
    uint32_t at = kTexts;
    for (uint32_t m : messages) {
      const std::string hex = [m] {
        char t[8];
        std::snprintf(t, sizeof t, "%X", m);
        return std::string(t);
      }();
      put_wide(at, std::u16string(hex.begin(), hex.end()));
      put_u32(0x82E55B08 + 36 * m, at);
      at += 32;
    }
    put_u8(0x833B9361, 2);  // slot 9 -> window 2
  }
  void state(uint32_t s, uint32_t u, bool wanted, bool reshow = false) {
    put_u32(kAlbum + 8, s);
    put_u32(kAlbum + 16, u);
    put_u32(kAlbum + 10532, wanted ? 1 : 0);
    put_u32(kAlbum + 10536, reshow ? 1 : 0);
  }
  std::string line(uint32_t at) const {
    const std::u16string w = guest::read_wstring(base, at);
    return std::string(w.begin(), w.end());
  }
  void run_messages() { run(sub_824E7C38, -160); }
};

TEST_F(AlbumMessagesTest, BrowsingPromptsFollowTheCursor) {
  put_u32(0x82E2C7E4 + 4 * 9, 1);
  struct Case {
    int32_t cursor;
    uint32_t grid;
    uint32_t selected;
    const char* second;
    const char* third;
  };
  const Case cases[] = {
      {12, 0, 0, "A2EF+B2F0", "Y362"},  // the page selector, with or without a grid
      {12, 1, 0, "A2EF+B2F0", "Y362"},
      {3, 1, 8, "A2EF+B2F0", "X2F5+Y363"},  // unmarked picture
      {3, 1, 9, "A2EF+B2F0", "X2F5+Y364"},  // marked picture
      {3, 0, 9, "B2F0", "old"},             // no grid: Back only, the other line kept
  };
  for (const Case& c : cases) {
    put_wide(kLine2, u"old");
    put_u32(kActive, 1);
    put_u32(kAlbum + 256, static_cast<uint32_t>(c.cursor));
    put_u32(kAlbum + 40, c.grid);
    put_u32(kAlbum + 264, c.selected);
    state(1, 0, false);
    run_messages();
    EXPECT_EQ(line(kLine3), c.second) << c.cursor << " " << c.selected;
    EXPECT_EQ(line(kLine2), c.third) << c.cursor << " " << c.selected;
  }
  // A box not shown keeps its lines.
  put_u32(kActive, 0);
  put_wide(kLine3, u"kept");
  run_messages();
  EXPECT_EQ(line(kLine3), "kept");
}

TEST_F(AlbumMessagesTest, NoticeOpensTheWindowAndIsBlockedByAQuestion) {
  put_u32(kWindowState, 5);
  put_u16(0x82C09CD4, 7);
  put_u32(kKind, 2);
  state(0, 0, true);
  put_wide(kMain, u"main");
  run_messages();
  EXPECT_NE(u32(kWindowState), 5u);  // the closed window opens
  EXPECT_EQ(u32(kKind), 0u);
  EXPECT_EQ(u32(kActive), 1u);
  EXPECT_EQ(u16(0x82C09CD0), 1u);
  EXPECT_EQ(u16(0x82C09CD4), 0xFFFFu);
  EXPECT_EQ(line(kMain), "");
  EXPECT_EQ(line(kLine3), "B2F0");

  // The box already shows (fade above zero, window open): no new opening.
  put_f32(0x8398414C, 0.5f);
  put_u32(kWindowState, 2);
  run_messages();
  EXPECT_EQ(u32(kWindowState), 2u);
  // A closing window opens again.
  put_u32(kWindowState, 4);
  run_messages();
  EXPECT_NE(u32(kWindowState), 4u);

  // A question up blocks the notice.
  put_u32(kKind, 3);
  put_wide(kLine3, u"question");
  run_messages();
  EXPECT_EQ(u32(kKind), 3u);
  EXPECT_EQ(line(kLine3), "question");
}

TEST_F(AlbumMessagesTest, StatesChooseQuestionsNoticesAndTheReshow) {
  put_u32(0x82E5D6A4, kTexts + 0x1000);
  put_wide(kTexts + 0x1000, u"delete?");
  struct Case {
    uint32_t s, u;
    bool wanted, reshow;
    uint32_t kind;  // of the box afterwards (2 = as before, or the re-shown box)
    const char* main;
    const char* third;
    bool reshown;
  };
  const Case cases[] = {
      {0, 0, false, true, 2, "", "", false},  // entry never re-shows
      {5, 0, true, true, 2, "", "", false},
      {7, 0, true, true, 2, "", "", false},
      {6, 0, true, true, 2, "saved", "", true},
      {2, 0, true, false, 3, "A370+B371", "", false},
      {2, 1, true, false, 3, "delete?", "A2F1+B2F2", false},
      {2, 1, true, true, 2, "saved", "", true},
      {2, 2, true, true, 0, "", "", true},  // re-shown, then replaced by an empty notice
      {2, 3, false, true, 2, "saved", "", true},
      {2, 5, true, true, 2, "", "", false},
      {3, 0, true, false, 0, "", "B2F0", false},
      {4, 0, true, false, 0, "", "B2F0", false},
      {4, 4, true, false, 0, "", "B2F0", false},
      {1, 4, true, false, 0, "", "B2F0", false},
      {1, 2, true, false, 2, "", "", false},
  };
  for (const Case& c : cases) {
    put_u32(kKind, 2);
    put_u32(kActive, 0);
    put_u32(kWindowState, 5);
    put_u16(kMain, 0);
    put_u16(kLine3, 0);
    put_u32(kPendingKind, 2);
    put_wide(kPendingMain, u"saved");
    state(c.s, c.u, c.wanted, c.reshow);
    run_messages();
    const std::string at = std::to_string(c.s) + "/" + std::to_string(c.u);
    EXPECT_EQ(u32(kKind), c.kind) << at;
    EXPECT_EQ(line(kMain), c.main) << at;
    EXPECT_EQ(line(kLine3), c.third) << at;
    EXPECT_EQ(u32(kPendingKind) == 0x7FFFFFFFu, c.reshown) << at;
  }
  // The picture view's notice carries the shoulder prompt while +10592 is set.
  put_u32(kAlbum + 10592, 1);
  put_u32(kKind, 2);
  state(4, 0, true);
  run_messages();
  EXPECT_EQ(line(kLine3), "B2F0");
  EXPECT_EQ(line(kLine2), "L366+R365");
}

TEST_F(AlbumMessagesTest, DialogFrameTakesItsFadeIntoThePresentation) {
  state(5, 0, false);
  put_f32(0x8340F334, 0.25f);
  run_messages();
  EXPECT_EQ(f32(0x8340F334), 0.25f);  // fade 0: nothing done
  put_f32(kAlbum + 28, 0.75f);
  run_messages();
  EXPECT_EQ(f32(0x8340F334), 0.75f);
}

}  // namespace
}  // namespace velra::test
