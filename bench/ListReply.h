#pragma once
// The catalogue's list replies as the benchmarks read them: {"success":true,"result":{"total":N,
// "videos":[...]}} (a playlist's or a search's), and {"success":true,"result":[...]} (a page of
// the list screens: videos, artists, "show more"), each video about 800 bytes of text.

#include <string>

namespace bench {

std::string videoRecord(int i);
std::string listReply(int videos);
// The 40-video list, made once.
const std::string& listReplyOf40();
std::string listScreenReply(int videos);
// A list screen's page of 40 videos, made once.
const std::string& listScreenReplyOf40();

}  // namespace bench
