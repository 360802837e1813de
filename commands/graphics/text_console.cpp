/*
 * Registers the text, movie and console commands in that order, all through the one link callback
 * it is given.
 */
#include "commands/graphics/console_commands.h"
#include "commands/graphics/graphics_state.h"
#include "commands/graphics/movie_commands.h"
#include "commands/graphics/text_commands.h"

void text_console_link(LinkCallback link) {
  link_text_commands(link);
  link_movie_commands(link);
  link_console_commands(link);
}
