/*
 * Multiplay module stub: create and destroy succeed, and link registers nothing.
 */
#include "commands/multiplay/multiplay_module.h"

bool multiplay_create() { return true; }

bool multiplay_destroy() { return true; }

void multiplay_link(LinkCallback) {}
