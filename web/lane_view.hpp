// The page's large view of the rhythm lane (touch.js draws it beside the
// picture on a touch screen): the lane the frame just drew, handed over at
// the end of each frame step, so both show the same state.
#pragma once

namespace web {

// Called once per frame step, after presenting.
void show_lane_view();

}  // namespace web
