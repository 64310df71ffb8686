// Settings and data files the frame reads: site.cfg, config.vtr, vantora.col, the override file.
#include <gtest/gtest.h>

#include "platform/system.h"
#include "program/config-record.h"
#include "program/site-settings.h"
#include "screen/colours.h"
#include "screen/messages.h"

namespace vtr::frame {
namespace {

std::optional<std::string> NoEnv(const std::string&) {
    return std::nullopt;
}

TEST(SiteSettings, DefaultsKeysAndEnvironment) {
    SiteSettings d = ParseSiteSettings("", "site.cfg", NoEnv);
    EXPECT_EQ(d.com, platform::DefaultComDevices());
    EXPECT_EQ(d.portprogChecksumStart, 0x55);
    EXPECT_EQ(d.mobprogChecksumStart, 0xAA);
    EXPECT_EQ(d.tableMarker, 0x5AA5);

    SiteSettings s = ParseSiteSettings(
        "# workshop bench 2\ncom2 = /dev/ttyUSB0  # the blue cable\npassword_scramble = "
        "1,2,3,4,5,6\r\n"
        "mobprog_checksum_start = 0x3C\ntable_marker = 23205\ntrace = t.log\n",
        "site.cfg", [](const std::string& k) -> std::optional<std::string> {
            if (k == "VTR_COM1") return "/dev/pts/9";
            return std::nullopt;
        });
    EXPECT_EQ(s.com[0], "/dev/pts/9");
    EXPECT_EQ(s.com[1], "/dev/ttyUSB0");
    EXPECT_EQ(s.passwordScramble[5], 6);
    EXPECT_EQ(s.mobprogChecksumStart, 0x3C);
    EXPECT_EQ(s.tableMarker, 23205);
    EXPECT_EQ(s.trace, "t.log");
    EXPECT_EQ(s.traceOrigin, "site.cfg:6");

    // A leading zero is not octal: 011 is eleven.
    SiteSettings z = ParseSiteSettings(
        "password_scramble = 03,05,07,011,013,017\nportprog_checksum_start = 0100\n", "site.cfg",
        NoEnv);
    EXPECT_EQ(z.passwordScramble, (std::array<int, 6>{3, 5, 7, 11, 13, 17}));
    EXPECT_EQ(z.portprogChecksumStart, 100);
}

TEST(SiteSettings, BadLinesNameFileAndLine) {
    for (const char* text : {"colour = 3\n", "\n\nportprog_checksum_start = 256\n", "com1\n",
                             "password_scramble = 1,2,3\n", "table_marker = 0x10000\n",
                             "table_marker = 0\n", "com5 = /dev/x\n"}) {
        try {
            ParseSiteSettings(text, "site.cfg", NoEnv);
            ADD_FAILURE() << text;
        } catch (const SiteError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("site.cfg:", 0), 0u) << e.what();
        }
    }
    struct Case {
        const char* text;
        std::string reason;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"\n\nportprog_checksum_start = 256\n",
              "site.cfg:3: portprog_checksum_start: a byte value"},
             // A key given twice, even with the same value, or with a comment between.
             {"com1 = /dev/ttyUSB0\n# the other cable\ncom1 = /dev/ttyUSB1\n",
              "site.cfg:3: com1: given twice (first on line 1)"},
             {"trace = a.log\ncom2 = /dev/x\n  trace = a.log  # again\n",
              "site.cfg:3: trace: given twice (first on line 1)"}}) {
        try {
            ParseSiteSettings(c.text, "site.cfg", NoEnv);
            ADD_FAILURE() << c.text;
        } catch (const SiteError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.reason.size()), c.reason) << e.what();
        }
    }
    // The environment over the file is no second setting.
    auto env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "VTR_COM1") return "/dev/ttyACM0";
        return std::nullopt;
    };
    EXPECT_EQ(ParseSiteSettings("com1 = /dev/ttyUSB0\n", "site.cfg", env).com[0], "/dev/ttyACM0");
}

TEST(ConfigRecord, LayoutAndShortFile) {
    ConfigRecord r;
    r.password = {'A', 'B', 'C', 'D', 'E', 'F'};
    r.values[5] = 566;
    r.values[13] = -2;
    r.port = 3;
    std::string bytes = EncodeConfigRecord(r);
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[16]), 566 & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[17]), 566 >> 8);
    EXPECT_EQ(bytes[34], 3);
    auto back = DecodeConfigRecord(bytes + "extra");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Value(6), 566);
    EXPECT_EQ(back->Value(14), -2);
    EXPECT_FALSE(DecodeConfigRecord(bytes.substr(0, 35)));
    EXPECT_EQ(ScramblePassword("DEMO12", {3, 5, 7, 11, 13, 17}), std::string("G@JD<#"));
}

TEST(ColourFile, FormsAndShortFiles) {
    std::string oneLine, perLine;
    for (int k = 1; k <= 31; ++k) {
        oneLine += std::to_string(31 - k) + (k < 31 ? "," : "");
        perLine += std::to_string(31 - k) + "\r\n";
    }
    std::array<int, 32> a{}, b{};
    ApplyColourFile(oneLine, a);
    ApplyColourFile(perLine + "99\r\n", b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[1], 30);
    EXPECT_EQ(a[0], 0);

    std::array<int, 32> c;
    for (int i = 0; i < 32; ++i) c[i] = i;
    ApplyColourFile("5 6 x 8", c);  // stops at the item that is not a colour
    EXPECT_EQ(c[1], 5);
    EXPECT_EQ(c[2], 6);
    EXPECT_EQ(c[3], 3);
    EXPECT_EQ(c[4], 4);
}

TEST(OverrideFile, Items) {
    EXPECT_EQ(OverrideItems("A, B\r\n\"A, B\"\r\n  lead,trail  \r\n"),
              (std::vector<std::string>{"A", "B", "A, B", "lead", "trail  "}));
    EXPECT_EQ(OverrideItems("x\ty\nlast"), (std::vector<std::string>{"xy", "last"}));
    EXPECT_EQ(OverrideItems("a\r\nb\x1a"
                            "c\r\n"),
              (std::vector<std::string>{"a", "b"}));  // Ctrl-Z ends it
}

TEST(OverrideFile, MonthsThenMessages) {
    std::vector<MessageText> base = {{2, "two"}, {3, "three"}, {201, "Y"}};
    std::string months = "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dez\r\n";
    {
        MessageTable m(base, {}, 258);
        MonthNames names = BuiltInMonthNames();
        ApplyOverride(months, names, m);
        EXPECT_EQ(names[11], "Dez");
        EXPECT_EQ(m[2], "two");  // only the month names: no message changes
    }
    {
        MessageTable m(base, {}, 258);
        MonthNames names = BuiltInMonthNames();
        ApplyOverride(months + ".....Word\r\n\"a, b\"\r\n", names, m);
        EXPECT_EQ(m[2], "     Word");
        EXPECT_EQ(m[3], "a, b");
        EXPECT_EQ(m[201], "Y");
    }
    {
        MessageTable m(base, {}, 258);
        MonthNames names = BuiltInMonthNames();
        ApplyOverride("Jan,Feb\r\n", names, m);  // too short for the month names: ignored
        EXPECT_EQ(names[1], "Feb");
        EXPECT_EQ(names[11], "Dec");
    }
    {
        // Items past the last message are not read.
        MessageTable m(base, {}, 3);
        MonthNames names = BuiltInMonthNames();
        ApplyOverride(months + "a\r\nb\r\nc\r\n", names, m);
        EXPECT_EQ(m[3], "b");
        EXPECT_EQ(m[4], "");
    }
}

}  // namespace
}  // namespace vtr::frame
