// libFuzzer entry: turns the fuzzer's bytes into a run of frames of hostile host answers.
//
// An input is a list of operations, one byte each plus its operands, each making one frame (or a
// run of frames). Bits 0-2 of the byte step the tick: 0 stand still, 1 +16, 2 +17, 3 +u8,
// 4 +u16, 5 -u16 (backwards), 6 = u32 (any jump), 7 = 2^32 - 1 - u8 (just before the wrap).
// Bit 3: a new raw key state (u16) follows. Bit 4: a world byte follows, then one u32 for each of
// its bits 0-5: player, speed bits, in-vehicle answer, vehicle, primary-custom answer, seed of the
// results' upper halves; bit 6: one u32, the window in front (0: none); bit 7: two u32, that
// window's process and the game's own (until an input sets them, the game's window is in front).
// Bit 5: five drift bytes follow, added to the tick before each later read in the frame (signed).
// Bit 6: a u8 follows, and the frame repeats that many more times, each time with the same tick
// step. Bit 7: F12 flips between down and up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "native_frames.h"
#include "seeded_random.h"

namespace {

// Enough for the longest message window and many toggles, short enough to keep runs fast.
constexpr int kMaxFrames = 4096;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ == size_; }
    // Past the end every operand reads as zero.
    std::uint32_t take(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= static_cast<std::uint32_t>(at_ < size_ ? data_[at_++] : 0) << (8 * i);
        }
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

Tick stepTick(Tick tick, int step, std::uint32_t operand) {
    switch (step) {
        case 0:
            return tick;
        case 1:
            return tick + 16;
        case 2:
            return tick + 17;
        case 3:
            return tick + operand;
        case 4:
            return tick + operand;
        case 5:
            return tick - operand;
        case 6:
            return operand;
        default:
            return 0xFFFFFFFFu - operand;
    }
}

int operandBytes(int step) {
    static constexpr int kBytes[8] = {0, 0, 0, 1, 2, 2, 4, 1};
    return kBytes[step];
}

void printFrames() {
    std::fprintf(stderr, "frames checked: %llu\n",
                 static_cast<unsigned long long>(check::linkedHost().framesChecked()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    std::atexit(printFrames);
    // libFuzzer saves the input of a finding and names its file after the finding's report.
    check::linkedHost().setReplay(
        std::string((*argv)[0]) +
        " FILE, where FILE is the input libFuzzer saves below (\"Test unit written"
        " to FILE\")");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check::start();
    Bytes in(data, size);
    check::FrameInput frame;
    int frames = 0;
    while (!in.empty() && frames < kMaxFrames) {
        const std::uint32_t op = in.take(1);
        const int step = static_cast<int>(op & 7);
        const std::uint32_t operand = in.take(operandBytes(step));
        if (op & 0x08) {
            frame.keyState = static_cast<short>(in.take(2));
        }
        if (op & 0x10) {
            const std::uint32_t world = in.take(1);
            if (world & 0x01) {
                frame.ped = in.take(4);
            }
            if (world & 0x02) {
                frame.speedBits = in.take(4);
            }
            if (world & 0x04) {
                frame.inVehicle = in.take(4);
            }
            if (world & 0x08) {
                frame.vehicle = in.take(4);
            }
            if (world & 0x10) {
                frame.primaryCustom = in.take(4);
            }
            if (world & 0x20) {
                frame.upperSeed = in.take(4);
            }
            if (world & 0x40) {
                frame.foregroundWindow = in.take(4);
            }
            if (world & 0x80) {
                frame.windowProcess = in.take(4);
                frame.currentProcess = in.take(4);
            }
        }
        for (std::int8_t& drift : frame.drift) {
            drift = (op & 0x20) ? static_cast<std::int8_t>(in.take(1)) : 0;
        }
        if (op & 0x80) {
            frame.keyState = static_cast<short>(frame.keyState ^ static_cast<short>(0x8000));
        }
        const int repeats = (op & 0x40) ? static_cast<int>(in.take(1)) : 0;
        for (int i = 0; i <= repeats && frames < kMaxFrames; ++i, ++frames) {
            frame.tick = stepTick(frame.tick, step, operand);
            check::frame(frame);
            // The upper halves change from frame to frame as a real host's leftovers would.
            frame.upperSeed = mixBits(frame.upperSeed);
        }
    }
    return 0;
}
