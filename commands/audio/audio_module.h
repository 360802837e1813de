#pragma once
#include "core/runtime/lifecycle.h"

bool audio_create();
bool audio_destroy();
void audio_link(LinkCallback link);
