#pragma once
// A catalogue video, keyed by its ISRC: what every list shows and the player plays. Its
// renditions and its web and short links are fetched from the web API the first time they are
// needed, synchronously on the asking thread.
//
// Videos are not locked: they are made on one thread and read on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/model/EntityBase.h"
#include "platform/foundation/URL.h"

class Rendition;

class Video : public EntityBase {
public:
  using Renditions = std::vector<std::shared_ptr<Rendition>>;

  // A video, or null (with the line "dictionary is ...") when the argument is no dictionary.
  static std::shared_ptr<Video> initFromDictionary(const ns::Value& dictionary);

  // The stored form: "isrc", "title", "image_url" (unsized), "main_artist_name" (the display
  // artist) and "viewcount"; absent values are left out. Duration and credits are not kept.
  virtual ns::Value toDictionary() const;

  // Fills the renditions and the stream type from the web API unless renditions are set. It,
  // currentStreamURL and the links ask the service, so they are defined with the request layer
  // (EntityFetches.cpp).
  void fetchRenditions();
  // Takes the result of the renditions request: "is_live", "streaming_type", "renditions".
  void takeRenditionInfo(const ns::Value& result);
  // The stream of the current rendition, after fetching the renditions when needed.
  std::optional<ns::URL> currentStreamURL();
  bool hasMultipleAngleRenditions() const;

  // The web page and short share link, fetched on first use.
  std::optional<ns::URL> webURL();
  std::optional<ns::URL> shortURL();
  // The same links as far as the video has them, never asking the service.
  std::optional<ns::URL> webURLIfKnown() const { return detailsOrNone().web; }
  std::optional<ns::URL> shortURLIfKnown() const { return detailsOrNone().shortLink; }
  void parseURLs();
  // Takes the result of the entity-links request: "web_url" and "short_url".
  void takeEntityUrls(const ns::Value& result);

  // {"Title", "Description"} rows for the credits view; built on the first call and kept.
  ns::Value parsedCredits();
  // The first "itunes" entry with a url among the record's "buylinks" (list records too).
  std::optional<ns::URL> itunesBuyLink() const;
  // The image of the information view and of shares; on phones it also becomes `imageUrl`.
  std::optional<std::string> moreInfoImageUrl();
  std::optional<std::string> infoViewImageURL() const;
  // "1,234 views"; empty when the count is 0.
  std::string formattedViewcount() const;

  // "A", "A and B", "A, B, and C" from the "name" of each artist dictionary.
  static std::string getArtistsString(const ns::Value& artists);
  // The "url_safename" of each artist dictionary joined with "-".
  static std::string getArtistsUrlSafeString(const ns::Value& artists);
  // Stores the url of each {"vendor", "url"} entry by vendor; a later entry of a vendor wins.
  void parseBuyLinks(const ns::Value& buyLinks);
  // Merges a detail record: credits, credit fields and buy links.
  void extendVideoWithDictionary(const ns::Value& dictionary);

  // Real readings of "latitude" and "longitude" kept in `properties` (0 when absent).
  virtual double latitude() const;
  virtual double longitude() const;

  // Fields.
  const std::optional<std::string>& isrc() const { return isrc_; }
  void setIsrc(std::optional<std::string> v) { isrc_ = std::move(v); }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  const std::optional<std::string>& urlSafeTitle() const { return urlSafeTitle_; }
  void setUrlSafeTitle(std::optional<std::string> v) { urlSafeTitle_ = std::move(v); }
  // The display artist: the main artist, followed by " ft. " and the featured ones when any.
  const std::optional<std::string>& artist() const { return artist_; }
  void setArtist(std::optional<std::string> v) { artist_ = std::move(v); }
  const std::optional<std::string>& mainArtist() const { return mainArtist_; }
  void setMainArtist(std::optional<std::string> v) { mainArtist_ = std::move(v); }
  const std::optional<std::string>& featuredArtist() const { return featuredArtist_; }
  void setFeaturedArtist(std::optional<std::string> v) { featuredArtist_ = std::move(v); }
  const std::optional<std::string>& mainArtistId() const { return mainArtistId_; }
  void setMainArtistId(std::optional<std::string> v) { mainArtistId_ = std::move(v); }
  const std::optional<std::string>& mainArtistUrlSafename() const { return mainArtistUrlSafename_; }
  void setMainArtistUrlSafename(std::optional<std::string> v) { mainArtistUrlSafename_ = std::move(v); }
  // The record's "credit" as it came (null when absent): {"Key", "Value"} dictionaries.
  const ns::Value& credits() const { return detailsOrNone().credits; }
  void setCredits(ns::Value v) { details().credits = std::move(v); }
  const std::optional<std::string>& director() const { return detailsOrNone().director; }
  void setDirector(std::optional<std::string> v) { details().director = std::move(v); }
  const std::optional<std::string>& composer() const { return detailsOrNone().composer; }
  void setComposer(std::optional<std::string> v) { details().composer = std::move(v); }
  const std::optional<std::string>& recordLabel() const { return detailsOrNone().recordLabel; }
  void setRecordLabel(std::optional<std::string> v) { details().recordLabel = std::move(v); }
  // Seconds; 210 when the record gives less than 1.
  std::int64_t duration() const { return duration_; }
  void setDuration(std::int64_t v) { duration_ = v; }
  std::int64_t viewcount() const { return viewcount_; }
  void setViewcount(std::int64_t v) { viewcount_ = v; }
  // Stores a value that the computing getter never reads.
  void setFormattedViewcount(std::optional<std::string> v) { details().formattedViewcount = std::move(v); }
  // Absent until fetched or set by the player.
  const std::optional<Renditions>& renditions() const { return detailsOrNone().renditions; }
  void setRenditions(std::optional<Renditions> v) { details().renditions = std::move(v); }
  const std::string& streamingType() const { return detailsOrNone().streamingType; }
  void setStreamingType(std::string v) { details().streamingType = std::move(v); }
  bool isLive() const { return isLive_; }
  void setIsLive(bool v) { isLive_ = v; }
  bool hasMultipleRendition() const { return hasMultipleRendition_; }
  void setHasMultipleRendition(bool v) { hasMultipleRendition_ = v; }
  std::int64_t currentRenditionIndex() const { return detailsOrNone().currentRenditionIndex; }
  void setCurrentRenditionIndex(std::int64_t v) { details().currentRenditionIndex = v; }
  bool hasMultipleCameraAngles() const { return hasMultipleCameraAngles_; }
  void setHasMultipleCameraAngles(bool v) { hasMultipleCameraAngles_ = v; }
  const std::optional<std::string>& genre() const { return detailsOrNone().genre; }
  void setGenre(std::optional<std::string> v) { details().genre = std::move(v); }
  const std::optional<ns::URL>& amazonzBuyLink() const { return detailsOrNone().amazonzBuy; }
  void setAmazonzBuyLink(std::optional<ns::URL> v) { details().amazonzBuy = std::move(v); }
  // Stores the field that `parseBuyLinks` fills; the getter reads `properties`.
  void setItunesBuyLink(std::optional<ns::URL> v) { details().itunesBuy = std::move(v); }
  const std::optional<ns::URL>& songkickBuyLink() const { return detailsOrNone().songkickBuy; }
  void setSongkickBuyLink(std::optional<ns::URL> v) { details().songkickBuy = std::move(v); }
  const std::optional<ns::URL>& bravadoBuyLink() const { return detailsOrNone().bravadoBuy; }
  void setBravadoBuyLink(std::optional<ns::URL> v) { details().bravadoBuy = std::move(v); }
  bool isPremiere() const { return isPremiere_; }
  void setIsPremiere(bool v) { isPremiere_ = v; }
  bool isExplicit() const { return isExplicit_; }
  void setIsExplicit(bool v) { isExplicit_ = v; }
  void setWebURL(std::optional<ns::URL> v) { details().web = std::move(v); }
  void setShortURL(std::optional<ns::URL> v) { details().shortLink = std::move(v); }
  void setParsedCredits(std::optional<ns::Value> v) { details().parsedCredits = std::move(v); }
  // A detail record: it has the key "footage_type".
  bool isExtended() const { return isExtended_; }
  void setIsExtended(bool v) { isExtended_ = v; }
  bool isLiveStream() const { return isLiveStream_; }
  void setIsLiveStream(bool v) { isLiveStream_ = v; }
  bool monetizeBetweenRenditionSwitch() const { return monetizeBetweenRenditionSwitch_; }
  void setMonetizeBetweenRenditionSwitch(bool v) { monetizeBetweenRenditionSwitch_ = v; }
  const std::optional<std::string>& genreKey() const { return detailsOrNone().genreKey; }
  void setGenreKey(std::optional<std::string> v) { details().genreKey = std::move(v); }
  // Stores a value that the computing getter never reads.
  void setMoreInfoImageUrl(std::optional<std::string> v) { details().moreInfoImageUrl = std::move(v); }

protected:
  bool initWithDictionary(const ns::Value& dictionary);

private:
  void readCreditFields();
  // One pass over the record's members for the fields every record fills.
  void readListFields(const ns::Value& dictionary);

  // The fields every record fills. The flags come first and take a bit each: they fit in the room
  // the base leaves at its end.
  bool isLive_ : 1 = false;
  bool hasMultipleRendition_ : 1 = false;
  bool hasMultipleCameraAngles_ : 1 = false;
  bool isPremiere_ : 1 = false;
  bool isExplicit_ : 1 = false;
  bool isExtended_ : 1 = false;
  bool isLiveStream_ : 1 = false;
  bool monetizeBetweenRenditionSwitch_ : 1 = false;
  std::optional<std::string> isrc_;
  std::optional<std::string> title_;
  std::optional<std::string> urlSafeTitle_;
  std::optional<std::string> artist_;
  std::optional<std::string> mainArtist_;
  std::optional<std::string> featuredArtist_;
  std::optional<std::string> mainArtistId_;
  std::optional<std::string> mainArtistUrlSafename_;
  std::int64_t duration_ = 0;
  std::int64_t viewcount_ = 0;

  // The fields only a detail record, the player, a share or an owner fill, kept apart: a list
  // of thousands of videos does not carry room for them.
  struct Details {
    ns::Value credits;
    std::optional<std::string> director, composer, recordLabel, genre, genreKey;
    std::optional<std::string> formattedViewcount, moreInfoImageUrl;
    std::optional<Renditions> renditions;
    std::string streamingType = "default";
    std::int64_t currentRenditionIndex = 0;
    std::optional<ns::Value> parsedCredits;
    std::optional<ns::URL> amazonzBuy, itunesBuy, songkickBuy, bravadoBuy, web, shortLink;
  };
  Details& details();
  const Details& detailsOrNone() const;
  std::unique_ptr<Details> details_;
};
