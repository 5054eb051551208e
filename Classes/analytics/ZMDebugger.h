#pragma once
// The process-wide debug-log flag the debug screen's "Enable Logs" switch sets: off at start, never
// stored, so it lasts until the process ends (the test environment's reset puts it back to off).
// Nothing else in the application asks it.

class ZMDebugger {
public:
  ZMDebugger() = delete;
  static void enableDebugLog(bool enable);
  static bool isLogEnabled();
};
