/*
 * Keeps a plain pointer to the current module, never deleting it.
 */
#include "base/sound.hpp"

namespace sound {

namespace {
Module* in_use = nullptr;
}

void use(Module* module) {
    in_use = module;
}

Module* module() {
    return in_use;
}

}  // namespace sound
