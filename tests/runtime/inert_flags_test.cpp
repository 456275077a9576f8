// The flags the runtime accepts for parts it does not have: values are kept
// with the flag's type, and a value other than the default is noted once as
// having no effect.
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "guest_test.h"
#include "orun/cvar.h"

namespace {

using orun::cvar::FindFlag;
using orun::cvar::FlagType;
using orun::cvar::SetFlagByName;

// Sets flags that have no effect in this runtime and checks that their text is still converted by
// type, and that a value other than the default leaves one info line in the "cvar" log. Tests go
// through Set, which remembers each name so that TearDown can put the default back; flags belong
// to the whole process and would otherwise carry over into later tests. Notes filters the log down
// to one flag.
class InertFlagsTest : public velra::test::GuestTest {
 protected:
  void TearDown() override {
    for (const std::string& name : touched_) {
      // A name without a flag is skipped; a name set several times is simply given its default
      // again.
      if (auto info = FindFlag(name)) SetFlagByName(name, info->default_value);
    }
    GuestTest::TearDown();
  }

  bool Set(const std::string& name, const std::string& value) {
    // Recorded before the attempt, so the flag is restored whether or not the value is accepted.
    touched_.push_back(name);
    return SetFlagByName(name, value);
  }

  // The "cvar" info lines about one flag.
  std::vector<std::string> Notes(const std::string& name) const {
    std::vector<std::string> notes;
    for (const auto& line : log_lines()) {
      // The quotes are part of the search, so a flag whose name merely contains this one is not
      // counted.
      if (line.category == "cvar" && line.level == static_cast<int>(spdlog::level::info) &&
          line.text.find("'" + name + "'") != std::string::npos) {
        notes.push_back(line.text);
      }
    }
    return notes;
  }

 private:
  std::vector<std::string> touched_;
};

// One flag of each type and owner, among them the three the title sets by name
// while it runs.
TEST_F(InertFlagsTest, ValuesAreKeptWithTheFlagsType) {
  struct Case {
    const char* name;
    FlagType type;
    const char* category;
    const char* value;
    const char* kept;      // format() afterwards
    const char* rejected;  // a text of the wrong type, or null
  };
  // The rejected texts follow the parsing rules of each type: "+1" fails because integers take no
  // plus sign, and "-" because it has no digits. Boolean and string rows have null there, since
  // those types accept any text.
  const Case cases[] = {
      {"d3d12_vsync_interval", FlagType::kInt32, "GPU", "2", "2", "two"},
      {"hires_resolve_capture_request", FlagType::kInt32, "GPU", "17", "17", "+1"},
      {"hires_resolve_capture_aspect", FlagType::kDouble, "GPU", "1.5", "1.500000", "wide"},
      {"hires_resolve_capture_path", FlagType::kString, "GPU", "photos/a b.png", "photos/a b.png",
       nullptr},
      {"gpu_native_clears", FlagType::kBool, "GPU", "true", "true", nullptr},
      {"video_mode_height", FlagType::kInt32, "ORUN", "1080", "1080", "-"},
      {"xmp_keep_song_honor_next_stop", FlagType::kBool, "ORUN", "true", "true", nullptr},
      {"pad_remap", FlagType::kString, "ORUN", "a=b;b=a;", "a=b;b=a;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = FindFlag(c.name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, c.type);
    EXPECT_EQ(info->category, c.category);
    EXPECT_TRUE(Set(c.name, c.value));
    EXPECT_EQ(FindFlag(c.name)->value, c.kept);
    if (c.rejected) {
      EXPECT_FALSE(Set(c.name, c.rejected));
      // A refused text must leave the value from the earlier accepted set.
      EXPECT_EQ(FindFlag(c.name)->value, c.kept);
      EXPECT_TRUE(logged("cvar", std::string("Invalid value '") + c.rejected + "'"));
    }
  }
}

TEST_F(InertFlagsTest, AValueOtherThanTheDefaultIsNotedOnce) {
  struct Case {
    const char* name;
    const char* other;
    const char* note;
  };
  const Case cases[] = {
      {"gpu_precise_vblank_timer", "true",
       "Flag 'gpu_precise_vblank_timer' = 'true' has no effect in this runtime: it is read by "
       "the GPU plugin, which this runtime does not load"},
      {"mnk_mouse", "true",
       "Flag 'mnk_mouse' = 'true' has no effect in this runtime: this runtime reads no mouse"},
      {"hires_resolve_capture_arm", "1",
       "Flag 'hires_resolve_capture_arm' = '1' has no effect in this runtime: it is read by the "
       "GPU plugin, which this runtime does not load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string default_value = FindFlag(c.name)->default_value;
    // If the default were already this value, no note would be due and the row would prove
    // nothing.
    ASSERT_NE(default_value, c.other);
    // Setting the default explicitly must log nothing. The sequence other, default, other then has
    // to leave a single note, so going back to the default does not make the flag report again.
    EXPECT_TRUE(Set(c.name, default_value));
    EXPECT_EQ(Notes(c.name), std::vector<std::string>{});
    EXPECT_TRUE(Set(c.name, c.other));
    EXPECT_TRUE(Set(c.name, default_value));
    EXPECT_TRUE(Set(c.name, c.other));
    EXPECT_EQ(Notes(c.name), std::vector<std::string>{c.note});
  }
}

}  // namespace
