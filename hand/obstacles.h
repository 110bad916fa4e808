#pragma once

// The level's deadly objects, shooters and wrap-outline boxes.
#include "hand/box_detected_wrap.h"
#include "hand/object_lose.h"
#include "hand/object_shot.h"
