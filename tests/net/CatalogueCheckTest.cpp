// Walks zarn-service's catalogue, its lists and every fixture it answers from, and follows each
// video, artist, playlist, picture, stream and page they name: each must be one the service serves,
// so that no road through the application ends at a reference to nothing. What it finds must also
// agree with itself: a video has one artist in every reply and is listed by that artist, an artist
// lists no song twice, has videos, and has tour dates exactly when it is on tour, and no two artists
// share a name; the accounts are ones a person can type into the application's own forms, and each
// Facebook profile is a person of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/account/LastFmLoginViewController.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/ZMEmailLoginModel.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "service/Catalogue.h"
#include "service/Service.h"
#include "tests/net/ServiceCalls.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Request;
using zarn::service::Service;

// The address the service is served under without a socket. Replies and rewritten fixtures name
// it, and a queued address is fetched by cutting it off.
constexpr const char* kAddress = "http://zarn-service.test";

// What tests need to stay missing: the special replies they are about.
const std::set<std::string> kMissingOnPurpose = {
    "renditions of USV111300002",                               // a video with no renditions
    "playlist no-such-playlist",                                // an episode whose playlist is gone
    "playlist withdrawn",                                       // a playlist the service withdrew
    std::string(kAddress) + "/streams/tv/zarntv.ism/manifest",  // the channel's other kind, never played
};

// Any key containing "image", "pic" or "thumbnail", or exactly "src", holds a picture: "image_url"
// and "picture" both match.
bool isPictureKey(const std::string& key) {
  return key.find("image") != std::string::npos || key.find("pic") != std::string::npos ||
         key.find("thumbnail") != std::string::npos || key == "src";
}

bool isWebAddress(const std::string& text) { return text.starts_with("http://") || text.starts_with("https://"); }

// Addresses the application hands to the system or shares, never shows in a page of its own: the
// store, its own site's links, the update link and a Facebook profile.
bool leavesTheApplication(const std::string& address) {
  static const std::vector<std::string> kHosts = {"itunes.apple.com", "www.zarn.com", "zarn.ly", "zarn.example",
                                                  "www.facebook.com"};
  const std::size_t start = address.find("://") + 3;
  const std::string host = address.substr(start, address.find('/', start) - start);
  return std::find(kHosts.begin(), kHosts.end(), host) != kHosts.end();
}

std::string lowercased(std::string text) {
  // Each char is cast to unsigned char before tolower, which is undefined for negative values
  // other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The name of a video record's first main artist ("artists_main", or "main_artist_name").
std::string mainArtistName(const ns::Value& video) {
  // main_artist_name wins over artists_main. Otherwise the result is the first element's name, or
  // empty text when artists_main is absent, not an array or empty.
  if (const auto name = ns::stringForKey(video, "main_artist_name")) return *name;
  const ns::Value* mains = ns::member(video, "artists_main");
  if (!mains || !mains->is_array() || mains->empty()) return {};
  return ns::stringForKey(mains->front(), "name").value_or("");
}

// Ids arrive as strings or integers, and either becomes text. Any other kind, such as null, a
// float or an array, gives empty text, which callers treat as no id.
std::string idText(const ns::Value& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
  return {};
}

// Breadth-first walk over everything the service names. Callers seed it with videos, artists and
// reply entry points, problems() drains the queue, and disagreements() then compares what the
// replies said. Items are keyed "video ISRC", "artist ID", "playlist ID" or by a full address, and
// each key is followed at most once.
class CatalogueWalk {
public:
  explicit CatalogueWalk(Service& service) : service_(service) {}

  // Everything a reply or fixture names, followed until nothing new turns up.
  std::vector<std::string> problems() {
    // Following an item can queue more, so the loop runs until the queue is empty.
    while (!pending_.empty()) {
      // The structured binding copies the pair, so it stays valid after the front is popped.
      auto [what, where] = pending_.front();
      pending_.pop_front();
      follow(what, where);
    }
    return problems_;
  }

  void walkReply(const std::string& target) {
    std::string body;
    const int status = get(target, &body);
    // An entry point that fails is recorded with "the entry points" as its source, and its body is
    // not walked.
    if (status != 200) return fail("GET " + target + " answers " + std::to_string(status), "the entry points");
    walkText(body, "GET " + target);
  }

  void walkText(const std::string& text, const std::string& where) {
    // Text that does not parse is skipped without a problem; parsed JSON is walked starting from
    // an empty key.
    const auto parsed = ns::readJSONLenient(text);
    if (parsed) walk(parsed.value, where, "");
  }

  void video(const std::string& isrc, const std::string& where) { enqueue("video " + isrc, where); }
  void artist(const std::string& id, const std::string& where) { enqueue("artist " + id, where); }

  // What the walk found that disagrees with itself; after problems().
  std::vector<std::string> disagreements() const {
    std::vector<std::string> found;
    // A video given two or more different lower-cased artist names across replies is reported,
    // with each name and the first reply that gave it.
    for (const auto& [isrc, artists] : artistsOfVideo_) {
      if (artists.size() < 2) continue;
      std::string named;
      for (const auto& [name, where] : artists) named += " \"" + name + "\" (" + where + ")";
      found.push_back("video " + isrc + " has another artist in another reply:" + named);
    }
    // A video's main artist, taken from the video's own record, must list the video on its videos
    // page. Artists whose page was never read are not checked.
    for (const auto& [isrc, artistId] : mainArtistOfVideo_) {
      const auto listed = videosOfArtist_.find(artistId);
      if (listed != videosOfArtist_.end() && !listed->second.contains(isrc)) {
        found.push_back("video " + isrc + " is not on the page of its artist " + artistId);
      }
    }
    return found;
  }

private:
  Service& service_;
  // Keys already queued, so that each item is followed once however many replies name it.
  std::set<std::string> seen_;
  // Items still to follow, each paired with the description of what first named it.
  std::deque<std::pair<std::string, std::string>> pending_;
  std::vector<std::string> problems_;
  // ISRC -> the lower-cased artist names replies give it, each with the first reply that did.
  std::map<std::string, std::map<std::string, std::string>> artistsOfVideo_;
  std::map<std::string, std::string> mainArtistOfVideo_;         // ISRC -> id, from the video's record
  std::map<std::string, std::set<std::string>> videosOfArtist_;  // artist id -> the ISRCs its page lists

  void noteArtistOf(const ns::Value& video, const std::string& where) {
    const std::string isrc = ns::stringForKey(video, "isrc").value_or("");
    const std::string name = mainArtistName(video);
    if (isrc.empty() || name.empty()) return;
    // try_emplace keeps the first reply that gave a name, and names that differ only in case count
    // as one.
    artistsOfVideo_[isrc].try_emplace(lowercased(name), where);
  }

  // An artist's page: its videos, none twice by title, and tour dates exactly when it is on tour.
  void checkArtistPage(const std::string& id, const ns::Value& record, const std::string& where) {
    std::string body;
    // Without a videos page the tour check is skipped as well.
    if (!answers("/v1/artist/" + id + "/videos.json", &body)) return fail("no videos of artist " + id, where);
    walkText(body, "the videos of artist " + id);
    const auto videos = ns::readJSONLenient(body);
    const ns::Value list = videos ? videos.value.value("result", ns::Value()) : ns::Value();
    std::map<std::string, std::string> byTitle;
    // A missing or non-array result is walked as an empty list, which then fails the has-videos
    // check.
    for (const auto& video : list.is_array() ? list : ns::Value::array()) {
      if (!video.is_object()) continue;
      const std::string isrc = video.value("isrc", std::string());
      // Every object's isrc is listed, even an empty one when the member is missing.
      videosOfArtist_[id].insert(isrc);
      const auto [at, added] = byTitle.try_emplace(lowercased(video.value("title", std::string())), isrc);
      // A repeated lower-cased title fails only when the ISRCs differ, so one video listed twice
      // under the same ISRC passes.
      if (!added && at->second != isrc) {
        fail("artist " + id + " lists \"" + video.value("title", std::string()) + "\" twice (" + at->second + ", " +
                 isrc + ")",
             where);
      }
    }
    if (byTitle.empty()) fail("artist " + id + " has no videos", where);

    if (!answers("/v1/artist/" + id + "/tours.json", &body)) return fail("no tour dates of artist " + id, where);
    walkText(body, "the tour dates of artist " + id);
    const auto tours = ns::readJSONLenient(body);
    const ns::Value dates = tours ? tours.value.value("result", ns::Value()) : ns::Value();
    // Dates count only when the result is an array holding at least one object.
    const bool hasDates = dates.is_array() && std::any_of(dates.begin(), dates.end(),
                                                          [](const ns::Value& date) { return date.is_object(); });
    // on_tour defaults to false, so an artist without it must have no tour dates.
    const bool onTour = record.value("on_tour", false);
    if (onTour && !hasDates) fail("artist " + id + " is on tour without tour dates", where);
    if (!onTour && hasDates) fail("artist " + id + " has tour dates but is not on tour", where);
  }

  void fail(const std::string& what, const std::string& where) {
    problems_.push_back(what + " (named by " + where + ")");
  }

  void enqueue(const std::string& what, const std::string& where) {
    // insert().second is false for a key already seen, so a repeat is dropped and the first namer
    // stays as its source.
    if (seen_.insert(what).second) pending_.emplace_back(what, where);
  }

  int get(const std::string& target, std::string* body = nullptr) {
    Request request;
    request.method = "GET";
    request.target = target;
    // The path drops any query so that routes match on it, while target keeps the query.
    request.path = target.substr(0, target.find('?'));
    // Each request carries the service's host name and the standard phone private key from the
    // settings.
    request.headers = {{"Host", "zarn-service.test"},
                       {"X-ZARN-Private-Key", ns::Settings::string("apiPrivateKeyStandardPhone")}};
    const auto reply = service_.answer(request);
    // No reply at all reads as status 0, which every caller treats as a failure.
    if (!reply) return 0;
    if (body) *body = reply->body;
    return reply->status;
  }

  // The reply must be a success: an HTTP 200 whose envelope, when it has one, says so.
  bool answers(const std::string& target, std::string* body) {
    if (get(target, body) != 200) return false;
    const auto parsed = ns::readJSONLenient(*body);
    // Text that is not JSON, JSON that is not an object and an object without "success" all pass;
    // only an envelope saying false fails.
    return !parsed || !parsed.value.is_object() || parsed.value.value("success", true);
  }

  void follow(const std::string& what, const std::string& where) {
    // Items the tests need to stay missing are neither followed nor reported.
    if (kMissingOnPurpose.contains(what)) return;
    const std::size_t space = what.find(' ');
    const std::string kind = what.substr(0, space);
    // A plain address matches none of the three kinds, so the whole text goes to followAddress.
    // With no space in it, space + 1 wraps to 0 and id is the whole text.
    const std::string id = what.substr(space + 1);
    std::string body;
    if (kind == "video") {
      if (!answers("/v1/video/" + id + ".json", &body)) return fail("no record of video " + id, where);
      walkText(body, "the record of video " + id);
      const auto record = ns::readJSONLenient(body);
      // The record's result is read to note its first main artist's id for disagreements().
      const ns::Value videoRecord = record ? record.value.value("result", ns::Value()) : ns::Value();
      const ns::Value* mains = ns::member(videoRecord, "artists_main");
      if (mains && mains->is_array() && !mains->empty() && mains->front().is_object()) {
        mainArtistOfVideo_[id] = idText(mains->front().value("id", ns::Value()));
      }
      // A video that must lack renditions keeps its record check but skips the stream check.
      if (kMissingOnPurpose.contains("renditions of " + id)) return;
      if (!answers("/v3/video/renditions/" + id + ".json", &body)) return fail("no renditions of video " + id, where);
      const auto renditions = ns::readJSONLenient(body);
      const ns::Value result = renditions ? renditions.value.value("result", ns::Value()) : ns::Value();
      const ns::Value* list = ns::member(result, "renditions");
      // The renditions reply must hold a non-empty renditions array before it is walked, so its
      // stream addresses are followed too.
      if (!list || !list->is_array() || list->empty()) return fail("no stream of video " + id, where);
      walkText(body, "the renditions of video " + id);
    } else if (kind == "artist") {
      if (!answers("/v1/artist/" + id + ".json", &body)) return fail("no record of artist " + id, where);
      walkText(body, "the record of artist " + id);
      const auto record = ns::readJSONLenient(body);
      checkArtistPage(id, record ? record.value.value("result", ns::Value()) : ns::Value(), where);
    } else if (kind == "playlist") {
      // All-digit ids use the v1 route and any other id uses v2: "42" reads /v1/playlist/42.json
      // and "abc" reads /v2/playlist/abc.json.
      const bool number = !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
      const std::string target = (number ? "/v1/playlist/" : "/v2/playlist/") + id + ".json";
      if (!answers(target, &body)) return fail("no playlist " + id, where);
      walkText(body, "playlist " + id);
    } else {
      followAddress(what, where);
    }
  }

  void followAddress(const std::string& address, const std::string& where) {
    std::string body;
    // The service address is cut off to leave the target to ask for.
    const int status = get(address.substr(std::string(kAddress).size()), &body);
    if (status != 200) return fail(address + " answers " + std::to_string(status), where);
    // Only stream playlists are read further; any other address passes once it answers 200.
    if (!address.ends_with(".m3u8")) return;
    if (!body.starts_with("#EXTM3U")) return fail(address + " is no stream", where);
    // A master playlist's variants, next to it.
    const std::string folder = address.substr(0, address.rfind('/') + 1);
    std::size_t start = 0;
    while (start < body.size()) {
      // A last line without a newline ends at the end of the body, because min clamps the npos
      // that find returns.
      const std::size_t end = std::min(body.find('\n', start), body.size());
      const std::string line = body.substr(start, end - start);
      // Variant lines are queued with this playlist as their source: absolute ones as they are,
      // relative ones next to it.
      if (line.ends_with(".m3u8")) enqueue(isWebAddress(line) ? line : folder + line, address);
      start = end + 1;
    }
  }

  void link(const std::string& text, const std::string& where) {
    for (const auto& [prefix, kind] :
         {std::pair{"zarn://video/", "video "}, {"zarn://artist/", "artist "}, {"zarn://playlist/", "playlist "}}) {
      if (text.starts_with(prefix)) enqueue(kind + text.substr(std::string(prefix).size()), where);
    }
  }

  void walk(const ns::Value& value, const std::string& where, const std::string& key) {
    // Array items keep the key of the member that holds the array, so a list of pictures is still
    // judged by the picture rules.
    if (value.is_array()) {
      for (const auto& item : value) walk(item, where, key);
      return;
    }
    if (value.is_string()) {
      const std::string text = value.get<std::string>();
      // The order matters. Addresses on the service are queued first, then outside pictures and
      // streams fail, then outside pages the application does not hand on fail. Only what is left
      // is checked as an application link.
      if (text.starts_with(kAddress)) {
        enqueue(text, where);
      } else if (isWebAddress(text) && (isPictureKey(key) || text.ends_with(".m3u8"))) {
        fail("the picture or stream " + text + " is not on the service", where);
      } else if (isWebAddress(text) && !leavesTheApplication(text)) {
        fail("the page " + text + " is not on the service", where);
      } else {
        link(text, where);
      }
      return;
    }
    if (!value.is_object()) return;
    // Any object with a non-empty isrc counts as a video, whatever its type, and its artist name
    // is noted for the cross-reply check.
    if (const auto isrc = ns::stringForKey(value, "isrc"); isrc && !isrc->empty()) {
      video(*isrc, where);
      noteArtistOf(value, where);
    }
    const std::string type = value.value("__type", "");
    const std::string id = idText(value.value("id", ns::Value()));
    // Artists and playlists are recognised by a __type starting with "artist" or "playlist",
    // together with a usable id.
    if (type.starts_with("artist") && !id.empty()) artist(id, where);
    if (type.starts_with("playlist") && !id.empty()) enqueue("playlist " + id, where);
    for (const auto& [member, inner] : value.items()) {
      // Artist lists and artist_id or playlist_id members queue what they name. Every member is
      // then walked under its own key, so nested records are reached too.
      if ((member == "artists_main" || member == "artists_featured") && inner.is_array()) {
        for (const auto& main : inner) {
          if (main.is_object() && !idText(main.value("id", ns::Value())).empty()) {
            artist(idText(main.value("id", ns::Value())), where);
          }
        }
      } else if (member == "artist_id" && !idText(inner).empty()) {
        artist(idText(inner), where);
      } else if (member == "playlist_id" && !idText(inner).empty()) {
        enqueue("playlist " + idText(inner), where);
      }
      walk(inner, where, member);
    }
  }
};

// Each test gets its own service with the standard routes, answered in process at kAddress.
class CatalogueCheckTest : public zarn::test::EnvironmentTest {
protected:
  CatalogueCheckTest() {
    service.serveWithoutSocket(kAddress);
    zarn::service::addStandardRoutes(service);
  }
  Service service;
};

TEST_F(CatalogueCheckTest, EveryReplyNamesOnlyWhatTheServiceServes) {
  CatalogueWalk walk(service);
  // Seeds the walk with every catalogue video and artist, then with the replies the application
  // starts from.
  for (const auto& isrc : service.catalogue().isrcs()) walk.video(isrc, "the catalogue");
  for (const auto& id : service.catalogue().artistIds()) walk.artist(id, "the catalogue");
  for (const char* target :
       {"/v1/video/list.json?offset=0&max=250", "/v1/artist/list.json?offset=0&max=90",
        "/v1/video/TrendingRightNowIn.json", "/v2/featured/carousel.json", "/c/shows.json", "/c/kivel/artists.json",
        "/v1/search/videos.json?q=lark%2060&offset=0&max=60", "/v1/search/artists.json?q=lark%2060&offset=0&max=60",
        "/v1/search/videos.json?q=ana&offset=0&max=100", "/v1/search/artists.json?q=ana&offset=0&max=100",
        "/v1/recommendation/videos.json?isrc=USMVT0000001", "/v1/featured/tvschedule.json",
        "/v1/recommendation/CreateSession/Video/USV111300001.json",
        "/v1/recommendation/CreateSession/Artist/the-drivers.json",
        "/v1/recommendation/CreateSession/Genre/rock.json"}) {
    walk.walkReply(target);
  }

  const auto fixtures = Service::defaultFixturesDirectory();
  // Every JSON fixture under the default directory, at any depth, is walked too, so references
  // that only a fixture holds are checked.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fixtures)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string name = std::filesystem::relative(entry.path(), fixtures).string();
    std::string text = ns::readFile(entry.path()).value_or("");
    // Fixtures name the service by its placeholder, which the service's replies fill in.
    const std::string placeholder = std::string(zarn::service::Catalogue::kPlaceholderHost) + "/";
    // Every occurrence of the placeholder host and its slash becomes kAddress with a slash before
    // the fixture is walked.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
      text.replace(at, placeholder.size(), std::string(kAddress) + "/");
    }
    walk.walkText(text, "fixtures/" + name);
  }

  // problems() must run before disagreements(), because the walk it drives fills the maps that
  // disagreements() reads.
  const auto problems = walk.problems();
  std::string listed;
  for (const auto& problem : problems) listed += "\n  " + problem;
  EXPECT_TRUE(problems.empty()) << problems.size() << " references the service cannot serve:" << listed;

  const auto disagreements = walk.disagreements();
  listed.clear();
  for (const auto& disagreement : disagreements) listed += "\n  " + disagreement;
  EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " records disagree:" << listed;
}

// Every account of the service is one a person can sign in to through the application's own form,
// typing it key by key: no seeded password holds a key a sign-in field refuses.
TEST_F(CatalogueCheckTest, EveryAccountIsOneAPersonCanType) {
  // Reads one of the service's private tables as JSON. A missing or invalid table fails the test
  // but gives an empty object, so the loops still run.
  const auto table = [this](std::string_view file) {
    const auto read = ns::readJSON(service.readPrivateTable(file).value_or(""));
    EXPECT_TRUE(read && read.value.is_object()) << file;
    return read ? read.value : ns::Value::object();
  };
  const ZMEmailLoginModel model;
  // Clears the field, focuses it and types the text one key at a time. It returns what the field
  // kept, so a refused key shows up as a difference.
  const auto typed = [](const std::shared_ptr<ui::TextField>& field, const std::string& password) {
    field->setText("");
    field->becomeFirstResponder();
    for (const char key : password) field->typeText(std::string(1, key));
    return field->text();
  };
  const auto form = ZarnLoginFormViewController::create();
  (void)form->view();
  const ns::Value accounts = table(zarn::service::kAccountsTable);
  for (const auto& [email, account] : accounts.items()) {
    const std::string password = account.value("password", std::string());
    // The e-mail address and the password must also pass the model's own validation.
    EXPECT_TRUE(model.validateEmail(email)) << email;
    EXPECT_TRUE(model.validatePassword(ns::Secret(password))) << email;
    EXPECT_EQ(typed(form->emailField(), email), email);
    EXPECT_EQ(typed(form->passwordField(), password), password) << email << "'s password";
  }
  const auto lastFm = LastFmLoginViewController::create();
  (void)lastFm->view();
  const ns::Value lastFmAccounts = table(zarn::service::kLastFmAccountsTable);
  // The Last.fm table maps each user name straight to its password string.
  for (const auto& [name, password] : lastFmAccounts.items()) {
    EXPECT_EQ(typed(lastFm->lastFMUsernameField(), name), name);
    EXPECT_EQ(typed(lastFm->lastFMPasswordField(), password.get<std::string>()), password.get<std::string>())
        << name << "'s Last.fm password";
  }
}

// Each Facebook profile is its own person: two profiles no account holds get two accounts, each
// with its own session and playlists; one whose address is an e-mail account's is led to that
// account; a profile is linked to one account at most.
TEST_F(CatalogueCheckTest, EachFacebookProfileIsItsOwnPerson) {
  const auto send = [this](const std::string& method, const std::string& target, const std::string& session,
                           const std::string& body = {}) {
    return zarn::test::callService(service, method, target, session, body);
  };
  // Exchanges a Facebook access token for a session, with the request body built around the token.
  const auto exchange = [&](const std::string& token) {
    return send("POST", "/v1/user/facebookAuthentication.json", {}, R"({"accessToken": ")" + token + R"("})");
  };
  const auto playlists = [&](const std::string& session) {
    std::vector<std::string> titles;
    for (const auto& playlist : send("GET", "/v1/userplaylists.json", session).value("result", ns::Value::array())) {
      titles.push_back(playlist.value("title", std::string()));
    }
    return titles;
  };

  const ns::Value maren = exchange("EAAmaren");
  const ns::Value sam = exchange("sam-rivers.EAAsam");
  ASSERT_EQ(maren["success"], true) << maren;
  ASSERT_EQ(sam["success"], true) << sam;
  EXPECT_NE(maren.value("user_id", ""), sam.value("user_id", "")) << "two profiles, one account";
  EXPECT_NE(maren.value("session_token", ""), sam.value("session_token", "")) << "two profiles, one session";
  // A later token for the same profile must lead back to the account it already has.
  EXPECT_EQ(exchange("sam-rivers.EAAagain").value("user_id", ""), sam.value("user_id", ""))
      << "one profile, one account";
  send("PUT", "/v1/userplaylist.json?title=Sams&isrcs=USMVT0000001", sam.value("session_token", ""));
  EXPECT_EQ(playlists(sam.value("session_token", "")), std::vector<std::string>{"Sams"});
  // A playlist made under one session must not show under the other.
  EXPECT_TRUE(playlists(maren.value("session_token", "")).empty()) << "one sees the other's playlists";

  const ns::Value fay = exchange("fay-fan.EAAfay");
  // A profile whose address belongs to an e-mail account does not sign in; the reply says the
  // address was found and the token was valid.
  EXPECT_EQ(fay["success"], false) << "fan@example.com's profile signed in to an account of its own";
  EXPECT_EQ(fay["result"]["found_email"], true);
  EXPECT_EQ(fay["result"]["valid_facebook_token"], true);
  EXPECT_FALSE(fay["result"].contains("user")) << "the account-exists road needs no user record";

  // fan@example.com links fay-fan's profile; the other e-mail account cannot take it too.
  const std::string fan = "st-1001-9f2c";
  const std::string rock = "st-1002-41be";
  EXPECT_EQ(send("GET", "/v1/user/LinkAccount.json?facebookToken=fay-fan.EAA1", fan)["success"], true);
  const ns::Value second = send("GET", "/v1/user/LinkAccount.json?facebookToken=fay-fan.EAA2", rock);
  EXPECT_EQ(second["success"], false) << "one profile, two accounts";
  // Linking a profile that is already linked is refused with 409 and a fixed message.
  EXPECT_EQ(second["status_code"], 409);
  EXPECT_EQ(second["message"], "This Facebook account is already linked to another Zarn account.");
  // After the link, a new token for the profile signs in to the account that linked it.
  EXPECT_EQ(exchange("fay-fan.EAA3").value("user_id", ""), "1001");
}

// Names in the catalogue are its artists' own: none twice, none a placeholder such as "Artist 12".
TEST_F(CatalogueCheckTest, EveryArtistHasANameOfItsOwn) {
  std::map<std::string, std::string> idOfName;
  for (const auto& id : service.catalogue().artistIds()) {
    const auto record = service.catalogue().artist(id);
    ASSERT_TRUE(record) << id;
    const std::string name = record->value("name", std::string());
    // A placeholder is "Artist " followed only by digits. "Artist " alone also counts, because
    // all_of over an empty range is true.
    const bool placeholder = name.starts_with("Artist ") &&
                             std::all_of(name.begin() + 7, name.end(), [](unsigned char c) { return std::isdigit(c); });
    EXPECT_FALSE(name.empty() || placeholder) << "artist " << id << " is named \"" << name << "\"";
    // emplace keeps the first id for each lower-cased name. A second artist with that name, in any
    // letter case, fails, and both ids are shown.
    const auto [seen, first] = idOfName.emplace(lowercased(name), id);
    EXPECT_TRUE(first) << "\"" << name << "\" names artists " << seen->second << " and " << id;
  }
}

}  // namespace
