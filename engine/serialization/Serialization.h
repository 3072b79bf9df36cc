#pragma once
// Field reflection and the JSON serializer: include this for the whole family.
#include "engine/serialization/CopyFields.h"
#include "engine/serialization/FieldRef.h"
#include "engine/serialization/JsonReader.h"
#include "engine/serialization/JsonWriter.h"
#include "engine/serialization/ReadContext.h"
#include "engine/serialization/RecordType.h"
#include "engine/serialization/Traits.h"
