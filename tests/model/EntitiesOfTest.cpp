#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZMVideo.h"

namespace {

// An entity that, like the catalogue's, refuses some dictionaries: those without a "name".
struct Named {
  std::string name;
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
  EXPECT_EQ(namesOf(zarn::entitiesOf<Named>(list)), (std::vector<std::string>{"first", "second"}));
}

TEST(EntitiesOfTest, InputThatIsNoArrayGivesNone) {
  for (const char* json : {R"({"name": "alone"})", "null", "3", R"("text")", "[]"}) {
    EXPECT_TRUE(zarn::entitiesOf<Named>(ns::Value::parse(json)).empty()) << json;
  }
}

TEST(EntitiesOfTest, EntitiesOfASubclassAreHeldAsTheBase) {
  const ns::Value list = ns::Value::parse(R"([{"isrc": "USV1"}, false, {"isrc": "USV2"}])");
  const std::vector<std::shared_ptr<Video>> videos = zarn::entitiesOf<ZMVideo, Video>(list);
  ASSERT_EQ(videos.size(), 2u);
  EXPECT_EQ(videos[0]->isrc(), "USV1");
  EXPECT_EQ(videos[1]->isrc(), "USV2");
  EXPECT_NE(std::dynamic_pointer_cast<ZMVideo>(videos[1]), nullptr);
}

}  // namespace
