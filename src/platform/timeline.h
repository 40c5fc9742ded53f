// Timestamps of the way from process start to the game page, for the road benchmark. Written on
// the debug output only when the environment asks for them (VORLUND_TIMELINE=1); off otherwise.
#pragma once

#include <string>

bool TimelineWanted();

// One line "vorlund timeline <seconds since the epoch> <event>", when wanted.
void TimelineMark(const std::wstring& event);
