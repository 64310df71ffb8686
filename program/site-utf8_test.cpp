// site.cfg is UTF-8 for every key: a byte-order mark at its start is skipped; UTF-16 and bytes
// that are not UTF-8 stop with the file and the line.
#include <gtest/gtest.h>

#include "program/site-settings.h"

namespace vtr::frame {
namespace {

std::optional<std::string> NoEnv(const std::string&) {
    return std::nullopt;
}

TEST(SiteUtf8, AByteOrderMarkIsSkippedAndUtf8ValuesAreTaken) {
    SiteSettings s = ParseSiteSettings(
        "\xEF\xBB\xBF"
        "com1 = /dev/ttyUSB0\r\nbench = Werkstatt M\xC3\xBCller\r\n",
        "site.cfg", NoEnv);
    EXPECT_EQ(s.com[0], "/dev/ttyUSB0");
    EXPECT_EQ(s.bench, "Werkstatt M\xC3\xBCller");
    // The bench's 64 are characters, not bytes.
    std::string umlauts;
    for (int i = 0; i < 64; ++i) umlauts += "\xC3\xBC";
    EXPECT_EQ(ParseSiteSettings("bench = " + umlauts + "\n", "site.cfg", NoEnv).bench, umlauts);
}

TEST(SiteUtf8, Utf16AndBytesThatAreNotUtf8NameFileAndLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string utf16le(
        "c\0o\0m\0"
        "1\0 \0=\0 \0X\0\r\0\n\0",
        20);
    const std::string umlauts65 = [] {
        std::string u;
        for (int i = 0; i < 65; ++i) u += "\xC3\xBC";
        return u;
    }();
    for (const Case& c : std::initializer_list<Case>{
             {"\xFF\xFE" + utf16le, "site.cfg:1: UTF-16 text: the file must be UTF-8"},
             {"\xFE\xFF" + utf16le, "site.cfg:1: UTF-16 text: the file must be UTF-8"},
             {utf16le, "site.cfg:1: NUL bytes (UTF-16 text?): the file must be UTF-8"},
             {"com1 = /dev/ttyS0\nbench = M\xFCller\n", "site.cfg:2: not UTF-8 text"},
             {"verify = on\n\n# M\xFCller's bench\n", "site.cfg:3: not UTF-8 text"},
             {"\xEF\xBB\xBF"
              "bench = \xC0\xAF\n",
              "site.cfg:1: not UTF-8 text"},
             {"trace = /tmp/\xED\xA0\x80\n", "site.cfg:1: not UTF-8 text"},
             // A mark anywhere but at the start is no mark: the key is not com1.
             {"verify = on\n\xEF\xBB\xBF"
              "com1 = X\n",
              "site.cfg:2: unknown key '\xEF\xBB\xBF"
              "com1'"},
             {"bench = a\xC2\x9B"
              "2Jb\n",
              "site.cfg:1: bench: a name of 1-64 characters"},
             {"bench = " + umlauts65 + "\n", "site.cfg:1: bench: a name of 1-64 characters"}}) {
        try {
            ParseSiteSettings(c.text, "site.cfg", NoEnv);
            ADD_FAILURE() << c.error;
        } catch (const SiteError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.error.size()), c.error) << e.what();
        }
    }
}

}  // namespace
}  // namespace vtr::frame
