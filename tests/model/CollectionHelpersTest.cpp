/*
 * Checks the small collection helpers. hasKey, hasItems and indexIsInRange accept either values or
 * pointers, and they treat a null pointer or a JSON value of the wrong kind as empty. shuffle
 * reorders a vector or a JSON array in place without losing or repeating elements.
 */
#include "Classes/model/CollectionHelpers.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(CollectionHelpersTest, HasKeyCountsANullValue) {
  const ns::Value record = ns::Value::parse(R"({"text": "hello", "null": null, "array": [1]})");
  // A key whose value is null still counts as present.
  for (const char* key : {"text", "null", "array"}) EXPECT_TRUE(zarn::hasKey(record, key)) << key;
  EXPECT_FALSE(zarn::hasKey(record, "absent"));
  const ns::Value* absent = nullptr;
  // A null record pointer has no keys.
  EXPECT_FALSE(zarn::hasKey(absent, "text"));
}

TEST(CollectionHelpersTest, ItemsAndRangesOfPresentAndAbsentArrays) {
  const std::vector<int> two{1, 2};
  const std::vector<int> none;
  const std::vector<int>* missing = nullptr;
  EXPECT_TRUE(zarn::hasItems(two));
  EXPECT_FALSE(zarn::hasItems(none));
  EXPECT_FALSE(zarn::hasItems(missing));
  EXPECT_TRUE(zarn::hasItems(&two));

  EXPECT_TRUE(zarn::hasItems(ns::Value::array({0})));
  // Null, scalars, an empty array and an object all fail both checks. For each of them, index 0 is
  // out of range.
  for (const auto& notAnArray :
       {ns::Value(nullptr), ns::Value(5), ns::Value("x"), ns::Value::array(), ns::Value::object({{"a", 1}})}) {
    EXPECT_FALSE(zarn::hasItems(notAnArray)) << notAnArray.dump();
    EXPECT_FALSE(zarn::indexIsInRange(notAnArray, 0)) << notAnArray.dump();
  }

  // Negative indexes are rejected, not wrapped around from the end.
  for (std::int64_t index : {-1, 2, 100}) EXPECT_FALSE(zarn::indexIsInRange(two, index));
  for (std::int64_t index : {0, 1}) EXPECT_TRUE(zarn::indexIsInRange(two, index));
  EXPECT_FALSE(zarn::indexIsInRange(missing, 0));
  EXPECT_TRUE(zarn::indexIsInRange(ns::Value::array({1, 2}), 1));
}

TEST(CollectionHelpersTest, ShuffleKeepsEveryElementOnce) {
  std::vector<int> one{7};
  zarn::shuffle(one);
  // A single element and an empty vector come back unchanged.
  EXPECT_EQ(one, std::vector<int>{7});

  std::vector<int> empty;
  zarn::shuffle(empty);
  EXPECT_TRUE(empty.empty());

  // Sorting each shuffled copy must give back 0 to 49, which shows every element stays exactly
  // once.
  std::vector<int> original(50);
  for (int i = 0; i < 50; ++i) original[i] = i;
  bool orderChanged = false;
  for (int round = 0; round < 5; ++round) {
    auto items = original;
    zarn::shuffle(items);
    orderChanged = orderChanged || items != original;
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, original);
  }
  EXPECT_TRUE(orderChanged);  // 5 unchanged shuffles of 50 elements: about 1 in 10^320

  // shuffle also works on a JSON array in place.
  ns::Value json = ns::Value::array({"a", "b", "c"});
  zarn::shuffle(json);
  std::vector<std::string> sorted = json.get<std::vector<std::string>>();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
