/*
 * Blanks a run of whole blocks, both ends included, after clamping each end to 0..511; a reversed
 * range changes nothing.
 */
#include "engterm/srec-image.h"

#include <algorithm>

namespace vtr::engterm {

void DownloadImage::BlankFill(int first, int last) {
    first = std::clamp(first, 0, kBlockCount - 1);
    last = std::clamp(last, 0, kBlockCount - 1);
    if (last < first) return;
    std::fill(bytes_.begin() + first * kBlockSize, bytes_.begin() + (last + 1) * kBlockSize,
              kBlank);
}

}  // namespace vtr::engterm
