// The game's text face, copied from a system font.
#pragma once

#include <filesystem>

namespace art {

// Copies a TrueType font, giving its space `space_em` of the em square: the
// 2-pixel black outline that the game draws round every letter eats into
// the gaps between words, so the copy widens them to keep words apart.
void copy_font_with_space(const std::filesystem::path& from, const std::filesystem::path& to,
                          double space_em);

}  // namespace art
