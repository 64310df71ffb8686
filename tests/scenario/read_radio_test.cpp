// The R option of both programmers, run whole against the simulated radio on the in-memory
// cable: what is sent, what is shown where and in which colour, and every way a reply can go
// wrong.
#include <gtest/gtest.h>

#include "tests/scenario/radio_fixture.h"

namespace vtr::test {
namespace {

using radio::Kind;

const std::string kStx = "\x02";
const std::string kEtx = "\x03";

// Offsets of the personality block (image byte k is block byte k - 2).
constexpr size_t kAux = 3, kDirectory = 13, kNumbers = 85, kCategory = 121, kFlags = 123;

void Put16(radio::RadioState& s, size_t at, unsigned v) {
    s.block[at] = static_cast<uint8_t>(v >> 8);
    s.block[at + 1] = static_cast<uint8_t>(v);
}

// A programmer with config.vtr and a radio of the matching kind on its cable.
struct ReadRadioFixture : RadioFixture {
    using RadioFixture::RadioFixture;
    // Seconds of virtual time from the end of start-up (the title and port pauses).
    double SinceStartUp() const {
        return s.clock.Elapsed() - frame::PerVariant<double>{2, 3}[s.profile.variant];
    }
    std::string Mistake() const { return s.Row(24); }
};

// Row 24 while the mistake box waits for ESC.
std::string MistakeBox(const std::string& text) {
    std::string row = "MISTAKE -  " + text + " - press <ESC> ";
    row.resize(80, ' ');
    return row;
}

TEST(ReadRadio, PortprogShowsIdentityAndPersonality) {
    ReadRadioFixture b(false);
    b.s.Run("R");
    const Scenario& s = b.s;
    EXPECT_EQ(std::string(s.serial.Sent().begin(), s.serial.Sent().end()),
              kStx + "R" + kEtx + kStx + "A" + kEtx);
    EXPECT_FALSE(s.serial.IsOpen());
    EXPECT_TRUE(s.serial.Dtr());  // portprog keeps DTR raised

    struct Cell {
        int row, col;
        std::string text;
        int colour;
    };
    for (const Cell& c : std::initializer_list<Cell>{
             {3, 30, "READ PORTABLE DETAILS", 14},
             {4, 1, "Software Ver -", 3},
             {4, 16, "0207", 7},
             {4, 25, "Cntrl Category -", 3},
             {4, 42, "A", 7},
             {4, 50, "Serial Number -", 3},
             {4, 66, "123456", 7},
             {6, 5, "Indiv Pfix -", 4},
             {6, 18, "100", 7},
             {6, 27, "Indiv Ident -", 4},
             {6, 41, "1234", 7},
             {6, 50, "Aux Ident -", 4},
             {8, 4, "Standard", 3},
             {9, 5, "MPT1327 ", 7},
             {10, 4, "Channels", 3},
             {11, 5, "CH 1-200", 7},
             {12, 4, "Network ", 3},
             {13, 5, "DEMO NET", 7},
             {8, 43, "GROUPS", 4},
             {9, 22, " 1 -", 4},
             {9, 27, "8001", 7},
             {9, 67, " 4 -", 4},
             {9, 72, "8004", 7},
             {11, 38, "DIRECTORY IDENTS", 4},
             {12, 19, " 1 -", 4},
             {12, 24, "100/1001", 7},
             {12, 39, "100/1002", 7},
             {12, 54, " ST/0001", 7},
             {12, 69, "000/0000", 7},
             {16, 64, "20 -", 4},
             {16, 69, "000/0000", 7},
             {18, 25, "IBI -", 4},
             {18, 44, "GBI -", 4},
             {18, 31, "0020", 7},
             {18, 50, "0200", 7},
             {16, 2, "Aut ACKB -", 4},
             {21, 2, "    SDM2 -", 4},
             {20, 20, "Tel 1 -", 4},
             {20, 28, "PSTN/01234567      ", 7},
             {20, 53, "Tel 2 -", 4},
             {20, 61, "PABX/200           ", 7},
             {21, 28, "..../..............", 7},
             {21, 61, "..../..............", 7},
             {23, 2, "[R]eturn to main menu - or - Shift(PrtSc) to print [ ]", 7},
         }) {
        EXPECT_EQ(s.Text(c.row, c.col, static_cast<int>(c.text.size())), c.text)
            << c.row << "," << c.col << "\n"
            << s.Dump();
        EXPECT_EQ(s.Fg(c.row, c.col + static_cast<int>(c.text.size()) - 1), c.colour)
            << c.row << "," << c.col;
    }
    // Flags 0x4D: data, ACKB, FOACSU and SDM2; the letters stand at rows 15 to 21.
    std::string letters;
    for (int row = 15; row <= 21; ++row) letters += s.Text(row, 13, 1);
    EXPECT_EQ(letters, "YNNYYNY");
    EXPECT_EQ(s.Text(14, 14, 3), "   ");  // portprog shows no data speed
    // The box around the three texts, single line in colour 2.
    EXPECT_EQ(s.screen.At(7, 2).ch, 218);
    EXPECT_EQ(s.screen.At(14, 13).ch, 217);
    EXPECT_EQ(s.Fg(7, 2), 2);
    EXPECT_TRUE(s.Seen(23, 1, "   **** INTERROGATING PORTABLE **** - please wait **********"));
}

TEST(ReadRadio, MobprogShowsImageOnly) {
    ReadRadioFixture b(true);
    b.radio.State().block[kFlags] = 0xC1;  // 9600 data, SDM2
    b.s.Run("R");
    const Scenario& s = b.s;
    EXPECT_EQ(std::string(s.serial.Sent().begin(), s.serial.Sent().end()), kStx + "A" + kEtx);
    EXPECT_FALSE(s.serial.Dtr());  // mobprog drops DTR at the close
    EXPECT_EQ(s.Text(3, 30, 19), "READ MOBILE DETAILS");
    EXPECT_EQ(s.Text(4, 16, 4), "0112");
    EXPECT_EQ(s.Text(4, 66, 6), "654321");
    EXPECT_EQ(s.Text(9, 4, 7), "Network");
    EXPECT_EQ(s.Text(11, 3, 8), "DEMO NET");
    EXPECT_EQ(s.Fg(11, 3), 7);
    EXPECT_EQ(s.Text(8, 4, 8), std::string(1, '\xC4') + "\xC4\xC4\xC4\xC4\xC4\xC4\xC4");  // box top
    EXPECT_EQ(s.screen.At(8, 1).ch, 218);
    EXPECT_EQ(s.screen.At(12, 12).ch, 217);
    EXPECT_EQ(s.Text(14, 2, 10), "Baud Rte -");
    EXPECT_EQ(s.Text(15, 2, 10), "    Data -");
    EXPECT_EQ(s.Text(14, 13, 4), "9600");
    EXPECT_EQ(s.Text(15, 13, 1), "Y");
    EXPECT_EQ(s.Text(13, 5, 8), "        ");  // no identity texts on a mobile
    EXPECT_TRUE(s.Seen(23, 1, "   **** INTERROGATING MOBILE **** - please wait **********"));
}

TEST(ReadRadio, MobprogLabelsFollowItsMessages) {
    // The telephone label is message 192 followed at once by the number and " -".
    ReadRadioFixture b(true);
    b.s.WriteFile("mstring1.txt",
                  OverrideFile(b.s.profile, {{91, "Netz"}, {192, "Ph "}, {96, "RUFNUMMERN"}}));
    b.s.Run("R");
    const Scenario& s = b.s;
    SCOPED_TRACE(s.Dump());
    EXPECT_EQ(s.Text(20, 20, 8), "Ph 1 -  ");
    EXPECT_EQ(s.Text(21, 53, 8), "Ph 4 -  ");
    EXPECT_EQ(s.Fg(20, 25), 4);
    EXPECT_EQ(s.Text(9, 4, 7), "Netz   ");
    EXPECT_EQ(s.Text(11, 38, 10), "RUFNUMMERN");
}

TEST(ReadRadio, EdgeValuesOfTheImage) {
    for (bool mobile : {false, true}) {
        ReadRadioFixture b(mobile);
        radio::RadioState& st = b.radio.State();
        st.serial = mobile ? "000042" : "FFFFFF";  // a portable's serial number not set
        Put16(st, kAux, 160);                      // hex text 00A0
        st.block[kDirectory + 3] = 0x80;           // entry 2 a status entry
        for (size_t i = 0; i < 7; ++i) st.block[kNumbers + 7 + i] = 0xFF;  // number 2 unused
        st.block[kCategory] = 0x12;  // number 4 PSTN, category 2
        st.block[kFlags] = 0x41;
        b.s.Run("R");
        const Scenario& s = b.s;
        SCOPED_TRACE(s.Dump());
        EXPECT_EQ(s.Text(4, 66, 6), mobile ? "000042" : "      ");
        if (!mobile) {
            EXPECT_EQ(s.Text(9, 5, 8), "MPT1327 ");  // the texts are still shown
        }
        EXPECT_EQ(s.Text(6, 62, 4), "0160");
        EXPECT_EQ(s.Text(12, 39, 8), " ST/1002");  // prefix 80 hex
        EXPECT_EQ(s.Text(4, 42, 1), "B");
        EXPECT_EQ(s.Text(20, 28, 19), "PABX/01234567      ");
        EXPECT_EQ(s.Text(20, 61, 19), "..../..............");
        EXPECT_EQ(s.Text(21, 61, 19), "PSTN/..............");
        std::string letters;
        for (int row = 15; row <= 21; ++row) letters += s.Text(row, 13, 1);
        EXPECT_EQ(letters, "YNNNNNY");
        EXPECT_EQ(s.Text(14, 14, 3), mobile ? "200" : "   ");
    }
    // An auxiliary ident of 0 leaves the field blank.
    ReadRadioFixture b(false);
    Put16(b.radio.State(), kAux, 0);
    b.s.Run("R");
    EXPECT_EQ(b.s.Text(6, 62, 4), "    ");
}

TEST(ReadRadio, OnlyRLeavesTheScreen) {
    ReadRadioFixture b(false);
    b.s.Run("Rx{ESC}5");
    EXPECT_EQ(b.s.Text(3, 30, 21), "READ PORTABLE DETAILS");
    ReadRadioFixture r(false);
    EXPECT_EQ(r.s.Run("Rrx"), RunEnd::kExit);
    EXPECT_EQ(r.s.serial.OpenCount(), 3);  // start-up, R, exit
}

TEST(ReadRadio, UnformattedMobile) {
    ReadRadioFixture b(true);
    b.radio.State().unformatted = true;
    b.s.Run("R");
    EXPECT_EQ(b.Mistake(), MistakeBox("UNFORMATTED EEROM")) << b.s.Dump();
    EXPECT_FALSE(b.s.serial.IsOpen());
    ReadRadioFixture back(true);
    back.radio.State().unformatted = true;
    back.s.Run("R{ESC}");
    EXPECT_TRUE(back.OnMainScreen()) << back.s.Dump();
}

TEST(ReadRadio, NoReplyAfterThreeSeconds) {
    struct Case {
        bool mobile;
        std::string silent;
        std::string text;
        double seconds;
    };
    for (const Case& c : {Case{false, "R", "Portable did not reply", 3},
                          Case{false, "A", "Portable did not reply", 3},
                          Case{true, "A", "Mobile did not reply", 3}}) {
        ReadRadioFixture b(c.mobile);
        b.radio.faults.silent = c.silent;
        b.s.Run("R");
        SCOPED_TRACE(c.silent + " " + b.s.Dump());
        EXPECT_EQ(b.Mistake(), MistakeBox(c.text));
        EXPECT_GE(b.SinceStartUp(), c.seconds);
        EXPECT_LT(b.SinceStartUp(), c.seconds + 0.3);
        EXPECT_FALSE(b.s.serial.IsOpen());
        // Silence on A after an identity reply: the identity is on the screen, A was sent.
        if (c.silent == "A") {
            std::string sent(b.s.serial.Sent().begin(), b.s.serial.Sent().end());
            EXPECT_NE(sent.find(kStx + "A" + kEtx), std::string::npos);
        }
        if (c.silent == "A" && !c.mobile) {
            EXPECT_EQ(b.s.Text(4, 66, 6), "123456");
        }
    }
    // The clock on row 1 keeps going while the reply is awaited.
    ReadRadioFixture b(false);
    b.radio.faults.silent = "*";
    b.s.Run("R");
    EXPECT_EQ(b.s.Text(1, 70, 8), "10:30:05");
    EXPECT_TRUE(b.s.Seen(1, 70, "10:30:03"));
    EXPECT_TRUE(b.s.Seen(1, 70, "10:30:04"));
}

TEST(ReadRadio, SlowSplitAndTruncatedReplies) {
    // A reply in two chunks or after 2.5 seconds is read whole.
    for (int variant = 0; variant < 2; ++variant) {
        ReadRadioFixture b(true);
        if (variant == 0)
            b.radio.faults.split = "*";
        else
            b.radio.faults.delay = 2.5;
        b.s.Run("R");
        EXPECT_EQ(b.s.Text(4, 66, 6), "654321") << variant << b.s.Dump();
        EXPECT_EQ(b.s.Text(11, 3, 8), "DEMO NET");
    }
    // After 3.5 seconds it is too late.
    ReadRadioFixture late(true);
    late.radio.faults.delay = 3.5;
    late.s.Run("R");
    EXPECT_EQ(late.Mistake(), MistakeBox("Mobile did not reply"));
}

// Replies that the radio model would never give, put on the wire directly.
class Canned : public platform::SerialPeer {
  public:
    explicit Canned(std::vector<std::string> replies) : replies_(std::move(replies)) {}
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        for (uint8_t b : bytes)
            if (b == 0x03 && next_ < replies_.size()) {
                const std::string& r = replies_[next_++];
                line.Send(std::vector<uint8_t>(r.begin(), r.end()));
            }
    }

  private:
    std::vector<std::string> replies_;
    size_t next_ = 0;
};

// What came is shown only when it is a reply of its command's form; anything else is an
// unreadable reply, told as such, and the R option ends as it does for no reply.
TEST(ReadRadio, RepliesAreShownOnlyWhenWellFormed) {
    std::string noise;
    for (size_t i = 0; i < (1u << 20); ++i) noise += static_cast<char>((i * 7919) % 256);
    noise.back() = 'x';
    struct Case {
        bool mobile;
        std::vector<std::string> replies;
        std::string row24;  // the mistake text, or empty: the read screen stays
    };
    const std::string identity = kStx + "10001E240MPT1327 CH 1-200DEMO NET" + kEtx;
    const std::string image = kStx + "0112" + std::string(170, '0') + std::string(56, 'F') +
                              std::string(18, '0') + "xy00" + "FFFFFF" + kEtx;
    const std::string unreadableR = MistakeBox("Portable gave an unreadable reply - R");
    const std::string unreadableA = MistakeBox("Portable gave an unreadable reply - A");
    for (const Case& c : std::initializer_list<Case>{
             {false, {kStx}, MistakeBox("Portable did not reply")},  // no ETX, then nothing
             {false, {identity, kStx}, MistakeBox("Portable did not reply")},
             {false, {identity, image}, ""},
             {false, {kStx + "10001E240MPT1327 CH 1-200DEMO NET and more" + kEtx, image}, ""},
             {false, {kStx + "100F" + std::string(30, '?') + kEtx, image}, ""},  // no serial
             {false, {identity, kEtx}, unreadableA},                             // ETX alone
             {false, {identity, kStx + "01"}, unreadableA},                      // stops early
             {false, {identity, kStx + "0207C8\x03xx"}, unreadableA},  // ETX inside a chunk
             {false, {identity, image.substr(0, 259) + "0" + kEtx}, unreadableA},  // too long
             {false, {identity, "x" + image.substr(1)}, unreadableA},  // not the start character
             {false, {kStx + "1000001G" + std::string(26, ' ') + kEtx}, unreadableR},  // not hex
             {false, {kStx + "10001E240MPT1327" + kEtx}, unreadableR},                 // too short
             {false, {"\xFF\x80\xFE\xC8", "\x81\xFF"}, unreadableR},  // bytes above 127
             {false, {noise, noise}, unreadableR},                    // a megabyte of noise
             {true, {image}, ""},  // an erased serial "FFFFFF" is shown as it stands
             {true,
              {kStx + "0112C804D" + std::string(300, '\xEE')},
              MistakeBox("Mobile gave an unreadable reply - A")},
             {true, {kStx + "FFF" + kEtx}, MistakeBox("UNFORMATTED EEROM")},
             {true, {kStx + "FF" + kEtx}, MistakeBox("Mobile gave an unreadable reply - A")},
             {true, {""}, MistakeBox("Mobile did not reply")},
         }) {
        Scenario s(c.mobile ? apps::MobprogProfile() : apps::PortprogProfile());
        s.WriteConfig();
        Canned peer(c.replies);
        s.serial.SetPeer(&peer);
        s.Run("R");
        SCOPED_TRACE(s.Dump());
        if (c.row24.empty()) {
            EXPECT_EQ(s.Text(23, 2, 21), "[R]eturn to main menu");
            EXPECT_EQ(s.Text(4, 16, 4), "0112");
            EXPECT_EQ(s.Text(6, 18, 3), "000");
            if (c.mobile) {
                EXPECT_EQ(s.Text(4, 66, 6), "FFFFFF");
            }
        } else {
            EXPECT_EQ(s.Row(24), c.row24);
        }
        EXPECT_FALSE(s.serial.IsOpen());
    }
}

// The radio, but each opening of the line finds `noise` waiting on it, as from a radio that
// answered late in the last session.
class NoiseAtTheOpen : public platform::SerialPeer {
  public:
    NoiseAtTheOpen(Rig& rig, platform::SerialPeer& inner, std::string noise)
        : rig_(rig), inner_(inner), noise_(std::move(noise)) {
        rig.serial.SetPeer(this);
    }
    void OnOpen() override {
        inner_.OnOpen();
        rig_.serial.Inject(std::vector<uint8_t>(noise_.begin(), noise_.end()));
    }
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        inner_.OnBytes(bytes, line);
    }

  private:
    Rig& rig_;
    platform::SerialPeer& inner_;
    std::string noise_;
};

TEST(ReadRadio, WhatWaitsAtTheOpenIsNoPartOfTheReply) {
    // A refusal waiting at the open would be taken for the answer to R.
    const std::string refusal = kStx + "7" + kEtx;
    ReadRadioFixture b(false);
    NoiseAtTheOpen noise(b.s, b.radio, refusal);
    b.s.Run("R");
    SCOPED_TRACE(b.s.Dump());
    EXPECT_EQ(b.s.Text(4, 66, 6), "123456");
    EXPECT_EQ(b.s.Row(24).find("MISTAKE"), std::string::npos);
    const std::string received(b.s.serial.Received().begin(), b.s.serial.Received().end());
    EXPECT_EQ(received.substr(0, refusal.size()), refusal) << "it was read, and thrown away";
}

TEST(ReadRadio, PortFailuresGoToTheGeneralErrorHandler) {
    struct Case {
        bool mobile;
        std::function<void(platform::MemorySerial&)> fault;
        std::string text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {true, [](platform::MemorySerial& m) { m.SetDsr(false); },
              "Mobile Cable not Connected"},
             {false, [](platform::MemorySerial& m) { m.FailRead(kDeviceIoError); },
              "A Framing Error Occurred "},
             {true, [](platform::MemorySerial& m) { m.FailRead(kDeviceIoError); },
              "A Framing Error Occurred "},
             // The line fails already at the open's discard: not in a reply.
             {true, [](platform::MemorySerial& m) { m.FailDiscard(kDeviceIoError); },
              "An error No 57/1"},
             {true, [](platform::MemorySerial& m) { m.FailOpen(kDeviceUnavailable); },
              "An error No 68/1"},
             {true, [](platform::MemorySerial& m) { m.FailOpen(kPathAccessError); },
              "An error No 75/1"},
         }) {
        ReadRadioFixture b(c.mobile);
        c.fault(b.s.serial);
        b.s.Run("R");
        SCOPED_TRACE(b.s.Dump());
        EXPECT_EQ(b.Mistake(), MistakeBox(c.text));
        EXPECT_FALSE(b.s.serial.IsOpen());
        // ESC: the main screen again, and the program goes on.
        ReadRadioFixture again(c.mobile);
        c.fault(again.s.serial);
        EXPECT_EQ(again.s.Run("R{ESC}X"), RunEnd::kExit);
    }
}

}  // namespace
}  // namespace vtr::test
