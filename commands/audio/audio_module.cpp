#include "commands/audio/audio_module.h"

bool audio_create() { return true; }

bool audio_destroy() { return true; }

void audio_link(LinkCallback) {}
