#pragma once
// What a context sends to the ad server: one GET of the manager's server URL followed by this
// query (the client's own form; zarn-service reads it back):
//
//   nw=<network id>&prof=<player profile>&mode=on-demand|live&csid=<site section>
//   [&caid=<video asset>&vdur=<seconds>]&pvrn=<n>[&vprn=<n>][&kv=<key>=<value>]...
//   [&tslot=<custom id>]...[&nslot=<custom id>,<width>x<height>]...&resp=json
//
// Every value is escaped as a query value, so a key-value stays one item.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ads {

struct AdRequest {
  std::uint32_t networkId = 0;
  std::string playerProfile;
  int mode = 1;
  std::string siteSection;
  std::uint32_t pageViewRandom = 0;
  std::optional<std::string> videoAsset;
  double videoDuration = 0;
  std::uint32_t videoPlayRandom = 0;
  std::vector<std::pair<std::string, std::string>> keyValues;
  std::vector<std::string> temporalSlots;  // custom ids
  struct NonTemporalSlot {
    std::string customId;
    int width = 0;
    int height = 0;
  };
  std::vector<NonTemporalSlot> nonTemporalSlots;
};

// The query, without the leading separator.
std::string requestQuery(const AdRequest& request);
// `serverURL` followed by the query ("?" or "&" only when the URL does not already end in one).
std::string requestURL(const std::string& serverURL, const AdRequest& request);

}  // namespace ads
