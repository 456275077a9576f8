// The movie hooks' tests of a file name and of the skip input.
#pragma once

#include <string_view>

namespace velra::native60 {

// Whether a movie may be skipped: its file name, in lower case, contains
// "kestrel_vi_hd", "promotion_video" or "opening".
bool IsSkippableMovie(std::string_view file_name);

// Whether a skip is asked for now: pad A or START of any of the four users
// (the runtime's input system, then the system's pads where it has them), or
// Enter or Space while the game's window is in the foreground.
bool MovieSkipPressed();

}  // namespace velra::native60
