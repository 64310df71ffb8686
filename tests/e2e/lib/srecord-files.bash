# S-record files for the engterm tests (sourced by the tests that download into the unit).

# e2e_channel_table FILE: a channel table of two filled blocks (0x8E00-0x8EFF, bytes 0..255) in
# S1 records of 32 bytes with CR LF line ends; the other 34 blocks of the table stay blank.
e2e_channel_table() {
    awk 'BEGIN {
        printf "S00600004844521B\r\n"
        for (a = 36352; a < 36608; a += 32) {  # 0x8E00 to 0x8EFF (mawk knows no hex)
            line = sprintf("S123%04X", a); sum = 35 + int(a / 256) + a % 256
            for (i = 0; i < 32; i++) { b = (a + i) % 256; line = line sprintf("%02X", b); sum += b }
            printf "%s%02X\r\n", line, 255 - sum % 256
        }
        printf "S9030000FC\r\n"
    }' > "$1"
}
