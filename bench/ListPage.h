#pragma once
// A list screen's page of 40 videos as the application reads it, for the timed cases and the byte
// counts alike: the reply parsed with its "result" moved out and shared (as ZMRequest hands it to
// the completion), and read into the videos screen's items under that shared record, as every
// paged list does (ZarnBaseListViewController::pageOfReply).

#include <vector>

#include "Classes/browse/ZarnBaseListViewController.h"
#include "Classes/model/EntityBase.h"

namespace bench {

inline constexpr int kListPageVideos = 40;

EntityRecord parsedListPage();
std::vector<ZarnBaseListViewController::Item> decodedAsTheListScreensDo(const EntityRecord& result);

}  // namespace bench
