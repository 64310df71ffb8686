// The verify key of site.cfg: on by default, on or off, nothing else.
#include <gtest/gtest.h>

#include "program/site-settings.h"

namespace vtr::frame {
namespace {

// Answers each lookup with no value, so the outcome rests on the text alone.
std::optional<std::string> NoEnv(const std::string&) {
    return std::nullopt;
}

TEST(SiteSettings, VerifyOnByDefaultOnOrOff) {
    EXPECT_TRUE(ParseSiteSettings("", "site.cfg", NoEnv).verify);
    EXPECT_TRUE(ParseSiteSettings("verify = on\n", "site.cfg", NoEnv).verify);
    EXPECT_FALSE(ParseSiteSettings("verify=off # bench 3\n", "site.cfg", NoEnv).verify);
    for (const char* text : {"verify = yes\n", "\nverify =\n", "verify = 0\n"}) {
        try {
            ParseSiteSettings(text, "site.cfg", NoEnv);
            // Reached only if the parse did not throw.
            ADD_FAILURE() << text;
        } catch (const SiteError& e) {
            EXPECT_NE(std::string(e.what()).find(": verify: on or off is needed"),
                      std::string::npos)
                << e.what();
            // A backward search from position 0 can match only at the very start.
            EXPECT_EQ(std::string(e.what()).rfind("site.cfg:", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace vtr::frame
