#pragma once
#include "core/runtime/lifecycle.h"

bool bank_destroy();
void bank_link(LinkCallback link);
