#include "assets/high/high.h"
#include "core/low/low.h"
int high() { return low() + 1; }
