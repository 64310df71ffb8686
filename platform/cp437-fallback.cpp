#include "platform/cp437-fallback.h"

#include <array>

namespace vtr::platform {

namespace {

constexpr Fallback A(char c) {
    return {Fallback::kAscii, c};
}
constexpr Fallback L(char c) {
    return {Fallback::kLineDrawing, c};
}

// Line-drawing letters: q - x | l ┌ k ┐ m └ j ┘ t ├ u ┤ w ┬ v ┴ n ┼, a checkerboard, 0 block,
// arrows + right , left - up . down, ` diamond, ~ bullet, f degree, g plus-minus,
// y less-or-equal, z greater-or-equal, { pi, } pound.

// Codes 0-31 (the glyphs the DOS screen shows for them), in the order of cp437.cpp.
constexpr std::array<Fallback, 32> kLow = {
    A(' '), A('o'), A('o'), A('*'), L('`'), A('*'), A('*'), L('~'),  // 0  ☺☻♥♦♣♠•
    L('0'), A('o'), L('0'), A('?'), A('?'), A('?'), A('?'), A('*'),  //    ◘○◙♂♀♪♫☼
    L('+'), L(','), A('|'), A('!'), A('P'), A('S'), A('-'), A('|'),  // 16 ►◄↕‼¶§▬↨
    L('-'), L('.'), L('+'), L(','), L('m'), A('-'), L('-'), L('.'),  //    ↑↓→←∟↔▲▼
};

// Codes 128-255.
constexpr std::array<Fallback, 128> kHigh = {
    A('C'), A('u'), A('e'), A('a'), A('a'), A('a'), A('a'), A('c'),  // 128 Çüéâäàåç
    A('e'), A('e'), A('e'), A('i'), A('i'), A('i'), A('A'), A('A'),  //     êëèïîìÄÅ
    A('E'), A('a'), A('A'), A('o'), A('o'), A('o'), A('u'), A('u'),  // 144 ÉæÆôöòûù
    A('y'), A('O'), A('U'), A('c'), L('}'), A('Y'), A('P'), A('f'),  //     ÿÖÜ¢£¥₧ƒ
    A('a'), A('i'), A('o'), A('u'), A('n'), A('N'), A('a'), A('o'),  // 160 áíóúñÑªº
    A('?'), A('-'), A('-'), A('?'), A('?'), A('!'), A('<'), A('>'),  //     ¿⌐¬½¼¡«»
    L('a'), L('a'), L('a'), L('x'), L('u'), L('u'), L('u'), L('k'),  // 176 ░▒▓│┤╡╢╖
    L('k'), L('u'), L('x'), L('k'), L('j'), L('j'), L('j'), L('k'),  //     ╕╣║╗╝╜╛┐
    L('m'), L('v'), L('w'), L('t'), L('q'), L('n'), L('t'), L('t'),  // 192 └┴┬├─┼╞╟
    L('m'), L('l'), L('v'), L('w'), L('t'), L('q'), L('n'), L('v'),  //     ╚╔╩╦╠═╬╧
    L('v'), L('w'), L('w'), L('m'), L('m'), L('l'), L('l'), L('n'),  // 208 ╨╤╥╙╘╒╓╫
    L('n'), L('j'), L('l'), L('0'), L('0'), L('0'), L('0'), L('0'),  //     ╪┘┌█▄▌▐▀
    A('a'), A('B'), A('G'), L('{'), A('E'), A('s'), A('u'), A('t'),  // 224 αßΓπΣσµτ
    A('O'), A('O'), A('O'), A('d'), A('?'), A('o'), A('e'), A('n'),  //     ΦΘΩδ∞φε∩
    A('='), L('g'), L('z'), L('y'), A('|'), A('|'), A('/'), A('~'),  // 240 ≡±≥≤⌠⌡÷≈
    L('f'), L('~'), A('.'), A('v'), A('n'), A('2'), L('0'), A(' '),  //     °∙·√ⁿ²■ and a blank
};

}  // namespace

Fallback Cp437Fallback(uint8_t code) {
    if (code < 32) return kLow[code];
    if (code < 127) return A(static_cast<char>(code));
    if (code == 127) return A('^');  // ⌂
    return kHigh[code - 128];
}

}  // namespace vtr::platform
