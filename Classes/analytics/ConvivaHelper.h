#pragma once
// The video-quality analytics client's set-up: initialised with the customer key (the setting
// "videoQualityCustomerKey") once per process, by the first caller; later calls do nothing. The
// application delegate calls it at launch, the player before it describes each on-demand video.

class ConvivaHelper {
public:
  // Once per process (reset with the test environment). Any thread: two first callers at once
  // still initialise the client once.
  static void ensureInit();
  static bool isInitialized();
};
