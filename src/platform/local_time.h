// The current local time, broken into its calendar fields.
#pragma once

struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;   // 0 to 23
  int minute = 0;
  int second = 0;
};

LocalTime CurrentLocalTime();
