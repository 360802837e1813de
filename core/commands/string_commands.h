#pragma once
#include "core/runtime/lifecycle.h"

void string_link(LinkCallback link);
