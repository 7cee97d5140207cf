#pragma once
// The doubts' record, as DOUBTS.DAT holds it: the bookings in doubt by desk, the highest line
// number that went out, and the saved-order files of a step not yet known to be done. XML,
// written straight where the text allows and through the tree where it needs repair.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/NSServer.h"

namespace doubts {

// One file of a step: its name in the data folder, and whether the step removes it. Its new
// text waits beside it as "NAME.step0" or "NAME.step1" until the step puts it in place. (A record of an earlier
// version carried the text itself.)
struct StepEntry {
    std::string name;
    bool removed = false;
    std::optional<std::string> text;
};

struct Record {
    std::map<std::string, NSServer::UnsureBooking> desks;
    int lastUid = -1;
    std::vector<StepEntry> step;
    int stepGeneration = 0;  // which of the two names its staged files have
};

std::optional<Record> parse(const std::string& bytes);
std::optional<std::string> textOf(const Record& record);

}  // namespace doubts
