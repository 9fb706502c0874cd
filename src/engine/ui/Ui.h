#pragma once
// Everything of the user interface, for game code.
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiHandlers.h"
