/*
 * Schedules its object's removal by method name, so Awake must expose that name before the delayed
 * call looks it up.
 */
#include "game/play/Destroy.h"

#include "engine/core/Runtime.h"

void Destroy::Awake() { ExposeMethod("Destroydelayed", [this] { Destroydelayed(); }); }

void Destroy::OnEnable() { Invoke("Destroydelayed", delay); }

void Destroy::Destroydelayed() { runtime().Destroy(gameObject()); }
