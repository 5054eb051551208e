#pragma once
// What a carousel entry's action link opens. An application link ("zarn:" in its three forms) or a
// link of the product's web site (host equal to the `webDomain` setting or a sub-domain of it)
// names an entity; any other link is handed to the system through UrlOpener (which drops what the
// system must not open) and names nothing. The reading itself is LinkClassifier's.

#include <optional>
#include <string>

#include "platform/foundation/URL.h"

// The entity a link names: an upper-case type ("VIDEO", "ARTIST", "PLAYLIST", or any upper-cased
// host of an application link) and, when the link gives one, its percent-decoded identifier.
struct EntityReference {
  std::string entityType;
  std::optional<std::string> entityId;

  friend bool operator==(const EntityReference&, const EntityReference&) = default;
};

class ZarnURLParser {
public:
  // The reference, or nothing when the link names no type. Main thread (a foreign link may leave).
  static std::optional<EntityReference> parse_Action_URL_For_entityType_and_entityId(const ns::URL& url);
};
