#include "assets/high/high.h"
int helper() { return high(); }
