// A call log read back, frame by frame: the calls a module made, as every host here writes them.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "call_text.h"

namespace calllog {

// One call: a native's (named as callText names it) or a Windows function's.
struct Call {
    std::string name;
    std::vector<std::string> args;  // as written: a text still in its quotes
    std::string answer;             // what follows " = ", or "" for a call that answers nothing
    const natives::NativeInfo* native = nullptr;  // the native's row; nullptr for a Windows call
};

struct Frame {
    std::uint64_t index = 0;
    std::uint32_t tick = 0;  // what the frame header says the tick was
    std::vector<Call> calls;
    std::vector<std::string> faults;  // the host's FAULT and CRASH lines, as written
};

// The frames of a log; scriptRegister and the notes between them are left out. Throws
// std::runtime_error for a line that no host writes, with its number.
std::vector<Frame> read(std::istream& in);

// A native call's argument `i` (from 0) as its native's row types it: a signed 32-bit integer or
// handle, a float, a text. Throws std::runtime_error for an argument that is not of that kind.
std::int32_t integerArg(const Call& call, std::size_t i);
float floatArg(const Call& call, std::size_t i);
std::string textArg(const Call& call, std::size_t i);

}  // namespace calllog
