// A short message drawn centred on screen for kStatusShowMs after it is set.
#pragma once

#include <string_view>

#include "host/system.h"

inline constexpr Tick kStatusShowMs = 2500;

// Copies the text (the caller's may go away) and opens a full window from now.
void setStatusText(std::string_view text);

// Called first in every frame: draws the message while its window is open.
void drawStatusText();
