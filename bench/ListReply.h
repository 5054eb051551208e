#pragma once
// The catalogue's list reply as the benchmarks read it: {"success":true,"result":{"total":N,
// "videos":[...]}}, each video about 800 bytes of text.

#include <string>

namespace bench {

std::string videoRecord(int i);
std::string listReply(int videos);
// The 40-video list, made once.
const std::string& listReplyOf40();

}  // namespace bench
