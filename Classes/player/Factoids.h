#pragma once
// The factoids the preload screen shows under its did-you-know title.
//
// The file holds one factoid per line (UTF-8, lines separated by a line feed): the whole line is the
// text, commas included; there is no header, separator or quoting. Blank lines are skipped, and
// white space before a line's first visible character is dropped; the rest of the line is kept.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

using FactoidList = std::vector<std::string>;

// The factoids of a file's text, in file order.
FactoidList parseFactoids(std::string_view text);

// The bundle's "Factoids.csv", read and split on first use and then kept for the process (also
// when it holds no factoid). Nothing when the file is missing, unreadable or not UTF-8; nothing is
// kept then, so the next call reads it again.
std::shared_ptr<const FactoidList> bundleFactoids();

}  // namespace zarn
