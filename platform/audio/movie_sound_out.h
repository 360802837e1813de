// The sound of a movie played on the mixer: a PCM channel of 44,100 Hz
// stereo that the movie pushes into as it decodes.
#pragma once
#include <memory>

#include "platform/gfx/movie_sound.h"

class gxAudio;

// Null when no voice is free.
std::unique_ptr<gxMovieSound> openMovieSound(gxAudio* audio);
