#pragma once
// The keyboard as the DOS programs saw it: one key at a time, either a character code or an
// extended key (code 0 followed by a scan code). Terminal keys map as: Enter 13, Esc 27,
// Backspace 8 (whatever the terminal sends), Delete extended 83, arrows extended 72 80 75 77.
// The codes the programs test have names: character codes in `keycode`, scan codes in `scan`.
#include <optional>

namespace vtr::platform {

struct Key {
    int code = 0;           // the character code, or the scan code of an extended key
    bool extended = false;  // true: arrived as 0 followed by the scan code

    static Key Char(int c) { return Key{c, false}; }
    static Key Ext(int scan) { return Key{scan, true}; }
    bool operator==(const Key&) const = default;
};

namespace keycode {
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDel = 127;  // DEL; the line editor turns the Delete key into it (start again)
}  // namespace keycode

namespace scan {
constexpr int kUp = 72;
constexpr int kDown = 80;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kDelete = 83;
}  // namespace scan

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Waits at most timeoutSeconds for a key (0: only looks). Nothing arrived: empty.
    virtual std::optional<Key> Poll(double timeoutSeconds) = 0;
};

}  // namespace vtr::platform
