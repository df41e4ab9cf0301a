/*
 * Defines the shared generator, whose state is 1 until first seeded.
 */
#include "effects/random.h"

Random g_random;
