#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace hoplark {

// Where settings assets are read: content/settings/<path>.json, then an optional file of the same
// name under the user's config folder laid over it (fields it has replace the design values).
class HLResources {
public:
    static void SetContentRoot(std::filesystem::path settingsDir);
    static void SetOverrideRoot(std::filesystem::path dir);
    static std::filesystem::path ContentRoot();
    static std::filesystem::path OverrideRoot();

    // The JSON object of a resource path such as "Hoplark/HLMainSettings"; nullopt (with a log
    // line naming the file) when it is missing or broken.
    static std::optional<nlohmann::json> LoadJson(std::string_view resourcePath);
};

// Reads a record's reflected fields from a JSON object. Members missing from the text keep their
// values; a member of the wrong type is reported by field and keeps its value.
class HLJsonReader {
public:
    HLJsonReader(const nlohmann::json& object, std::string context, std::vector<std::string>& errors)
        : obj(object), where(std::move(context)), errs(errors) {}

    template <class M>
    void operator()(std::string_view name, M& member) {
        if (!obj.is_object()) return;
        const auto it = obj.find(std::string(name));
        if (it == obj.end()) return;
        Read(*it, member, where + "." + std::string(name));
    }

    template <class M>
    void Read(const nlohmann::json& j, M& member, const std::string& field) {
        try {
            if constexpr (requires(M& m, HLJsonReader& r) { m.Reflect(r); }) {
                if (!j.is_object()) return Error(field, "expected an object");
                HLJsonReader nested(j, field, errs);
                member.Reflect(nested);
            } else if constexpr (std::is_same_v<M, bool>) {
                if (!j.is_boolean()) return Error(field, "expected true or false");
                member = j.get<bool>();
            } else if constexpr (std::is_enum_v<M>) {
                if (!j.is_number_integer()) return Error(field, "expected a whole number");
                member = static_cast<M>(j.get<int64_t>());
            } else if constexpr (std::is_integral_v<M>) {
                if (!j.is_number_integer()) return Error(field, "expected a whole number");
                member = j.get<M>();
            } else if constexpr (std::is_floating_point_v<M>) {
                if (!j.is_number()) return Error(field, "expected a number");
                member = j.get<M>();
            } else if constexpr (std::is_same_v<M, std::string>) {
                if (!j.is_string()) return Error(field, "expected a text");
                member = j.get<std::string>();
            } else if constexpr (std::is_same_v<M, nlohmann::json>) {
                member = j;
            } else {
                ReadList(j, member, field);
            }
        } catch (const std::exception& e) {
            Error(field, e.what());
        }
    }

private:
    template <class E>
    void ReadList(const nlohmann::json& j, std::vector<E>& list, const std::string& field) {
        if (!j.is_array()) return Error(field, "expected a list");
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) Read(j[i], out[i], field + "[" + std::to_string(i) + "]");
        list = std::move(out);
    }
    void Error(const std::string& field, const std::string& message) { errs.push_back(field + ": " + message); }

    const nlohmann::json& obj;
    std::string where;
    std::vector<std::string>& errs;
};

// Builds a record of type T from a resource path; nullptr when the file is missing or unreadable.
// Bad fields are logged one by one and keep their defaults.
void LogSettingsErrors(std::string_view resourcePath, const std::vector<std::string>& errors);

template <class T>
std::unique_ptr<T> LoadSettingsRecord(std::string_view resourcePath) {
    auto j = HLResources::LoadJson(resourcePath);
    if (!j) return nullptr;
    auto record = std::make_unique<T>();
    std::vector<std::string> errors;
    HLJsonReader reader(*j, std::string(resourcePath), errors);
    record->Reflect(reader);
    LogSettingsErrors(resourcePath, errors);
    return record;
}

}  // namespace hoplark
