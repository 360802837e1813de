/*
 * Lists the command modules that the run lifecycle creates, links and destroys. Each row gives the
 * module's name as it appears in failure text and traces, then its create, destroy and link
 * routines. returnTrue fills a slot where a module has nothing to set up or tear down. linkRuntime
 * registers entries in row order, so a module's entries follow those of every module above it.
 */
#include "core/runtime/module_table.h"

#include "commands/audio/audio_module.h"
#include "commands/cmd3d/quarn3d_module.h"
#include "commands/graphics/graphics_module.h"
#include "commands/input/input_module.h"
#include "commands/multiplay/multiplay_module.h"
#include "core/commands/bank_commands.h"
#include "core/commands/math_commands.h"
#include "core/commands/string_commands.h"
#include "core/commands/userlibs.h"
#include "core/lang/basic_module.h"
#include "core/streams/file_commands.h"
#include "core/streams/socket_commands.h"
#include "core/streams/stream_commands.h"

// In creation order; destruction runs in reverse.
const CommandModule runtime_modules[] = {
    {"basic", basic_create, basic_destroy, basic_link},
    {"math", math_create, returnTrue, math_link},
    {"string", returnTrue, returnTrue, string_link},
    {"stream", returnTrue, returnTrue, stream_link},
    {"sockets", sockets_create, sockets_destroy, sockets_link},
    {"filesystem", filesystem_create, filesystem_destroy, filesystem_link},
    {"bank", returnTrue, bank_destroy, bank_link},
    {"graphics", graphics_create, graphics_destroy, graphics_link},
    {"input", input_create, input_destroy, input_link},
    {"audio", audio_create, audio_destroy, audio_link},
    {"multiplay", multiplay_create, multiplay_destroy, multiplay_link},
    {"quarn3d", quarn3d_create, quarn3d_destroy, quarn3d_link},
    {"userlibs", returnTrue, userlibs_destroy, userlibs_link},
};
// Derived from the array itself, so adding or removing a row needs no other change; the table has
// 13 rows.
const int runtime_module_count = sizeof(runtime_modules) / sizeof(runtime_modules[0]);
