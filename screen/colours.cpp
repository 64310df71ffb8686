/*
 * Overwrites entries 1 to 31 of the caller's colour table from a text.
 */
#include "screen/colours.h"

#include "platform/errors.h"
#include "text/numeric-lines.h"

namespace vtr::frame {

void ApplyColourFile(std::string_view text, std::array<int, 32>& colours) {
    NumberReader reader(text);
    for (int k = 1; k <= 31; ++k) {
        try {
            // If NextInt throws, the assignment is skipped.
            colours[k] = static_cast<int>(reader.NextInt(0, 31));
        } catch (const RunError&) {
            return;
        }
    }
}

}  // namespace vtr::frame
