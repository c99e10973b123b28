// Stand-in until the world lands.
#include "world/swarm.hpp"

namespace world {

double time_left;
bool is_win;
std::unique_ptr<Animation> vignette, vignette_push, vignette_shrink;

void init_world() {
    zindi.reset();
    munchbugs.reset();
    time_left = 0;
    is_win = false;
}
void build_aura() {}
void munchbug_behaviour(double) {}
void check_game_progress(double) {}
void aura_step(double) {}
void vignette_check() {}

}  // namespace world
