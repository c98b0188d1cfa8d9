#pragma once
// Reached through the module's own header: the check follows it.
#include "assets/high/high.h"
