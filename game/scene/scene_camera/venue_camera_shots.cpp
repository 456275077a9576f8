// Scripted shots of the venue camera (venue mode 2).
#include "scene/scene_camera/venue_camera.h"

namespace velra::game::scene_camera::venue {

void play_shot(const Update& u) { (void)u; }

}  // namespace velra::game::scene_camera::venue
