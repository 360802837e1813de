/*
 * Declares the multiplay module's create, destroy and link entry points.
 */
#pragma once
#include "core/runtime/lifecycle.h"

bool multiplay_create();
bool multiplay_destroy();
void multiplay_link(LinkCallback link);
