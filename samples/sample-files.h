#pragma once
// The sample data files of a first dry run: a network file and a fleet file, written by the
// suite's own file writers, that pass every check of the P option, so that programming a
// radio (the simulated one of the demo) works from the first try. Both programmers take them.
#include <string>
#include <vector>

#include "platform/files.h"

namespace vtr::samples {

struct SampleFile {
    std::string name;      // "DEMO.NET"
    std::string contents;  // as the network or fleet option would save it
};

std::vector<SampleFile> SampleFiles();

// Writes each sample file that is not there yet (a file already there, perhaps edited since,
// is kept); returns a line for each file: written or kept.
std::vector<std::string> WriteSampleFiles(const platform::Files& files);

}  // namespace vtr::samples
