// Free camera of the venue camera (venue mode 4).
#include "scene/scene_camera/venue_camera.h"

namespace velra::game::scene_camera::venue {

void set_up_free_camera(const Update& u) { (void)u; }
void update_free_camera(const Update& u) { (void)u; }

}  // namespace velra::game::scene_camera::venue
