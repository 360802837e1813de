#pragma once
#include "core/runtime/lifecycle.h"

void stream_link(LinkCallback link);
