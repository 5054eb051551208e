// The web pages and pictures the application opens or shows from its settings, so that a run
// against zarn-service (`zarn --service URL`, which points those settings here, keeping their
// paths) never leaves the machine:
//
// GET /c/about-mobile       the about page the info screen shows ("aboutPageUrl"), with a
//                           "Write to us" link to the feedback address
// GET /maps?q=<place>       the maps page a tour date opens ("mapsBaseUrl")
// GET /search?q=<text>      the social site's search an artist's news line opens
// GET /, /platforms, /tv, /site, /zarn, the store's review page
//                           the site's home, the platforms and TV pages shared, the short link,
//                           the product's pages at the social sites, the store's reviews
// GET /promo/zarn-invite.jpg the invitation's picture ("invitePromoImageUrl")
// GET /tickets/event/<id>   a tour date's ticket page (the tour dates' "eventurl", Catalogue.h)
// GET /ads/<name>           an ad's learn-more page (the ads' "clickThrough", fixtures/ad/p/1.json)
// GET /<name>               a Twitter profile ("twitterMobilePageBaseUrl": an artist's Twitter
//                           account, a tweet's @name), or an artist's home page, for a name of 1 to
//                           15 letters, digits and "_"; a fallback, so that every other route of
//                           one segment answers first
// Each page is a small HTML document titled after what it stands for.

#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>

#include "service/Service.h"

namespace zarn::service {

namespace {

std::string escapedForHtml(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

Reply page(const std::string& title, const std::string& text) {
  return Reply::text(fmt::format("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>{0}</title></head>"
                                 "<body><h1>{0}</h1><p>{1}</p></body></html>\n",
                                 escapedForHtml(title), escapedForHtml(text)),
                     "text/html; charset=utf-8");
}

// The about page's mail link goes to the feedback address the application ships with, so tapping it
// opens the composer as it would on the real page.
Reply aboutPage() {
  return Reply::text(
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>About Zarn</title></head>"
      "<body><h1>About Zarn</h1><p>Zarn brings you the music videos you love, the artists behind them and a live "
      "channel, on every screen you own.</p>"
      "<p>Questions? <a href=\"mailto:mobilefeedback@zarn.com\">Write to us</a>.</p></body></html>\n",
      "text/html; charset=utf-8");
}

void staticPage(Service& service, const std::string& path, std::string title, std::string text) {
  service.route("GET", path,
                [title = std::move(title), text = std::move(text)](const Request&) { return page(title, text); });
}

bool isTwitterName(const std::string& name) {
  return !name.empty() && name.size() <= 15 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool isPlainName(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

}  // namespace

void addWebPageRoutes(Service& service) {
  service.route("GET", "/c/about-mobile", [](const Request&) { return aboutPage(); });
  service.route("GET", "/maps", [](const Request& request) {
    const std::string place = request.query("q").value_or("");
    return page("Map", place.empty() ? "No place was asked for." : "The map around " + place + ".");
  });
  service.route("GET", "/search", [](const Request& request) {
    return page("Search", "What is said about " + request.query("q").value_or("") + ".");
  });
  staticPage(service, "/", "Zarn", "Music videos, artists and a live channel.");
  staticPage(service, "/platforms", "Zarn everywhere", "Zarn on your phone, your tablet and your television.");
  staticPage(service, "/tv", "Zarn TV", "The live music-video channel, all day.");
  staticPage(service, "/site", "Zarn", "Music videos, artists and a live channel.");
  staticPage(service, "/zarn", "Zarn", "The product's page.");
  staticPage(service, "/WebObjects/MZStore.woa/wa/viewContentsUserReviews", "Zarn: reviews",
             "What the application's users say about it.");
  service.route("GET", "/promo/zarn-invite.jpg", [&service](const Request& request) {
    auto picture = service.readFixture("images/wide-200x100.jpg");
    if (!picture) return notAnswered(request, "there is no picture images/wide-200x100.jpg");
    return Reply::text(std::move(*picture), "image/jpeg");
  });
  service.route("GET", "/tickets/event/:id", [](const Request& request) {
    const std::string& id = request.params.at("id");
    if (!isPlainName(id)) return notAnswered(request, "\"" + id + "\" names no event");
    return page("Tickets", "Tickets for event " + id + ".");
  });
  service.route("GET", "/ads/:name", [](const Request& request) {
    const std::string& name = request.params.at("name");
    if (!isPlainName(name)) return notAnswered(request, "\"" + name + "\" names no advertiser");
    return page("Learn more", "What the advertiser of " + name + " offers.");
  });
  service.fallbackRoute("GET", "/:name", [](const Request& request) {
    const std::string& name = request.params.at("name");
    if (!isTwitterName(name)) return notAnswered(request, "\"" + name + "\" is no page and no Twitter name");
    return page("@" + name, "The latest from @" + name + ".");
  });
}

}  // namespace zarn::service
