/*
 * Turns save records into JSON and back. Writing visits the record variant and copies the class
 * name and the fields that RecordLayout lists; reading finds the record type by its "class"
 * string, then fills the same fields through the convert overloads. Reading is strict: unknown
 * members, missing members and values of the wrong kind or range throw InvalidRecord, which
 * fromJson turns into an empty result and a message.
 */
#include "tools/save/SaveJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/platform/nrbf/RecordLayout.h"

namespace mechshift::save {

namespace {

using engine::nrbf::forEachField;
using engine::nrbf::RecordLayout;

class InvalidRecord : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void convert(const nlohmann::json& value, bool& out, const std::string& where) {
  // The check comes before get, whose own exception on a wrong type is not an InvalidRecord and
  // would escape fromJson.
  if (!value.is_boolean()) throw InvalidRecord(where + " must be true or false");
  out = value.get<bool>();
}

void convert(const nlohmann::json& value, std::int32_t& out, const std::string& where) {
  constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
  constexpr auto highest = std::numeric_limits<std::int32_t>::max();
  // Unsigned values are compared as 64-bit unsigned numbers: 18446744073709551615 read as signed
  // would turn into -1 and pass. A number parsed as floating point, such as 1.0, is refused.
  const bool inRange = value.is_number_integer() &&
                       (value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t{highest}
                                                   : value.get<std::int64_t>() >= lowest && value.get<std::int64_t>() <= highest);
  if (!inRange) throw InvalidRecord(where + " must be a whole number from -2147483648 to 2147483647");
  out = static_cast<std::int32_t>(value.get<std::int64_t>());
}

// JSON has no NaN or infinity, but a 32-bit float in a save can hold them: they are spelled as these
// strings so that show and write give back the same file.
constexpr std::pair<const char*, float> kSpecialFloats[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"Infinity", std::numeric_limits<float>::infinity()},
    {"-Infinity", -std::numeric_limits<float>::infinity()},
};

// nlohmann writes a non-finite number as null, which would lose the value and be refused by
// convert on the way back.
nlohmann::ordered_json floatToJson(float value) {
  if (std::isnan(value)) return kSpecialFloats[0].first;
  if (std::isinf(value)) return value > 0 ? kSpecialFloats[1].first : kSpecialFloats[2].first;
  return value;
}

void convert(const nlohmann::json& value, float& out, const std::string& where) {
  if (value.is_string()) {
    for (const auto& [name, special] : kSpecialFloats) {
      if (value.get<std::string>() == name) {
        out = special;
        return;
      }
    }
    throw InvalidRecord(where + " must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
  }
  if (!value.is_number()) throw InvalidRecord(where + " must be a number");
  // The range is checked on the double, since 1e39 is finite there but lies above the largest
  // float, about 3.4e38.
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
    throw InvalidRecord(where + " is out of the range of a 32-bit float");
  }
  out = static_cast<float>(number);
}

template <typename T>
void convert(const nlohmann::json& value, std::optional<std::vector<T>>& out, const std::string& where) {
  // Null and [] stay distinct: null leaves no vector, [] leaves an empty one.
  if (value.is_null()) {
    out.reset();
    return;
  }
  if (!value.is_array()) throw InvalidRecord(where + " must be an array or null");
  out.emplace();
  out->reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The element is converted in a local because a vector<bool> has no bool& to pass. Messages
    // carry the index, as in "name"[2].
    T element{};
    convert(value[i], element, where + "[" + std::to_string(i) + "]");
    out->push_back(element);
  }
}

template <typename Record>
nlohmann::ordered_json recordToJson(const Record& record) {
  // ordered_json keeps insertion order, so "class" comes first and the fields follow in the order
  // forEachField visits them.
  auto out = nlohmann::ordered_json::object();
  out["class"] = RecordLayout<Record>::className;
  forEachField<Record>([&](const auto& field) {
    const auto& value = record.*field.member;
    auto& slot = out[std::string(field.name)];
    // The branch is chosen by the field's type at compile time: an empty optional becomes null,
    // and a plain float goes through the special spellings.
    if constexpr (requires { value.has_value(); }) {
      slot = value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>) {
      slot = floatToJson(value);
    } else {
      slot = value;
    }
  });
  return out;
}

template <typename Record>
Record recordFromJson(const nlohmann::json& value) {
  // Unknown members are looked for first, so a misspelt name is reported as itself rather than as
  // the field it leaves missing.
  for (const auto& item : value.items()) {
    // A named variable, not a structured binding: clang cannot capture those in the lambda below.
    const std::string& key = item.key();
    bool known = key == "class";
    forEachField<Record>([&](const auto& field) { known = known || key == field.name; });
    if (!known) throw InvalidRecord("unknown member \"" + key + "\"");
  }
  Record record;
  forEachField<Record>([&](const auto& field) {
    const std::string name(field.name);
    const auto found = value.find(name);
    if (found == value.end()) throw InvalidRecord("missing member \"" + name + "\"");
    convert(*found, record.*field.member, "\"" + name + "\"");
  });
  return record;
}

}  // namespace

nlohmann::ordered_json toJson(const engine::nrbf::SaveRecord& record) {
  return std::visit([](const auto& value) { return recordToJson(value); }, record);
}

std::optional<engine::nrbf::SaveRecord> fromJson(const nlohmann::json& value, std::string* error) {
  try {
    if (!value.is_object()) throw InvalidRecord("the record must be a JSON object");
    const auto className = value.find("class");
    if (className == value.end() || !className->is_string()) throw InvalidRecord("missing \"class\"");
    std::optional<engine::nrbf::SaveRecord> record;
    // visitRecordType picks the type for the name and hands it over as a type_identity tag; a
    // false result means no type matched, and record is then still empty.
    const bool known = engine::nrbf::visitRecordType(className->get<std::string>(),
                                                     [&]<typename Record>(std::type_identity<Record>) {
                                                       record = recordFromJson<Record>(value);
                                                     });
    if (!known) throw InvalidRecord("unknown class \"" + className->get<std::string>() + "\"");
    return record;
  } catch (const InvalidRecord& failure) {
    // The caller may pass a null error, and on success the string is left untouched.
    if (error) *error = failure.what();
    return std::nullopt;
  }
}

}  // namespace mechshift::save
