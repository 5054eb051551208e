#include "platform/foundation/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <plist/plist.h>

namespace ns {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kSecondsFrom1970To2001 = 978307200;

struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The seconds from 2001 of a date value, when they fit the property-list date (32 bits). Checked
// before any conversion to a time point, which would overflow for a damaged value.
std::optional<std::int32_t> secondsFrom2001(const Value& date) {
  const Value& member = date.find(kDateMember).value();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  double seconds = 0;
  if (member.is_number_float()) {
    seconds = std::floor(member.get<double>());
    if (!std::isfinite(seconds)) return std::nullopt;
  } else {
    seconds = static_cast<double>(integerValue(member));
  }
  seconds -= kSecondsFrom1970To2001;
  if (seconds < kMin || seconds > kMax) return std::nullopt;
  return static_cast<std::int32_t>(seconds);
}

// A value read from a damaged file that no property list could hold again: a date whose seconds no
// date can hold, or text holding a NUL character (which XML cannot carry). It reads as absent, so
// that it never stops the file from being written again.
bool isDamaged(const Value& v) {
  if (v.is_string()) return hasNul(v.get_ref<const std::string&>());
  return isDateValue(v) && !secondsFrom2001(v);
}

// Builds the libplist node of `v`; nullptr (with `error` set) when `v` cannot be a property list.
plist_t toNode(const Value& v, std::size_t depth, std::string* error) {
  if (depth > kMaximumNestingDepth) return fail(error, "nested too deeply"), nullptr;
  if (isDateValue(v)) {
    const auto seconds = secondsFrom2001(v);
    if (!seconds) return fail(error, "date out of the property-list range"), nullptr;
    return plist_new_date(*seconds, 0);
  }
  switch (v.type()) {
    case Value::value_t::null:
      return fail(error, "null has no property-list form"), nullptr;
    case Value::value_t::boolean:
      return plist_new_bool(v.get<bool>() ? 1 : 0);
    case Value::value_t::number_integer:
      return plist_new_uint(static_cast<std::uint64_t>(v.get<std::int64_t>()));
    case Value::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return fail(error, "integer above the property-list range"), nullptr;
      }
      return plist_new_uint(u);
    }
    case Value::value_t::number_float:
      return plist_new_real(v.get<double>());
    case Value::value_t::string: {
      const auto& text = v.get_ref<const std::string&>();
      if (hasNul(text)) return fail(error, "text holds a NUL character"), nullptr;
      return plist_new_string(text.c_str());
    }
    case Value::value_t::binary: {
      const auto& bytes = v.get_binary();
      return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Value::value_t::array: {
      PlistPtr array(plist_new_array());
      for (const auto& item : v) {
        plist_t node = toNode(item, depth + 1, error);
        if (!node) return nullptr;
        plist_array_append_item(array.get(), node);
      }
      return array.release();
    }
    case Value::value_t::object: {
      PlistPtr dict(plist_new_dict());
      for (const auto& [key, item] : v.items()) {
        if (hasNul(key)) return fail(error, "key holds a NUL character"), nullptr;
        plist_t node = toNode(item, depth + 1, error);
        if (!node) return nullptr;
        plist_dict_set_item(dict.get(), key.c_str(), node);
      }
      return dict.release();
    }
    case Value::value_t::discarded:
      break;
  }
  return fail(error, "value has no property-list form"), nullptr;
}

bool fromNode(plist_t node, std::size_t depth, Value& out, std::string* error) {
  if (depth > kMaximumNestingDepth) return fail(error, "nested too deeply");
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out = b != 0;
      return true;
    }
    case PLIST_UINT: {
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      out = static_cast<std::int64_t>(u);  // the XML form holds signed 64-bit integers
      return true;
    }
    case PLIST_UID: {
      std::uint64_t u = 0;
      plist_get_uid_val(node, &u);
      out = static_cast<std::int64_t>(u);
      return true;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = d;
      return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      out = text ? std::string(text, length) : std::string();
      return true;
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      out = dataValue(std::string_view(bytes ? bytes : "", bytes ? length : 0));
      return true;
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0, microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      out = dateValue(WallTime(std::chrono::seconds(kSecondsFrom1970To2001 + seconds)));
      return true;
    }
    case PLIST_ARRAY: {
      out = Value::array();
      const std::uint32_t count = plist_array_get_size(node);
      for (std::uint32_t i = 0; i < count; ++i) {
        Value item;
        if (!fromNode(plist_array_get_item(node, i), depth + 1, item, error)) return false;
        if (!isDamaged(item)) out.push_back(std::move(item));
      }
      return true;
    }
    case PLIST_DICT: {
      out = Value::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      bool ok = true;
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        Value converted;
        ok = fromNode(item, depth + 1, converted, error);
        // plist_dict_next_item ends a key at its first NUL: a damaged key reads as a shorter one.
        if (ok && !isDamaged(converted)) out[std::string(key ? key : "")] = std::move(converted);
        std::free(key);
        if (!ok) break;
      }
      std::free(iter);
      return ok;
    }
    default:
      return fail(error, "unknown property-list node");
  }
}

}  // namespace

Value dateValue(WallTime date) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
  return Value{{std::string(kDateMember), static_cast<std::int64_t>(seconds)}};
}

bool isDateValue(const Value& v) {
  if (!v.is_object() || v.size() != 1) return false;
  auto it = v.find(kDateMember);
  return it != v.end() && it->is_number();
}

std::optional<WallTime> dateFromValue(const Value& v) {
  if (!isDateValue(v)) return std::nullopt;
  const auto seconds = secondsFrom2001(v);
  if (!seconds) return std::nullopt;
  return WallTime(std::chrono::seconds(kSecondsFrom1970To2001 + *seconds));
}

Value dataValue(std::string_view bytes) { return Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end())); }

std::optional<std::string> dataFromValue(const Value& v) {
  if (!v.is_binary()) return std::nullopt;
  const auto& bytes = v.get_binary();
  return std::string(bytes.begin(), bytes.end());
}

std::optional<Value> parsePropertyList(std::string_view bytes, std::string* error) {
  if (bytes.empty()) return fail(error, "empty"), std::nullopt;
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return fail(error, "too large"), std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  if (!root) return fail(error, "not a property list"), std::nullopt;
  PlistPtr owner(root);
  Value out;
  if (!fromNode(root, 0, out, error)) return std::nullopt;
  return out;
}

std::optional<std::string> propertyListXML(const Value& value, std::string* error) {
  PlistPtr root(toNode(value, 0, error));
  if (!root) return std::nullopt;
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  if (!xml) return fail(error, "cannot write the property list"), std::nullopt;
  std::string text(xml, length);
  plist_to_xml_free(xml);
  return text;
}

}  // namespace ns
