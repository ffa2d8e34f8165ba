// The null host answering as a frame kind's world does, its tick at the kinds' start.
#pragma once

#include "frame_kinds.h"
#include "null_host.h"

namespace bench {

inline void setUpNullHost(const FrameKind& kind) {
    nullhost::gAnswers = nullhost::Answers{};
    nullhost::gAnswers.tick = kStartTick;
    for (const auto& [hash, slot] : answersFor(kind)) {
        nullhost::answer(hash, slot);
    }
}

}  // namespace bench
