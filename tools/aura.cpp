#include "tools/aura.hpp"

#include <algorithm>
#include <cmath>

#include "tools/canvas.hpp"

namespace art {

namespace {

constexpr double CENTRE = AURA_SIZE / 2.0;
constexpr double RING_RADIUS = 248;  // how far the creatures hear the music
constexpr int RING_ITEMS = 12;       // notes and sparkles, alternating
constexpr int PATTERN = 2;           // items before the pattern repeats
constexpr Colour RING_GOLD = rgb(255, 212, 120);
constexpr Colour RING_ROSE = rgb(255, 150, 170);
constexpr Colour NOTE_COLOUR = rgb(255, 200, 90);
// Sparkle shimmer cycles per loop; a half-odd count hands each sparkle's
// brightness on to the one that takes its place after the turn.
constexpr double SHIMMER_CYCLES = 1.5;

struct AuraLook {
    double radius;    // ring radius
    double strength;  // 0..1 brightness of the ring
    double items;     // 0..1 opacity of the notes and sparkles
    double turn;      // rotation of the notes, radians
    double twinkle;   // 0..1, phase of the sparkles' shimmer
};

void ring(cairo_t* cr, double radius, double strength) {
    if (radius < 1 || strength <= 0) return;
    double outer = std::min(radius + 10, CENTRE);
    cairo_pattern_t* light = cairo_pattern_create_radial(CENTRE, CENTRE, 0, CENTRE, CENTRE, outer);
    auto stop = [&](double r, Colour c, double a) {
        cairo_pattern_add_color_stop_rgba(light, std::clamp(r / outer, 0.0, 1.0), c.r, c.g, c.b,
                                          a * strength);
    };
    // A faint warm wash inside keeps the middle clear, then the glowing rim.
    stop(0, RING_GOLD, 0.0);
    stop(radius * 0.55, RING_GOLD, 0.03);
    stop(radius - 45, RING_GOLD, 0.08);
    stop(radius - 14, RING_GOLD, 0.32);
    stop(radius - 3, RING_ROSE, 0.75);
    stop(radius + 2, RING_ROSE, 0.35);
    stop(outer, RING_ROSE, 0.0);
    cairo_set_source(cr, light);
    cairo_pattern_destroy(light);
    cairo_arc(cr, CENTRE, CENTRE, outer, 0, 2 * PI);
    cairo_fill(cr);
    // A crisp line at the rim shows exactly how far the music reaches.
    cairo_arc(cr, CENTRE, CENTRE, radius - 3, 0, 2 * PI);
    set_colour(cr, {1, 0.95, 0.85}, 0.7 * strength);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void ring_items(cairo_t* cr, const AuraLook& look) {
    if (look.items <= 0) return;
    for (int i = 0; i < RING_ITEMS; ++i) {
        double a = look.turn + 2 * PI * i / RING_ITEMS;
        double r = look.radius - 20;
        double x = CENTRE + r * std::cos(a);
        double y = CENTRE + r * std::sin(a);
        if (i % PATTERN == 0) {
            music_note(cr, x, y, 15, NOTE_COLOUR, 0.9 * look.items);
        } else {
            // Neighbouring sparkles shimmer out of step.
            double shimmer =
                0.5 +
                0.5 * std::cos(2 * PI * (SHIMMER_CYCLES * look.twinkle + (i / PATTERN) * 0.5));
            sparkle(cr, x, y, 5 + 4 * shimmer, RING_GOLD, (0.5 + 0.5 * shimmer) * look.items);
        }
    }
}

double ease_out(double t) {
    return 1 - (1 - t) * (1 - t);
}

AuraLook look_for(AuraStage stage, int frame) {
    double p = (frame + 1.0) / AURA_FRAMES;  // 1/8 .. 1
    switch (stage) {
        case AuraStage::Push:
            // Its last frame matches the first frame of the loop.
            return {RING_RADIUS * (0.12 + 0.88 * ease_out(p)), p, std::clamp(p * 2 - 1, 0.0, 1.0),
                    0, 0};
        case AuraStage::Loop: {
            double phase = static_cast<double>(frame) / AURA_FRAMES;
            // One loop turns the ring by one pattern step, so frame 8 leads
            // back into frame 1 without a jump.
            return {RING_RADIUS, 0.85 + 0.15 * std::cos(2 * PI * phase), 1,
                    2 * PI * PATTERN / RING_ITEMS * phase, phase};
        }
        case AuraStage::Shrink: {
            // The last frame keeps a trace, so the aura fades rather than blinks out.
            double fade = 1 - (frame + 1.0) / (AURA_FRAMES + 1);
            return {RING_RADIUS * (1 - 0.1 * p), fade, fade * fade, 0, 0};
        }
    }
    return {0, 0, 0, 0, 0};
}

}  // namespace

void draw_aura(cairo_t* cr, AuraStage stage, int frame) {
    AuraLook look = look_for(stage, frame);
    ring(cr, look.radius, look.strength);
    ring_items(cr, look);
}

}  // namespace art
