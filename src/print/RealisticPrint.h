#pragma once

#include "print/PatternPage.h"
#include "view/StitchTextures.h"

#include <memory>

namespace tessaro {

class TStitch;

// The pictures of "Print in real mode" for one print run, from the stitch
// textures of the realistic preview at the run's cell size: a colour's cell and
// quarter pictures are made when the run first needs them and kept to its end,
// thread and knot pictures likewise per shape and colour. Colours follow the
// run's print colours (CMYK replacement, or grey without colours).
std::unique_ptr<TRealisticStitches> makeRealisticStitches(const TPreview& preview, const TStitch& stitch,
                                                          TStitchLook look = TStitchLook::Drills);

} // namespace tessaro
