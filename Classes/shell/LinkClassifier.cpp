#include "Classes/shell/LinkClassifier.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/URL.h"

namespace zarn {

namespace {

constexpr std::string_view kApplicationPrefix = "zarn:";

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Always gives at least one part: empty text gives one empty part, and "/a/" gives "", "a", "".
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not scanned again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A path component as the person meant it; text that is not valid escaping stays as written.
std::string decoded(const std::string& component) { return ns::percentDecode(component).value_or(component); }

EntityLink classifyApplicationLink(std::string_view link) {
  std::string_view rest = link;
  while (rest.starts_with(kApplicationPrefix)) rest.remove_prefix(kApplicationPrefix.size());
  std::string normalised(link);
  if (!rest.starts_with("/")) normalised = "zarn://" + replaceAll(std::string(rest), "%2F", "/");

  const auto url = ns::URL::parse(normalised);
  if (!url) return {};
  EntityLink entity{upper(url->host()), std::nullopt};
  const auto components = split(url->path(), '/');
  // An empty first component ("zarn://videos/") is no identifier.
  if (components.size() >= 2 && !components[1].empty()) entity.identifier = decoded(components[1]);
  return entity;
}

EntityLink classifySiteLink(const ns::URL& url) {
  // The platform gives a path without its trailing slash: "/artist/x/" names "x".
  std::string_view path = url.path();
  if (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  const auto components = split(path, '/');
  EntityLink entity;
  bool watch = false;
  // Only the components between the first and the last are read, and the first type word found
  // wins. For "/watch/abc" the parts are "", "watch", "abc"; "WATCH" sets watch, so the type is
  // VIDEO and the identifier is "abc".
  for (std::size_t i = 1; i + 1 < components.size(); ++i) {
    const std::string word = upper(components[i]);
    if (word == "PLAYLIST" || word == "VIDEO" || word == "ARTIST") {
      entity.type = word;
      break;
    }
    if (word == "WATCH") watch = true;
  }
  if (entity.type.empty() && watch) entity.type = "VIDEO";
  if (!entity.type.empty() && !components.back().empty()) entity.identifier = decoded(components.back());
  return entity;
}

}  // namespace

bool isProductHost(std::string_view host, std::string_view productDomain) {
  if (productDomain.empty()) return false;
  const std::string h = lower(host);
  const std::string d = lower(productDomain);
  // A host that ends in the domain must have a dot just before it: "shop." plus the domain
  // matches, while "shop" plus the domain does not.
  return h == d || (h.size() > d.size() && h.ends_with(d) && h[h.size() - d.size() - 1] == '.');
}

std::map<std::string, std::string> fragmentPairs(std::string_view fragment) {
  std::map<std::string, std::string> pairs;
  for (const auto& piece : split(fragment, '&')) {
    // Only the text between the first and the second "=" is taken as the value.
    const auto parts = split(piece, '=');
    if (parts.size() < 2) continue;  // no "=": not a pair
    const auto value = ns::percentDecode(parts[1]);
    if (!value) continue;
    pairs[parts[0]] = *value;
  }
  return pairs;
}

LinkKind classifyLink(std::string_view link, std::string_view productDomain, bool isFacebookLink) {
  if (isFacebookLink) {
    const auto url = ns::URL::parse(link);
    // A link that does not parse gives an empty fragment, and so a deep link without a target.
    const auto pairs = fragmentPairs(url ? std::string_view(url->fragment()) : std::string_view());
    const auto target = pairs.find("target_url");
    if (target == pairs.end() || target->second.empty()) return FacebookDeepLink{};
    return FacebookDeepLink{target->second};
  }
  if (link.starts_with(kApplicationPrefix)) return classifyApplicationLink(link);
  const auto url = ns::URL::parse(link);
  if (url && isProductHost(url->host(), productDomain)) return classifySiteLink(*url);
  return OtherLink{};
}

}  // namespace zarn
