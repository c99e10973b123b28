// The music's aura round Zindi: a soft glowing ring as far out as the
// creatures can hear her, with a clear middle so she stays in plain view.
#pragma once

#include <cairo.h>

namespace art {

constexpr int AURA_SIZE = 520;  // ring radius about 250 plus room for its glow
constexpr int AURA_FRAMES = 8;

// Push grows the ring from nothing, Loop turns its notes and sparkles round
// (frame 8 leads seamlessly back to frame 1), Shrink fades it away.
enum class AuraStage { Push, Loop, Shrink };

void draw_aura(cairo_t* cr, AuraStage stage, int frame);

}  // namespace art
