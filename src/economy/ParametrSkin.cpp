/*
 * Registers the health value of a skin's stats under "hp".
 */
#include "economy/ParametrSkin.h"

#include "platform/data/Registry.h"

using game::ParametrSkin;

ARCHERY_RECORD(ParametrSkin) { record.Field("hp", &ParametrSkin::hp); }
