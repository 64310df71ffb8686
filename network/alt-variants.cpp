// The alternative networks option as each programmer has it.
#include "network/alt-option.h"
#include "screen/message-ids.h"

namespace vtr::network {

// The entries are filled by position, so their values must follow the member order of AltVariant.
// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Only the first entry has a save-as key. Message number 0 in the second makes a read
// without a reply show the fixed text beside it.
const AltVariant& AltVariantOf(frame::Variant variant) {
    static const frame::PerVariant<AltVariant> table{
        .portable =
            {
                'W',
                true,
                {{msg::kFileLetters, 0, AltAction::kChooseFile},
                 {msg::kDownloadLetter, 0, AltAction::kWrite},
                 {msg::kUploadLetter, 0, AltAction::kRead},
                 {msg::kEditLetter, 0, AltAction::kEdit},
                 {msg::kSaveLetter, 0, AltAction::kSave},
                 {msg::kFileLetters, 1, AltAction::kSaveAs}},
                msg::kNoReply,
                "",
                true,
                true,
                true,
            },
        .mobile =
            {
                'K',
                false,
                {{msg::kReadLetter, 0, AltAction::kChooseFileThenEdit},
                 {msg::kDownloadLetter, 0, AltAction::kWrite},
                 {msg::kUploadLetter, 0, AltAction::kRead},
                 {msg::kEditLetter, 0, AltAction::kEdit},
                 {msg::kSaveLetter, 0, AltAction::kSave}},
                0,
                "Mobile did not reply",
                false,
                false,
                false,
            },
    };
    // The variant value itself picks the entry, so no default exists here.
    return table[variant];
}

}  // namespace vtr::network
