#pragma once
// Field reflection and the JSON serializer. A record declares its fields once, in order:
//
//     struct Area {
//         bool locked = true; int lvlRequired = 0; std::vector<SubArea> subAreas;
//         template <class V> void Reflect(V& v) { v("locked", locked); v("lvlRequired", lvlRequired); v("subAreas", subAreas); }
//     };
//
// A derived record calls Base::Reflect(v) first. Reflect lists every field unconditionally.
// That one list serves ToJson / ToJsonValue (writing), FromJsonOverwrite / FromJson (reading in place),
// ForEachField (walking fields by name and kind), CopyFields and MakeRecordType (registries).
// Other modules add their own value types with a JsonTraits specialisation (Traits.h).
#include "engine/serialization/CopyFields.h"
#include "engine/serialization/FieldRef.h"
#include "engine/serialization/JsonReader.h"
#include "engine/serialization/JsonWriter.h"
#include "engine/serialization/ReadContext.h"
#include "engine/serialization/RecordType.h"
#include "engine/serialization/Traits.h"
