/*
 * Builds an ICU decimal formatter, or the decimal symbols, for the named locale, using the current
 * locale's identifier when none is given, and returns ICU's text as UTF-8.
 */
#include "platform/foundation/NumberFormatter.h"

#include <memory>

#include <unicode/dcfmtsym.h>
#include <unicode/numfmt.h>

#include "platform/foundation/Locale.h"

namespace ns {

namespace {

icu::Locale localeFor(std::string_view identifier) {
  // The identifier is copied into a std::string first, since a string_view need not end in a NUL.
  return icu::Locale(identifier.empty() ? Locale::currentIdentifier().c_str() : std::string(identifier).c_str());
}

std::string toUTF8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

template <class Number>
std::string format(Number value, std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> formatter(
      icu::NumberFormat::createInstance(localeFor(locale), UNUM_DECIMAL, status));
  // When ICU cannot build a formatter the result is an empty string, while groupingSeparator falls
  // back to a comma.
  if (U_FAILURE(status) || !formatter) return {};
  icu::UnicodeString text;
  formatter->format(value, text);
  return toUTF8(text);
}

}  // namespace

std::string formatInteger(std::int64_t value, std::string_view locale) {
  return format(static_cast<int64_t>(value), locale);
}

std::string formatDecimal(double value, std::string_view locale) { return format(value, locale); }

std::string groupingSeparator(std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(localeFor(locale), status);
  if (U_FAILURE(status)) return ",";
  return toUTF8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

}  // namespace ns
