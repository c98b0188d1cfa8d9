#include "core/json/value.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/json/decimal.h"
#include "core/json/key_index.h"

namespace qv::core::json {
namespace {

// Up to this many characters an integer text cannot overflow 64 bits.
constexpr std::size_t kExactIntegerTextLength = 18;
constexpr double kTwoTo63 = 9223372036854775808.0;

[[noreturn]] void failMember(std::string_view key, const char* what) {
    std::string message = "JSONObject[";
    message.append(key);
    message.append(what);
    throw JsonError(message);
}

std::int64_t saturatingTruncate(double x) {
    if (std::isnan(x)) return 0;
    if (x >= kTwoTo63) return INT64_MAX;
    if (x <= -kTwoTo63) return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

bool hasFractionOrExponent(const std::string& numberText) {
    return numberText.find_first_of(".eE") != std::string::npos;
}

}  // namespace

std::string Value::toString() const {
    switch (type) {
    case Type::Null: return "null";
    case Type::Boolean: return boolean ? "true" : "false";
    case Type::Number: return numberText;
    case Type::String: return text;
    case Type::Array:
    case Type::Object: break;
    }
    return std::string();
}

const Value* Value::find(std::string_view key) const {
    if (keyIndex) {
        const std::uint32_t position = keyIndex->find(key, members.data());
        return position == KeyIndex::kAbsent ? nullptr : &members[position].second;
    }
    for (const Member& member : members) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

const Value& Value::get(std::string_view key) const {
    const Value* member = find(key);
    if (member == nullptr) failMember(key, "] not found.");
    return *member;
}

const Value& Value::getObject(std::string_view key) const {
    const Value& member = get(key);
    if (member.type != Type::Object) failMember(key, "] is not a JSONObject.");
    return member;
}

const Value& Value::getArray(std::string_view key) const {
    const Value& member = get(key);
    if (member.type != Type::Array) failMember(key, "] is not a JSONArray.");
    return member;
}

std::int64_t Value::getLong(std::string_view key) const {
    std::int64_t result;
    if (!get(key).asLong(result)) failMember(key, "] is not a long.");
    return result;
}

std::int32_t Value::getInt(std::string_view key) const {
    std::int64_t result;
    if (!get(key).asLong(result)) failMember(key, "] is not an int.");
    return static_cast<std::int32_t>(result);
}

std::string Value::getString(std::string_view key) const {
    const Value& member = get(key);
    if (member.type == Type::Null) failMember(key, "] not found.");
    return member.toString();
}

bool Value::optBoolean(std::string_view key, bool fallback) const {
    const Value* member = find(key);
    if (member == nullptr) return fallback;
    if (member->type == Type::Boolean) return member->boolean;
    if (member->type == Type::String) {
        const std::string& t = member->text;
        if (t == "true" || t == "True" || t == "TRUE") return true;
        if (t == "false" || t == "False" || t == "FALSE") return false;
    }
    return fallback;
}

double Value::optDouble(std::string_view key, double fallback) const {
    const Value* member = find(key);
    double result;
    if (member == nullptr || !member->asDouble(result)) return fallback;
    return result;
}

std::int64_t Value::optLong(std::string_view key, std::int64_t fallback) const {
    const Value* member = find(key);
    std::int64_t result;
    if (member == nullptr || !member->asLong(result)) return fallback;
    return result;
}

std::int32_t Value::optInt(std::string_view key, std::int32_t fallback) const {
    const Value* member = find(key);
    std::int64_t result;
    if (member == nullptr || !member->asLong(result)) return fallback;
    return static_cast<std::int32_t>(result);
}

const Value* Value::optObject(std::string_view key) const {
    const Value* member = find(key);
    return member != nullptr && member->type == Type::Object ? member : nullptr;
}

std::string Value::optString(std::string_view key, std::string_view fallback) const {
    const Value* member = find(key);
    if (member == nullptr || member->type == Type::Null) return std::string(fallback);
    return member->toString();
}

bool Value::asDouble(double& out) const {
    if (type == Type::Number) {
        out = number;
        return true;
    }
    return type == Type::String && decimalWhole(text, out);
}

bool Value::asLong(std::int64_t& out) const {
    if (type == Type::Number) {
        if (numberText.size() <= kExactIntegerTextLength && !hasFractionOrExponent(numberText)) {
            out = std::strtoll(numberText.c_str(), nullptr, 10);
            return true;
        }
        out = saturatingTruncate(number);
        return true;
    }
    double converted;
    if (type != Type::String || !decimalWhole(text, converted)) return false;
    out = saturatingTruncate(converted);
    return true;
}

const Value& Value::at(std::size_t index) const { return elements.at(index); }

std::size_t Value::size() const { return type == Type::Array ? elements.size() : members.size(); }

void Value::addMember(std::string key, Value value) {
    if (type != Type::Object) return;
    for (Member& member : members) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    members.emplace_back(std::move(key), std::move(value));
    auto index = std::make_shared<KeyIndex>();
    for (std::size_t i = 0; i < members.size(); ++i) {
        index->insert(members[i].first, static_cast<std::uint32_t>(i), members.data());
    }
    keyIndex = std::move(index);
}

double Value::optDoubleAt(std::size_t index) const {
    double result;
    if (type != Type::Array || index >= elements.size() || !elements[index].asDouble(result)) return std::nan("");
    return result;
}

double Value::numberAt(std::size_t index) const {
    const Value& element = elements.at(index);
    double result;
    if (!element.asDouble(result)) {
        throw JsonError("JSONArray[" + std::to_string(index) + "] is not a number.");
    }
    return result;
}

}  // namespace qv::core::json
