/*
 * Registers Rope with an empty field list, as the component holds no data.
 */
#include "game/ropes/Rope.h"

#include "engine/core/Serialization.h"

VW_REGISTER(Rope) {}
