#include "core/low/low.h"
int main() { return low() - 1; }
