#pragma once
// The key of what differs between portprog and mobprog in the operations. Each program's
// profile names its variant; an operation keeps a table with one entry for each variant and
// looks its entry up by this key, so that no shared code asks which program it runs in.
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
        return variant == Variant::kMobile ? mobile : portable;
    }
};

}  // namespace vtr::frame
