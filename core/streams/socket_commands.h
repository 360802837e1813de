#pragma once
#include "core/runtime/lifecycle.h"

bool sockets_create();
bool sockets_destroy();
void sockets_link(LinkCallback link);
