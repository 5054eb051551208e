/*
 * Checks EntityBase, the record-backed entity. initFromDictionary keeps the dictionary without its
 * null members, keeps the raw image_url as originalImageUrl, and sizes imageUrl for the device
 * profile active at that moment. Later device switches, a new record or a new original do not
 * change that imageUrl. The other sizing helpers work from the current device at each call, with
 * size and quality following screen scale and tablet model, and they give nothing when there is no
 * image. Each test starts on the phone profile.
 */
#include "Classes/model/EntityBase.h"

#include <gtest/gtest.h>

#include "tests/model/DeviceProfiles.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using test::useDevice;

// name is null so that the stored properties can be shown to drop it.
const ns::Value kEntityRecord = ns::Value::parse(R"({"id": 5, "name": null, "image_url": "http://img.example/a.jpg"})");
constexpr const char* kImage = "http://img.example/a.jpg";

class EntityBaseTest : public test::EnvironmentTest {
protected:
  void SetUp() override { useDevice(test::kPhone); }
};

TEST_F(EntityBaseTest, KeepsEveryMemberThatIsNotNull) {
  auto entity = EntityBase::initFromDictionary(kEntityRecord);
  ASSERT_TRUE(entity);
  // The null name member is gone from the stored record.
  EXPECT_EQ(*entity->properties(), ns::Value::parse(R"({"id": 5, "image_url": "http://img.example/a.jpg"})"));
  EXPECT_EQ(entity->originalImageUrl(), kImage);

  // An empty record still makes an entity, only one with no image.
  auto empty = EntityBase::initFromDictionary(ns::Value::object());
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty->properties(), ns::Value::object());
  EXPECT_FALSE(empty->imageUrl());
  EXPECT_FALSE(empty->originalImageUrl());
}

TEST_F(EntityBaseTest, AnythingButADictionaryGivesNoEntity) {
  for (const auto& notADictionary : {ns::Value(), ns::Value::array({1}), ns::Value("text"), ns::Value(3)}) {
    EXPECT_FALSE(EntityBase::initFromDictionary(notADictionary)) << notADictionary.dump();
  }
  // env is the environment provided by the base fixture. Each refused input should leave this log
  // line.
  EXPECT_TRUE(env.logs().contains("Dictionary is not dic"));
}

TEST_F(EntityBaseTest, ListImageIsSizedForTheDevice) {
  struct Case {
    test::DeviceCase device;
    std::string imageUrl;
  };
  // Phones get the list size, 122x70 at scale 1 and doubled at scale 2, with quality 80 or 70. A
  // phone build on a tablet model gets the doubled size at quality 90, and the tablet idiom leaves
  // the image unsized.
  const Case cases[] = {
      {test::kPhone, std::string(kImage) + "?width=122&height=70&crop=auto&scale=both&quality=80"},
      {test::kRetinaPhone, std::string(kImage) + "?width=244&height=140&crop=auto&scale=both&quality=70"},
      {test::kPhoneBuildOnTablet, std::string(kImage) + "?width=244&height=140&crop=auto&scale=both&quality=90"},
      {test::kTablet, kImage},
      {test::kRetinaTablet, kImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.label);
    useDevice(c.device);
    auto entity = EntityBase::initFromDictionary(kEntityRecord);
    EXPECT_EQ(entity->imageUrl(), c.imageUrl);
    EXPECT_EQ(entity->originalImageUrl(), kImage);
  }
}

TEST_F(EntityBaseTest, ImageUrlsStayThoseOfTheRecordAndDeviceTheEntityWasMadeWith) {
  const std::string phoneImage = std::string(kImage) + "?width=122&height=70&crop=auto&scale=both&quality=80";
  auto entity = EntityBase::initFromDictionary(kEntityRecord);
  // Switching device afterwards does not resize, because imageUrl was fixed when the entity was
  // made.
  useDevice(test::kRetinaTablet);
  EXPECT_EQ(entity->imageUrl(), phoneImage);

  // A new record leaves both as they were; each setter changes its own only.
  entity->setProperties(ns::Value::parse(R"({"image_url": "http://img.example/b.jpg"})"));
  EXPECT_EQ(entity->imageUrl(), phoneImage);
  EXPECT_EQ(entity->originalImageUrl(), kImage);
  entity->setImageUrl("http://img.example/c.jpg");
  EXPECT_EQ(entity->imageUrl(), "http://img.example/c.jpg");
  EXPECT_EQ(entity->originalImageUrl(), kImage);
  // Clearing the original leaves imageUrl untouched, so the two values are held apart.
  entity->setOriginalImageUrl(std::nullopt);
  EXPECT_FALSE(entity->originalImageUrl());
  EXPECT_EQ(entity->imageUrl(), "http://img.example/c.jpg");

  auto other = EntityBase::initFromDictionary(kEntityRecord);
  // Setting the original on a fresh entity does not feed imageUrl. That still holds the unsized
  // URL worked out at construction on the retina tablet.
  other->setOriginalImageUrl("http://img.example/d.jpg");
  EXPECT_EQ(other->imageUrl(), kImage);  // made on the retina tablet: unsized
}

TEST_F(EntityBaseTest, AbsentOrNullImageGivesNoUrlOnAnyDevice) {
  for (const auto& device : {test::kPhone, test::kRetinaPhone, test::kTablet}) {
    SCOPED_TRACE(device.label);
    useDevice(device);
    // A missing, null or non-text image_url all read as no image, and every sizing call then
    // returns nothing.
    for (const char* record : {R"({"id": 1})", R"({"image_url": null})", R"({"image_url": [1]})"}) {
      auto entity = EntityBase::initFromDictionary(ns::Value::parse(record));
      EXPECT_FALSE(entity->imageUrl()) << record;
      EXPECT_FALSE(entity->originalImageUrl()) << record;
      EXPECT_FALSE(entity->imageUrlWithSize(122, 70));
      EXPECT_FALSE(entity->thumbURL());
      EXPECT_FALSE(entity->smallerThumbURL());
      EXPECT_FALSE(entity->chartImageURL());
    }
  }
}

TEST_F(EntityBaseTest, SizingOperationsFollowScaleAndModel) {
  const std::string q = "&crop=auto&scale=both&quality=";
  struct Case {
    test::DeviceCase device;
    std::string sized, widthOnly, thumb, smallerThumb;
  };
  // The sized forms double with scale and on a tablet model. On phones quality drops from 80 to 70
  // at scale 2. The thumbnails are 122x70 and 68x38, doubled only at scale 2 and always at quality
  // 90.
  const Case cases[] = {
      {test::kPhone, "?width=100&height=50" + q + "80", "?width=100" + q + "80", "?width=122&height=70" + q + "90",
       "?width=68&height=38" + q + "90"},
      {test::kRetinaPhone, "?width=200&height=100" + q + "70", "?width=200" + q + "70",
       "?width=244&height=140" + q + "90", "?width=136&height=76" + q + "90"},
      // A tablet model doubles the sized forms, but the thumbnails follow the screen scale only.
      {test::kTablet, "?width=200&height=100" + q + "90", "?width=200" + q + "90", "?width=122&height=70" + q + "90",
       "?width=68&height=38" + q + "90"},
  };
  // One entity serves every case, because the thumbnail methods size the original anew at each
  // call for the device then in use.
  auto entity = EntityBase::initFromDictionary(kEntityRecord);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.label);
    useDevice(c.device);
    EXPECT_EQ(EntityBase::imageUrlWithSize(std::optional<std::string>(kImage), 100, 50), kImage + c.sized);
    EXPECT_EQ(EntityBase::imageUrlWithSize(std::optional<std::string>(kImage), 100), kImage + c.widthOnly);
    EXPECT_EQ(entity->thumbURL(), kImage + c.thumb);
    EXPECT_EQ(entity->smallerThumbURL(), kImage + c.smallerThumb);
    // The chart image is 125x70 at quality 90 on every listed device.
    EXPECT_EQ(entity->chartImageURL(), kImage + ("?width=125&height=70" + q + "90"));
  }
  // The static forms accept an absent URL and return nothing.
  EXPECT_FALSE(EntityBase::imageUrlWithSize(std::nullopt, 100, 50));
  EXPECT_FALSE(EntityBase::imageUrlWithSize(std::nullopt, 100));
}

TEST_F(EntityBaseTest, SizingAnImageThatAlreadyHasAQueryAddsToIt) {
  useDevice(test::kRetinaPhone);
  auto entity = EntityBase::initFromDictionary(kEntityRecord);
  // The URL already carries a query, so the size is joined with & instead of ?.
  entity->setImageUrl("http://img.example/a.jpg?v=3");
  // The instance form sizes the current imageUrl, set just above, using the retina phone values
  // 244x140 at quality 70.
  EXPECT_EQ(entity->imageUrlWithSize(122, 70),
            "http://img.example/a.jpg?v=3&width=244&height=140&crop=auto&scale=both&quality=70");
}

}  // namespace
}  // namespace zarn
