#include "core/low/low_reaching_up.h"
int low() { return high(); }
