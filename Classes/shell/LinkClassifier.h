#pragma once
// What a link opens, decided from its text alone (no network, no screen):
// - an application link ("zarn:" followed by the entity type as the host and the identifier as
//   the first path component; "zarn:video/X" and "zarn:video%2FX" stand for "zarn://video/X");
// - a web link of the product's site, recognised by its host (the product domain or a sub-domain
//   of it): the path components between the first and the last name the type ("watch" meaning a
//   video), the last is the identifier;
// - a Facebook deep link, whose fragment pair "target_url" carries the link to open;
// - any other link, which leaves the application.
// Types are upper-case words ("VIDEO", "ARTIST", "PLAYLIST", "PLAYLISTS", "VIDEOS", "TV"); an
// application or site link without a recognisable type gives an empty type.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zarn {

struct EntityLink {
  std::string type;                       // upper case; empty when none was found
  std::optional<std::string> identifier;  // percent-decoded; none when the link has none
};

struct FacebookDeepLink {
  std::optional<std::string> targetUrl;  // none when missing or empty
};

struct OtherLink {};

using LinkKind = std::variant<EntityLink, FacebookDeepLink, OtherLink>;

// `isFacebookLink` says whether the Facebook client accepts the link as its own.
LinkKind classifyLink(std::string_view link, std::string_view productDomain, bool isFacebookLink);

// A fragment "k=v&k2=v2" as pairs: values percent-decoded, a later key wins, pieces without "="
// skipped.
std::map<std::string, std::string> fragmentPairs(std::string_view fragment);

// The host is the product domain or a sub-domain of it (letter case ignored).
bool isProductHost(std::string_view host, std::string_view productDomain);

}  // namespace zarn
