// The alternative networks option as each programmer has it.
#include "network/alt-option.h"

namespace vtr::network {

const AltVariant& AltVariantOf(frame::Variant variant) {
    static const frame::PerVariant<AltVariant> table{
        .portable =
            {
                'W',
                true,
                {{199, 0, AltAction::kChooseFile},
                 {197, 0, AltAction::kWrite},
                 {196, 0, AltAction::kRead},
                 {198, 0, AltAction::kEdit},
                 {210, 0, AltAction::kSave},
                 {199, 1, AltAction::kSaveAs}},
                167,
                "",
                true,
                true,
                true,
            },
        .mobile =
            {
                'K',
                false,
                {{203, 0, AltAction::kChooseFileThenEdit},
                 {197, 0, AltAction::kWrite},
                 {196, 0, AltAction::kRead},
                 {198, 0, AltAction::kEdit},
                 {210, 0, AltAction::kSave}},
                0,
                "Mobile did not reply",
                false,
                false,
                false,
            },
    };
    return table[variant];
}

}  // namespace vtr::network
