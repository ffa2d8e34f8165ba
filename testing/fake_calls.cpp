// The fake host's recorded calls compared as the game sees them and printed by name.
#include <ostream>

#include "call_text.h"
#include "fake_host.h"

namespace fake {

bool operator==(const Call& a, const Call& b) {
    if (a.hash != b.hash || a.args.size() != b.args.size()) {
        return false;
    }
    if (hash::takesText(a.hash)) {
        return a.text == b.text && (a.args.empty() || (a.args[0] == 0) == (b.args[0] == 0));
    }
    return a.args == b.args;
}

void PrintTo(const Call& call, std::ostream* out) {
    *out << natives::callText(call.hash, call.args.data(), call.args.size(), call.text.c_str());
}

void PrintTo(const Native& native, std::ostream* out) {
    const natives::NativeInfo* info = natives::find(native.hash);
    *out << (info != nullptr ? info->name : "native " + natives::hexText(native.hash));
}

}  // namespace fake
