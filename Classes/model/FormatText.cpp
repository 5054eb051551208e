/*
 * Walks a printf-style format one character at a time. Each specifier is parsed into flags, width
 * and precision, an optional "n$" position, length modifiers, and a conversion. The specifier is
 * checked against the argument at its index for kind, and the argument is printed on its own. The
 * first unknown conversion, missing argument or kind mismatch gives nothing. So does any argument
 * that no specifier used. localizedFormat falls back to the raw localised text in those cases.
 */
#include "Classes/model/FormatText.h"

#include <cstdio>
#include <set>

#include "platform/foundation/LocalizedString.h"

namespace zarn {

namespace {

enum class Kind { Integer, Real, Text };

struct Specifier {
  std::string flagsWidthPrecision;  // as written, "*" not allowed
  char conversion;
  Kind kind;
  std::size_t argumentIndex;
};

std::optional<Kind> kindOf(char conversion) {
  switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c':
      return Kind::Integer;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      return Kind::Real;
    case '@':
    case 's':
      return Kind::Text;
    default:
      return std::nullopt;
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string printed(const Specifier& specifier, const FormatArgument& argument) {
  // Each printed number is cut at 127 characters by snprintf.
  char buffer[128];
  if (specifier.kind == Kind::Text) {
    // Text is inserted as it is; flags, width and precision are ignored for text.
    return std::get<std::string>(argument);
  }
  if (specifier.kind == Kind::Integer) {
    const auto value = std::get<std::int64_t>(argument);
    if (specifier.conversion == 'c') {
      // %c prints the low byte of the integer, and its flags are ignored.
      return std::string(1, static_cast<char>(value));
    }
    // Whatever length modifiers the format had are dropped and replaced by "ll" for a long long.
    // For example, "%05d" with 42 becomes "%05lld" and prints "00042".
    const std::string f = "%" + specifier.flagsWidthPrecision + "ll" + specifier.conversion;
    std::snprintf(buffer, sizeof buffer, f.c_str(), static_cast<long long>(value));
    return buffer;
  }
  // Reals are printed with no length modifier, since any "l" in the format was skipped during
  // parsing.
  const std::string f = "%" + specifier.flagsWidthPrecision + specifier.conversion;
  std::snprintf(buffer, sizeof buffer, f.c_str(), std::get<double>(argument));
  return buffer;
}

}  // namespace

std::optional<std::string> formatChecked(std::string_view format, const std::vector<FormatArgument>& arguments) {
  std::string result;
  std::size_t nextArgument = 0;
  std::set<std::size_t> used;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      result += format[i];
      continue;
    }
    std::size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      result += '%';
      i = j;
      continue;
    }
    // Optional "n$" position.
    std::size_t position = 0;
    std::size_t k = j;
    while (k < format.size() && isDigit(format[k])) position = position * 10 + (format[k++] - '0');
    std::optional<std::size_t> explicitIndex;
    // Digits count as a position only when at least one is present, a '$' follows, and the value
    // is 1 or more. Otherwise `j` is unchanged and the digits are read again as width. For
    // example, "%2$s" uses argument index 1.
    if (k < format.size() && format[k] == '$' && k > j && position >= 1) {
      explicitIndex = position - 1;
      j = k + 1;
    }
    const std::size_t start = j;
    while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos) ++j;
    while (j < format.size() && isDigit(format[j])) ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && isDigit(format[j])) ++j;
    }
    const std::string flagsWidthPrecision(format.substr(start, j - start));
    while (j < format.size() && std::string_view("hlqzjt").find(format[j]) != std::string_view::npos) ++j;
    // A format that ends inside a specifier, such as a trailing "%", is refused.
    if (j >= format.size()) return std::nullopt;
    const char conversion = format[j];
    const auto kind = kindOf(conversion);
    if (!kind) return std::nullopt;
    if (flagsWidthPrecision.size() > 16) return std::nullopt;
    // Explicit positions do not advance `nextArgument`, so positional and sequential specifiers
    // can be mixed.
    const std::size_t index = explicitIndex ? *explicitIndex : nextArgument++;
    if (index >= arguments.size()) return std::nullopt;
    const auto& argument = arguments[index];
    const bool matches = (*kind == Kind::Integer && std::holds_alternative<std::int64_t>(argument)) ||
                         (*kind == Kind::Real && std::holds_alternative<double>(argument)) ||
                         (*kind == Kind::Text && std::holds_alternative<std::string>(argument));
    if (!matches) return std::nullopt;
    // The same argument may be used more than once, but each argument must be used at least once.
    // So "%1$s %1$s" with two arguments is refused.
    used.insert(index);
    result += printed(Specifier{flagsWidthPrecision, conversion, *kind, index}, argument);
    i = j;
  }
  if (used.size() != arguments.size()) return std::nullopt;
  return result;
}

std::string localizedFormat(std::string_view key, const std::vector<FormatArgument>& arguments) {
  const std::string format = ns::localizedString(key);
  // When the placeholders do not match, the format is returned without substitution, not an empty
  // string.
  return formatChecked(format, arguments).value_or(format);
}

}  // namespace zarn
