#pragma once
// A program's main as the tests call it: the words of its command line, its standard output and
// error caught, in the working directory the test has set.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/app-main.h"
#include "apps/profiles.h"

namespace vtr::test {

struct MainOutcome {
    int status = -1;
    std::string out, err;
};

// portprog, mobprog or engterm's main with these arguments.
inline MainOutcome RunProgramMain(const std::string& program,
                                  const std::vector<std::string>& args) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    MainOutcome o;
    const int argc = static_cast<int>(words.size());
    if (program == "engterm")
        o.status = apps::RunEngtermMain(argc, argv.data());
    else
        o.status =
            apps::RunMain(program == "mobprog" ? apps::MobprogProfile() : apps::PortprogProfile(),
                          argc, argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    o.out = out.str();
    o.err = err.str();
    return o;
}

}  // namespace vtr::test
