/*
 * Parses answer text into JSON, refusing text that is malformed or nested too deep, and writes
 * JSON back out as compact text. The json_read helpers read one member of an object leniently: a
 * missing key, a non-object or a value of another type gives a default ("", 0, false, an empty
 * list) instead of throwing. Strings holding numbers or flags are read by their leading
 * characters.
 */
#include "online/NSJsonResolver.h"

#include <cmath>
#include <limits>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

std::optional<nlohmann::json> NSJsonResolver::resolveJson(const std::string& text) {
    // Cleared first, so a failed or refused parse never returns the previous answer.
    jsonMap.reset();
    // The parser itself keeps its nesting in a list, not on the stack; what lies below the bound
    // is discarded as it is read (never built) and the whole text is refused afterwards.
    bool tooDeep = false;
    const auto bounded = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        // Once set, the flag makes every later event return false, so nothing more is kept for the
        // rest of the text.
        if (opens && depth >= kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        auto parsed = nlohmann::json::parse(text, bounded);
        // A parse stopped by the bound still returns a partly built value, so it is kept only when
        // the bound was never reached.
        if (!tooDeep) jsonMap = std::move(parsed);
    } catch (const nlohmann::json::exception& e) {
        // Neither the text nor the parser's message (which quotes it) goes to the console: an
        // answer may carry a customer's name, phone or address.
        platform::log(platform::fmt("JSON does not parse (error %i, %u bytes)", e.id, static_cast<unsigned>(text.size())));
        return std::nullopt;
    }
    if (tooDeep) platform::log(platform::fmt("JSON nested deeper than %i levels (%u bytes)", kMaxDepth,
                                             static_cast<unsigned>(text.size())));
    // After a refused text this is empty, because of the reset above.
    return jsonMap;
}

std::string NSJsonResolver::codeJson(const nlohmann::json& value) {
    // Indent -1 gives one compact line; replace turns invalid UTF-8 in strings into U+FFFD instead
    // of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace json_read {

namespace {
const nlohmann::json& nullValue() {
    // A lasting null, so member can return a reference even when the key is missing.
    static const nlohmann::json null;
    return null;
}

double leadingNumber(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) return platform::leadingDouble(v.get_ref<const std::string&>());
    return 0;
}
}  // namespace

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullValue();
    const auto it = object.find(key);
    return it == object.end() ? nullValue() : *it;
}

std::string text(const nlohmann::json& object, const char* key) {
    const auto& v = member(object, key);
    if (v.is_string()) return v.get<std::string>();
    // Integers are dumped exactly (42 gives "42"); other numbers use %.15g, so 0.1 gives "0.1",
    // not 0.10000000000000001.
    if (v.is_number_integer()) return v.dump();
    if (v.is_number()) return platform::fmt("%.15g", v.get<double>());
    return {};
}

bool textEquals(const nlohmann::json& object, const char* key, const char* expected) {
    const auto& v = member(object, key);
    return v.is_string() && v.get_ref<const std::string&>() == expected;
}

int integer(const nlohmann::json& object, const char* key) {
    const auto& v = member(object, key);
    if (v.is_string()) return platform::leadingInt(v.get_ref<const std::string&>());
    const double d = leadingNumber(v);
    if (std::isnan(d)) return 0;
    // Out-of-range values are clamped, since converting them to int would be undefined: 3e9 gives
    // INT_MAX.
    if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

float number(const nlohmann::json& object, const char* key) {
    return static_cast<float>(leadingNumber(member(object, key)));
}

bool boolean(const nlohmann::json& object, const char* key) {
    const auto& v = member(object, key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    // Spaces, one sign and leading zeros are skipped, then the next character decides: "  -007"
    // and "yes" give true; "000", "0.5" and "" give false.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

const nlohmann::json& list(const nlohmann::json& object, const char* key) {
    // A lasting empty array, so callers can loop over a missing or non-array member without
    // checking.
    static const nlohmann::json empty = nlohmann::json::array();
    const auto& v = member(object, key);
    return v.is_array() ? v : empty;
}

}  // namespace json_read
