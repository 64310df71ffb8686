#pragma once
// The key of what differs between portprog and mobprog in the operations. Each program's
// profile names its variant; an operation keeps a table with one entry for each variant and
// looks its entry up by this key, so that no shared code asks which program it runs in.
// A new variant is a new enumerator, a field of PerVariant and a case of its lookup; the test
// build (warnings are errors there) stops until each is there: the switch below has no default,
// and a table that leaves out a variant's entry is warned of.
#include <stdexcept>
#include <string>

namespace vtr::frame {

enum class Variant {
    kPortable,  // portprog
    kMobile,    // mobprog
};

// An operation's table of variants: one entry each, looked up by the key.
template <class T>
struct PerVariant {
    T portable;
    T mobile;

    const T& operator[](Variant variant) const {
        switch (variant) {
            case Variant::kPortable:
                return portable;
            case Variant::kMobile:
                return mobile;
        }
        throw std::out_of_range("no program variant " + std::to_string(static_cast<int>(variant)));
    }
};

}  // namespace vtr::frame
