#pragma once
// Localised texts: the bundle's table Resources/Localizable.strings, read once on first use.
//
// The table uses the platform's .strings syntax, in UTF-8 (a leading byte-order mark is skipped):
//   /* a comment */  // a comment to the end of the line
//   "key" = "value";
//   "key";                       (the value is the key itself)
// Escapes inside quotes: \" \\ \n \t \r \a \b \f \v and \uXXXX (UTF-16 units; a surrogate pair
// joins into one character); a backslash before any other character keeps that character.
// A later entry with the same key replaces an earlier one.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

using StringsTable = std::map<std::string, std::string, std::less<>>;

// The table in `text`; nullopt, with "line N: reason" in `error`, when the text is not a table.
std::optional<StringsTable> parseStringsTable(std::string_view text, std::string* error = nullptr);
std::optional<StringsTable> loadStringsTable(const std::filesystem::path& file, std::string* error = nullptr);

// The text of `key` in the bundle's table; the key itself when the table has no entry for it.
std::string localizedString(std::string_view key);

}  // namespace ns
