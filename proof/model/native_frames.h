// Frames of the plug-in's own sources, linked into this process, under the checking host.
#pragma once

#include "frame_check.h"

namespace check {

// Puts the checking host in use, loads the plug-in afresh (its state as at load) and resets the
// model to match.
void start();

// Runs one frame of the plug-in against this input and checks it, its state too.
FrameOutcome frame(const FrameInput& input);

// The checking host the frames run under: for the replay a finding names, the frames checked, and
// findings of the program's own.
CheckingHost& linkedHost();

}  // namespace check
