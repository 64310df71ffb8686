#pragma once
// Which radio holds an ident: the one rule, written once for every store. An ident is free only
// when the register knows it is free.
//
// Each record tells something of its radio's block, in the register's own order (its row key,
// never a bench's clock):
//   - a run whose B the radio accepted: the radio holds the ident B carried (settled);
//   - a run whose B was sent and whose outcome is unknown (no reply to B, an error or a signal
//     after it, a claim that ran out without its record): the radio may hold that ident, and may
//     still hold the one it was read to hold before (both count);
//   - a read of the block (a read, the block read before programming, a run whose B was never
//     sent or was refused by its status): the radio holds what it was read to hold (settled);
//   - a record that reached the register late (from a spool) tells only "may": its place in
//     the order is not that of the events, so it settles nothing and nothing settles it but a
//     newer record.
// A radio holds what its newest settling record says, and whatever the records after it may
// have put in. A radio of unknown serial (none told, or FFFFFF) cannot be told apart: its run
// holds the ident for "a radio of unknown serial" until a newer run puts the ident into a radio
// for certain (the operator answered the question with Y). A certain run that put the ident
// into a radio that has since moved on ends the chain: older holders were overruled by it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/ident-answers.h"
#include "record/record.h"

namespace vtr::reg {

// The programming operations, which send B.
bool SendsB(const Record& r);
// B was accepted by the radio: the whole run went through ("ok"), the read-back afterwards
// differed, went unanswered or was unreadable, or D failed after B ("d-...", "unreadable D").
// Records written before the B-sent mark existed count by their operation.
bool BAccepted(const Record& r);
// B left the port and the radio said nothing that settles it: no reply, or an error, a signal
// or a lost claim ended the run before its reply.
bool BOutcomeUnknown(const Record& r);

// The records the rule reads, as a store gives them: newest first in the register's order,
// each with its row key; a page at a time, from before `beforeId` (0: from the newest).
struct Row {
    int64_t id = 0;
    Record record;
};
class HolderEvidence {
  public:
    virtual ~HolderEvidence() = default;
    // The records whose B carried `key`, or whose block was read to hold it.
    virtual std::vector<Row> OfIdent(const IdentKey& key, int64_t beforeId, int limit) = 0;
    // The records of one radio.
    virtual std::vector<Row> OfRadio(const std::string& serial, int64_t beforeId, int limit) = 0;
};

// The holder of `key` that is in the way of the radio `asking` (its serial, empty when it told
// none): nothing when the ident is free for it. The asking radio's own hold is no obstacle; for
// a radio of unknown serial every holder is another radio.
std::optional<IdentHolder> HolderOf(HolderEvidence& evidence, const IdentKey& key,
                                    const std::string& asking);

}  // namespace vtr::reg
