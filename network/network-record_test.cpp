/*
 * Ties the named value numbers to the labels the operator sees, so that a name moved to the wrong
 * number shows up as a mismatch. Values with a label of their own are looked up in portprog's
 * message table through the same label numbering the screen uses; the eight access entries are
 * checked by their screen rows instead.
 */
#include "network/network-record.h"

#include <gtest/gtest.h>

#include "apps/message-tables.h"
#include "network/net-fields.h"

namespace vtr::network {
namespace {

// Each name reaches the value the parameter screen labels with its meaning (portprog's labels).
TEST(NetworkValueNames, NameTheLabelledValue) {
    const frame::MessageTable messages(apps::PortprogMessages(), {}, frame::kMessageSlots - 1);
    // Covers values 9-41, each once. The trailing blanks are part of the label texts and count in
    // the comparison.
    const struct {
        int n;
        const char* label;
    } cases[] = {
        {nv::kNational, "National Network (1=Yes) "},
        {nv::kZoneLength, "Zone Length - LZ        "},
        {nv::kAreaLength, "Area Length - LA       "},
        {nv::kNetIdent, "Net Ident  NET/OPID Hex  "},
        {nv::kLowestChannel, "Lowest Network Channel "},
        {nv::kHighestChannel, "Highest Network Channel "},
        {nv::kSuppressHunt, "Suppress Compr Hunt 1=yes"},
        {nv::kHomeArea, "Home Area (Hex) (or 0)   "},
        {nv::kFallbackChannel, "Fall back Channel (or 0) "},
        {nv::kFallbackSystem, "Fall back Sys (Hex)(or 0)"},
        {nv::kHomeZone, "Home Zone    (Hex) (or 0)"},
        {nv::kNc1, "NC1"},
        {nv::kNc2, "NC2"},
        {nv::kNx1, "NX1"},
        {nv::kNx2, "NX2"},
        {nv::kNz1, "NZ1"},
        {nv::kNz2, "NZ2"},
        {nv::kAckbSupport, "ACKB Support"},
        {nv::kRqqSdm2, "RQQ(1)_SDM2(2)"},
        {nv::kHighPriority, "High Prty RQS/RQE"},
        {nv::kFoacsu, "FOACSU"},
        {nv::kSite3Length, "Site3 Field Length (if>2)"},
        {nv::kPons, "PON's"},
        {nv::kPofs, "POF's"},
        {nv::kCarrierSample, "Carrier sample (%)"},
        {nv::kTrafficTimeout, "Traffic Channel Timeout"},
        {nv::kTjFurtherSignalling, "TJ Further sig' Timeout"},
        {nv::kTnInactivity, "TN Traffic Ch Inactivity"},
        {nv::kTsLeaveControl, "TS Delay leaving cont Ch"},
        {nv::kTtItemDuration, "TT Max Item Duration"},
        {nv::kTcRandomAccess, "TC Random Access Timeout"},
        {nv::kPabxExtension, "PABX Ext=1"},
        {nv::kSystemFeature, "System Feature"},
    };
    // Value n uses the n-th label message, so value 9 is compared with the ninth; the number is
    // printed on failure because the label alone would not tell which name is wrong.
    for (const auto& c : cases) EXPECT_EQ(messages[LabelMessage(c.n)], c.label) << c.n;
    // The eight access entries stand, in order, beside the boxed instruction of rows 4-11.
    const int access[] = {nv::kAccessAuth1, nv::kAccessAuth2, nv::kAccessAuth3, nv::kAccessAuth4,
                          nv::kAccessAuth5, nv::kAccessAuth6, nv::kAccessAuth7, nv::kAccessAuth8};
    // Entry k = 0 is value 1 at row 4 and k = 7 is value 8 at row 11; moving an entry in the field
    // table breaks this order.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Field(access[k]).row, 4 + k) << k;
    // Value 9 follows directly below the eight entries, which fixes where the access block ends.
    EXPECT_EQ(Field(nv::kNational).row, 12);
}

}  // namespace
}  // namespace vtr::network
