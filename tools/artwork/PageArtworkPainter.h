#pragma once

#include "editor/PageArtwork.h"
#include "tools/imagepack/PackImage.h"

// Draws an image of the table at its size (every frame side by side) with its alpha. False for
// an id the generator has no drawing for. Needs the font system (CCFontManager::Init).
bool DrawPageImage(const artwork::ImageSpec& spec, RgbImage* image);
