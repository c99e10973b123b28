// The game as a player runs it, with a gamepad of SDL's own plugged in for
// the key-to-sound benchmark (bench/key_to_sound.py): the keys J, K and L
// press and release the controls that play the menu's practice lane (the
// left shoulder button, the left trigger, the right shoulder button), so
// that a gamepad's note can be timed beside a key's in the same program.
// Not handed to the game: the keys J, K and L themselves.
#pragma once

namespace bench {

// Runs until the window is closed; returns the exit status.
int gamepad_play();

}  // namespace bench
