#include "player/items/item.h"
