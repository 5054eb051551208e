/*
 * Checks Genres::all against the local service: concurrent first calls share one fetch, the list
 * from the first fetch is kept whether that fetch succeeded or not, and reply items become genres
 * in order.
 */
#include "Classes/api/Genres.h"

#include <gtest/gtest.h>

#include <thread>

#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

class GenresTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
};

TEST_F(GenresTest, TwoThreadsAtOnceMakeOneRequestAndGetOneList) {
  // The 300 ms delay keeps the first fetch open long enough for the second thread's call to arrive
  // while it is in flight.
  service.inject("GET", "/v1/genre/list.json", zarn::service::Fault::delayed(300ms));
  std::vector<std::shared_ptr<Genre>> first, second;
  std::thread a([&] { first = Genres::all(); });
  std::thread b([&] { second = Genres::all(); });
  a.join();
  b.join();
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 1u);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);  // the same genre objects
  EXPECT_EQ(Genres::all(), first);
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 1u);
}

TEST_F(GenresTest, ItemsKeepTheReplysOrderAndOnlyDictionariesCount) {
  service.replaceRoute("GET", "/v1/genre/list.json", [](const zarn::service::Request&) {
    return zarn::service::Reply::json(
        {{"success", true},
         {"result", {{{"Key", "pop"}, {"Value", "Pop"}}, nullptr, 5, {{"Key", 7}, {"Value", "Rock"}}}}});
  });
  const auto genres = Genres::all();
  ASSERT_EQ(genres.size(), 2u);
  EXPECT_EQ(genres[0]->name(), "Pop");
  EXPECT_EQ(genres[1]->key(), "7");
}

TEST_F(GenresTest, AFailedFirstFetchLeavesTheListEmptyForGood) {
  service.inject("GET", "/v1/genre/list.json", zarn::service::Fault::status(500));
  EXPECT_TRUE(Genres::all().empty());
  service.clearFaults();
  // Once the injected 500 is cleared the list is still empty, and the service saw one request in
  // all, so the failed fetch is not retried.
  EXPECT_TRUE(Genres::all().empty());
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 1u);
}

}  // namespace
