// Autoplay's engine step: the whole melody performed at the tempo, looped.
#include "notefall/notefall.hpp"

namespace notefall {

std::string play_melody(double dt) {
    score = 100;
    if (playing_note < 0 || playing_note >= static_cast<int>(melody.size()) ||
        playing_note >= static_cast<int>(note_lines.size()))
        return "pause";

    const double duration = bar / melody[playing_note].value;  // seconds
    // Within half a frame of its time the note ends; the boundary frame sounds
    // "pause" so that two equal notes in a row are heard as two.
    if (playing_time >= duration - dt / 2) {
        ++playing_note;
        playing_time = 0;
        if (playing_note == static_cast<int>(melody.size())) create_notefall();
        return "pause";
    }
    playing_time += dt;
    note_lines[playing_note].pressed = true;
    for (NoteLine& line : note_lines) line.falling(dt);
    return melody[playing_note].note;
}

}  // namespace notefall
