/*
 * Defines the one shared Random object, g_random, default-initialised at program start.
 */
#include "game/random.h"

Random g_random;
