#pragma once

// Every popup of the screens, for the scene controllers that create, cache and open them.

#include "ui/intro_panel.h"
#include "ui/manager_level_mode1.h"
#include "ui/pop_up_properties.h"
#include "ui/rating_manager.h"
#include "ui/remove_ads_pop_up.h"
#include "ui/setting_popup.h"
#include "ui/shop_panel.h"
