#pragma once
// The video-quality analytics client's set-up. Not built yet: the first ensureInit only logs that;
// later calls do nothing.

class ConvivaHelper {
public:
  // Once per process (reset with the test environment).
  static void ensureInit();
  static bool isInitialized();
};
