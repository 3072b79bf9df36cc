/*
 * Stores one lock flag per item name in the preferences; a name without an entry reads as locked.
 */
#include "game/state/ItemRecords.h"

std::string ItemLockKey(const std::string& itemName) { return PrefKey("IsLocked", itemName); }

bool ReadItemLock(const std::string& itemName) { return Prefs().GetInt(ItemLockKey(itemName), 1) == 1; }

void WriteItemLock(const std::string& itemName, bool locked) { Prefs().SetInt(ItemLockKey(itemName), locked ? 1 : 0); }
