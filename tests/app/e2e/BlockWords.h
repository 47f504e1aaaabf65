#pragma once
// Reading the demo pictures' words off a frame: the block letters the demo
// data draws its screens' words with (3 x 5 dots, any number of pixels a
// dot, dark on light or light on dark, faded or not) and the triangles it
// draws its arrows with. The control-state check counts with these how many
// times a control's word shows in the place where a player reads it.
#include <cstdint>
#include <string>

#include "app/e2e/ControlVisibility.h"

namespace e2e {

// How many times `word` stands in `area` of the picture in block letters,
// side by side (or, `stacked`, one above the other), at any size: the dots
// of the letters whole and of one colour, the dots between them and the
// pixels right round the word of colours clearly apart from it. A space in the word is a
// letter's width with no dot. Copies that overlap count once.
int32_t CountBlockWord(const Picture& picture, const Rect& area, const std::string& word, bool stacked = false);

// How many filled triangles in `area` point towards `direction`: '^' up,
// '_' down, '<' left, '>' right. A triangle is a patch of one colour apart
// from the area's most common colour, at least 5 pixels each way, that
// widens steadily from its tip to a base at least three times as wide and
// fills between three tenths and three quarters of the box round it.
int32_t CountArrows(const Picture& picture, const Rect& area, char direction);

}  // namespace e2e
