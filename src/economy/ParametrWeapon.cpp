/*
 * Registers the damage bonus of a bow's stats under "damage".
 */
#include "economy/ParametrWeapon.h"

#include "platform/data/Registry.h"

using game::ParametrWeapon;

ARCHERY_RECORD(ParametrWeapon) { record.Field("damage", &ParametrWeapon::damage); }
