// The runtime's own flags: where the game's data and the user's files live,
// logging, the window and the guest C runtime heap.
#include "orun/cvar_flags.h"

ORUN_DEFINE_FLAG_STRING(game_data_root, "", "ORUN",
                        "Folder of the extracted game files (with default.xex), mounted as game:");
ORUN_DEFINE_FLAG_STRING(user_data_root, "", "ORUN",
                        "Folder for saves and user data; empty: a folder named after the app in "
                        "the user's folder");
ORUN_DEFINE_FLAG_STRING(update_data_root, "", "ORUN", "Folder of title update data; may be empty");
ORUN_DEFINE_FLAG_STRING(cache_root, "", "ORUN",
                        "Folder for caches; empty: 'cache' inside the user data folder");
ORUN_DEFINE_FLAG_STRING(metadata_root, "", "ORUN", "Folder of title metadata; may be empty");
ORUN_DEFINE_FLAG_STRING(log_file, "", "ORUN",
                        "Log file path; empty: <app name>.log in the 'logs' folder beside the "
                        "executable");
ORUN_DEFINE_FLAG_STRING(log_level, "info", "ORUN",
                        "Log level: trace, debug, info, warn, error, critical or off");
ORUN_DEFINE_FLAG_BOOL(log_verbose, false, "ORUN", "Raise the log level 'info' to 'trace'");
ORUN_DEFINE_FLAG_BOOL(fullscreen, false, "ORUN", "Start the window in fullscreen");
ORUN_DEFINE_FLAG_INT32(oruncrt_heap_size_mb, 256, "ORUN",
                       "Size in MB of the guest C runtime heap, when the image asks for one");

namespace orun::cvar::detail {
// The flags this runtime accepts without acting on them (inert_flags.cpp).
void LinkInertFlags();
void LinkRuntimeFlags() { LinkInertFlags(); }
}  // namespace orun::cvar::detail
