/*
 * Checks entitiesOf and madeFromList, which turn a JSON array into entities. Each entry goes
 * through the type's initFromDictionary in order, and entries that are not dictionaries or that
 * the factory refuses are dropped. The last test shows that videos made from a shared reply point
 * into that reply and can still be read after the caller's handle is released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZMVideo.h"
#include "tests/model/DeviceProfiles.h"

namespace {

// An entity that, like the catalogue's, refuses some dictionaries: those without a "name".
struct Named {
  std::string name;
  // Returning null for a missing name is what makes entitiesOf drop the entry.
  static std::shared_ptr<Named> initFromDictionary(const ns::Value& dictionary) {
    const auto name = ns::stringForKey(dictionary, "name");
    return name ? std::make_shared<Named>(Named{*name}) : nullptr;
  }
};

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Named>>& made) {
  std::vector<std::string> names;
  for (const auto& entity : made) names.push_back(entity->name);
  return names;
}

TEST(EntitiesOfTest, KeepsTheEntitiesMadeInOrderAndSkipsMalformedEntries) {
  const ns::Value list = ns::Value::parse(R"([
    {"name": "first"}, null, 7, "text", ["nested"], {"other": 1}, {}, {"name": "second"}
  ])");
  // Of eight entries only the two dictionaries with a name survive. The others are either not
  // dictionaries or lack a name.
  EXPECT_EQ(namesOf(zarn::entitiesOf<Named>(list)), (std::vector<std::string>{"first", "second"}));
}

TEST(EntitiesOfTest, InputThatIsNoArrayGivesNone) {
  // A lone dictionary is not wrapped into a one-item list, and an empty array gives nothing as
  // well.
  for (const char* json : {R"({"name": "alone"})", "null", "3", R"("text")", "[]"}) {
    EXPECT_TRUE(zarn::entitiesOf<Named>(ns::Value::parse(json)).empty()) << json;
  }
}

TEST(EntitiesOfTest, EntitiesOfASubclassAreHeldAsTheBase) {
  const ns::Value list = ns::Value::parse(R"([{"isrc": "USV1"}, false, {"isrc": "USV2"}])");
  // The second template argument sets the element type of the result. The ZMVideo objects come
  // back as Video pointers that still cast down.
  const std::vector<std::shared_ptr<Video>> videos = zarn::entitiesOf<ZMVideo, Video>(list);
  ASSERT_EQ(videos.size(), 2u);
  EXPECT_EQ(videos[0]->isrc(), "USV1");
  EXPECT_EQ(videos[1]->isrc(), "USV2");
  EXPECT_NE(std::dynamic_pointer_cast<ZMVideo>(videos[1]), nullptr);
}

TEST(EntitiesOfTest, VideosOfASharedListReadTheirImagesFromItAfterTheReplyIsLetGo) {
  zarn::test::useDevice(zarn::test::kPhone);
  auto reply = std::make_shared<const ns::Value>(ns::Value::parse(R"({"videos": [
    {"isrc": "USV1", "image_url": "http://img.example/1.jpg"},
    {"isrc": "USV2", "image_url": "http://img.example/2.jpg", "title": null}
  ]})"));
  // The address of the first entry, taken while the caller still holds the reply, so it can be
  // compared with the videos' records.
  const ns::Value* shared = &(*reply)["videos"][0];
  const auto videos = zarn::madeFromList<Video>(EntityRecord(reply), "videos");
  // After this the caller no longer holds the reply, yet the checks below still read through it
  // via the videos.
  reply.reset();

  ASSERT_EQ(videos.size(), 2u);
  EXPECT_EQ(videos[0]->properties().get(), shared);      // the list's entry, not a copy
  EXPECT_NE(videos[1]->properties().get(), shared + 1);  // a copy without the null member
  for (const char* n : {"1", "2"}) {
    const auto& video = videos[n[0] - '1'];
    const std::string image = std::string("http://img.example/") + n + ".jpg";
    EXPECT_EQ(video->originalImageUrl(), image);
    // Both images are sized with the phone values set at the start, whether the record was shared
    // or copied.
    EXPECT_EQ(video->imageUrl(), image + "?width=122&height=70&crop=auto&scale=both&quality=80");
  }
}

}  // namespace
