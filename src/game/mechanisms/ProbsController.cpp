/*
 * Registers the component with no fields, states or methods.
 */
#include "game/mechanisms/ProbsController.h"

#include "engine/core/Serialization.h"

VW_REGISTER(ProbsController) {}
