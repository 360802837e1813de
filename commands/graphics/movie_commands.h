// Movies: opening a movie file, drawing the frame due now onto the current
// buffer, its size and playing state, closing it.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

int32_t OpenMovie(qnStr* file);
int32_t DrawMovie(int32_t movie, int32_t x, int32_t y, int32_t w, int32_t h);
int32_t MovieWidth(int32_t movie);
int32_t MovieHeight(int32_t movie);
int32_t MoviePlaying(int32_t movie);
void CloseMovie(int32_t movie);

void link_movie_commands(LinkCallback link);
