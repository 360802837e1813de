#include "commands/graphics/graphics_state.h"

// Text, fonts, movies and the console come with the font and movie players;
// until then there is nothing to register.
void text_console_link(LinkCallback) {}
