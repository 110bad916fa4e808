#pragma once

// The level's deadly objects, shooters and wrap-outline boxes.
#include "game/box_detected_wrap.h"
#include "game/object_lose.h"
#include "game/object_shot.h"
