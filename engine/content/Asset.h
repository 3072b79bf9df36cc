#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A data asset: a typed record loaded from content/assets/, referenced by its content id.
class Asset : public Object {
public:
    ~Asset() override = default;
    const std::string& id() const { return ContentId(); }
    bool isDefaultCopy = false;  // the design values of a state asset; never written by play
};

// Collects validation errors of one asset or record: "file: field: message".
class ValidationContext {
public:
    explicit ValidationContext(std::string where) : prefix(std::move(where)) {}
    void Error(const std::string& field, const std::string& message) {
        errors.push_back(prefix + ": " + field + ": " + message);
    }
    const std::vector<std::string>& Errors() const { return errors; }

private:
    std::string prefix;
    std::vector<std::string> errors;
};

}  // namespace engine
