// How arguments become slots and how results are read back.
#include <cmath>
#include <limits>

#include "host/native_call.h"
#include "plugin_test.h"

namespace {

using NativeCallTest = PluginTest;

TEST_F(NativeCallTest, PushesArgumentsInOrderAsZeroExtendedSlots) {
    const char* text = "STRING";
    invokeNative(0x1234, static_cast<std::int32_t>(0x80000001u), -1, 0.55f, 1.0f, text);

    ASSERT_EQ(fake::host().calls.size(), 1u);
    const fake::Call& call = fake::host().calls[0];
    EXPECT_EQ(call.hash, 0x1234u);
    ASSERT_EQ(call.args.size(), 5u);
    EXPECT_EQ(call.args[0], 0x0000000080000001u)
        << "a handle with its top bit set is not sign-extended";
    EXPECT_EQ(call.args[1], 0x00000000FFFFFFFFu);
    EXPECT_EQ(call.args[2], 0x3F0CCCCDu);
    EXPECT_EQ(call.args[3], 0x3F800000u);
    EXPECT_EQ(call.args[4], reinterpret_cast<std::uintptr_t>(text));
}

TEST_F(NativeCallTest, ReadsOnlyTheLowHalfOfTheResult) {
    struct Case {
        NativeSlot raw;
        std::int32_t asInteger;
        bool asBoolean;
    };
    const Case cases[] = {
        {0xDEADBEEF00000000u, 0, false},
        {0xFFFFFFFF00000001u, 1, true},
        {0x00000001FFFFFFFFu, -1, true},
        {0x123456780000BEEFu, 0xBEEF, true},
    };
    for (const Case& c : cases) {
        fake::host().answers[0x42] = c.raw;
        const NativeResult result = invokeNative(0x42);
        EXPECT_EQ(asInt(result), c.asInteger) << std::hex << c.raw;
        EXPECT_EQ(asBool(result), c.asBoolean) << std::hex << c.raw;
    }
}

TEST_F(NativeCallTest, ReadsAFloatFromTheLowHalfBits) {
    fake::host().answers[0x42] = 0xFFFFFFFF41C80000u;  // 25.0f under garbage
    EXPECT_EQ(asFloat(invokeNative(0x42)), 25.0f);
    fake::host().answers[0x42] = 0x000000007FC00000u;
    EXPECT_TRUE(std::isnan(asFloat(invokeNative(0x42))));
}

}  // namespace
