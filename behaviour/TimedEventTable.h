#pragma once
// The one timed-event table: timers that run a callback when they run out.
class TimedEventTable {
 public:
  // Every step: counts every armed timer down by the step length.
  static void Update();
};
