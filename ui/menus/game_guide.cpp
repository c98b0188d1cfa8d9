#include "ui/menus/game_guide.h"
