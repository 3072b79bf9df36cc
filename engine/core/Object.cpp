/*
 * Gives each object a fresh id and a token that its handles watch.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
int64_t nextInstanceId = 1;
}

Object::Object() : token(std::make_shared<ObjectToken>()), instanceId(nextInstanceId++) { token->target = this; }

Object::~Object() { token->target = nullptr; }

}  // namespace engine
