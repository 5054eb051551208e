/*
 * Turns a carousel action link into an entity reference through LinkClassifier, using the web
 * domain setting; a link that is not an entity link is opened through UrlOpener and yields
 * nothing.
 */
#include "Classes/browse/ZarnURLParser.h"

#include <variant>

#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/shell/LinkClassifier.h"
#include "Classes/shell/UrlOpener.h"
#include "platform/foundation/Settings.h"

std::optional<EntityReference> ZarnURLParser::parse_Action_URL_For_entityType_and_entityId(const ns::URL& url) {
  const auto kind = zarn::classifyLink(url.absoluteString(), ns::Settings::string(kWebDomainSetting), false);
  const auto* entity = std::get_if<zarn::EntityLink>(&kind);
  if (!entity) {
    zarn::UrlOpener::sharedOpener().openURL(url.absoluteString());
    return std::nullopt;
  }
  // An entity link with an empty type names nothing and, unlike a foreign link, is not opened.
  if (entity->type.empty()) return std::nullopt;
  return EntityReference{entity->type, entity->identifier};
}
