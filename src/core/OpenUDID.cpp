/*
 * Works out one device identifier per process and caches it. The first call reads or creates this
 * app's own id in the user defaults and reads the local dictionary. It then scans the 100 named
 * pasteboard slots, counting each identifier and noting the slot that carries this app's id. A
 * locally stored identifier is used as it is; otherwise the most frequent slot identifier, or a
 * fresh one, is adopted and saved. Dictionaries the defaults refuse wait in unkept() for
 * keepOnDisk. setOptOut and clearCacheForTesting reset the cache so the next call recomputes.
 */
#include "core/OpenUDID.h"

#include <map>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

const char* const kSlotPrefix = "org.kovra.terminal.udid";  // also the archive's type name
const char* const kKeyUDID = "OpenUDID";
const char* const kKeyAppUID = "OpenUDID_appUID";
const char* const kKeyCreated = "OpenUDID_createdTS";
const char* const kKeySlot = "OpenUDID_slot";
const char* const kKeyOptOut = "OpenUDID_optOutTS";
constexpr int kSlotCount = 100;

// Once set, valueWithError returns this with code 0 and touches neither the defaults nor the
// slots.
std::optional<std::string>& cached() {
    static std::optional<std::string> value;
    return value;
}

// A missing key and a non-string value both give nullopt.
std::optional<std::string> stringIn(const platform::PlistDict& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end() || !it->second.string()) return std::nullopt;
    return *it->second.string();
}

// A null error pointer just drops the report.
void report(OpenUDID::Error* error, int code, std::string text) {
    if (error) *error = OpenUDID::Error{code, std::move(text)};
}

}  // namespace

std::string OpenUDID::slotName(int n) { return platform::fmt("%@%d", std::string(kSlotPrefix) + ".slot.", n); }

// The local dictionary the disk refused: tried again until it is kept. An identifier made while
// the disk was full would otherwise last only as long as the process.
namespace {
std::optional<platform::PlistDict>& unkept() {
    static std::optional<platform::PlistDict> dict;
    return dict;
}
}  // namespace

void OpenUDID::clearCacheForTesting() {
    cached().reset();
    unkept().reset();
}

bool OpenUDID::keepOnDisk() {
    // Settles the identifier, and any refused write, before retrying; on a cached run this does
    // nothing.
    value();
    if (unkept() && platform::UserDefaults::standard().setObject(kKeyUDID, *unkept())) unkept().reset();
    return !unkept();
}

std::string OpenUDID::value() { return valueWithError(nullptr); }

// The 16 MD5 bytes of a random UUID give 32 hex digits and the random part adds 8, so the result
// has 40.
std::string OpenUDID::_generateFreshOpenUDID() {
    std::string uuid = platform::uuidString();
    auto digest = platform::md5(uuid);
    std::string out;
    for (auto byte : digest) out += platform::fmt("%02x", static_cast<unsigned>(byte));
    out += platform::fmt("%08x", static_cast<long long>(platform::random32() % 4294967295u));
    return out;
}

platform::PlistDict OpenUDID::_getDictFromPasteboard(const std::string& slotName) {
    // Opened without creating it: a missing board, missing data, or a plist that is not a
    // dictionary all give an empty dictionary.
    auto board = platform::Pasteboard::withName(slotName, false);
    if (!board) return {};
    auto bytes = board->dataForType(kSlotPrefix);
    if (!bytes) return {};
    auto value = platform::plistFromXml(*bytes);
    if (!value || !value->dict()) return {};
    return *value->dict();
}

void OpenUDID::_setDictForPasteboard(const platform::PlistDict& dict, const std::string& slotName) {
    // Creates the board when it does not exist yet.
    auto board = platform::Pasteboard::withName(slotName, true);
    if (board) board->setData(kSlotPrefix, platform::plistToXml(dict));
}

std::string OpenUDID::valueWithError(Error* error) {
    if (cached()) {
        report(error, 0, "OpenUDID in cache from first call");
        return *cached();
    }
    auto& defaults = platform::UserDefaults::standard();

    std::string appUID;
    if (auto stored = defaults.stringForKey(kKeyAppUID)) {
        appUID = *stored;
    } else {
        // Kept where it is read back, so the next run recognises its own slot.
        appUID = platform::uuidString();
        defaults.setObject(kKeyAppUID, appUID);
    }

    std::optional<platform::PlistDict> local = defaults.dictionaryForKey(kKeyUDID);
    std::optional<std::string> udid, ownSlot;
    std::optional<platform::PlistValue> optOutDate;
    if (local) {
        udid = stringIn(*local, kKeyUDID);
        ownSlot = stringIn(*local, kKeySlot);
        auto it = local->find(kKeyOptOut);
        if (it != local->end()) optOutDate = it->second;
    }

    std::optional<std::string> availableSlot;
    std::map<std::string, int> frequency;
    std::vector<std::string> seenOrder;
    for (int n = 0; n < kSlotCount; ++n) {
        std::string name = slotName(n);
        auto board = platform::Pasteboard::withName(name, false);
        platform::PlistDict dict = board ? _getDictFromPasteboard(name) : platform::PlistDict{};
        auto id = stringIn(dict, kKeyUDID);
        // Only the first missing or identifier-less slot is remembered as the place to write.
        if (!board || !id) {
            if (!availableSlot) availableSlot = name;
            continue;
        }
        // seenOrder records first appearance so that ties in the count are broken in a fixed
        // order.
        if (!frequency.count(*id)) seenOrder.push_back(*id);
        frequency[*id]++;
        // A slot holding this app's id is its own; if several match, the last one scanned wins.
        if (stringIn(dict, kKeyAppUID) == appUID) {
            ownSlot = name;
            // The slot can tell the date of an opt-out; one it does not hold yet (written
            // before the opt-out) does not undo it.
            auto it = dict.find(kKeyOptOut);
            if (optOutDate && it != dict.end()) optOutDate = it->second;
        }
    }

    std::optional<std::string> mostReliable;
    int best = 0;
    for (const auto& id : seenOrder) {
        // With A seen twice first and B seen twice later, B is chosen.
        if (frequency[id] >= best) {  // the last of those with the highest count
            best = frequency[id];
            mostReliable = id;
        }
    }

    bool save = false, compromised = false;
    if (udid) {
        // A stored identifier is never replaced by the slots; a disagreement only turns the report
        // into code 2.
        compromised = mostReliable && *mostReliable != *udid;
    } else {
        udid = mostReliable ? *mostReliable : _generateFreshOpenUDID();
        if (!local) {
            local = platform::PlistDict{{kKeyAppUID, appUID},
                                        {kKeyCreated, platform::PlistDate{platform::currentDate()}}};
        }
        // A local dictionary that lost its identifier receives the chosen one, so it is the
        // same on the next run.
        (*local)[kKeyUDID] = *udid;
        save = true;
    }

    // Writes into the first empty slot when the app has no slot, or when the slot its local
    // dictionary names is that empty one.
    if (availableSlot && (!ownSlot || *ownSlot == *availableSlot)) {
        (*local)[kKeySlot] = *availableSlot;
        save = true;
        _setDictForPasteboard(*local, *availableSlot);
    }
    // Nothing is written unless an identifier or slot changed; a refused write keeps the
    // dictionary in memory for keepOnDisk.
    if (save && !defaults.setObject(kKeyUDID, *local)) unkept() = *local;

    std::string result;
    if (optOutDate) {
        // An opted-out app gets 40 zero digits, and this is cached like a real identifier.
        result = platform::fmt("%040x", 0);
        report(error, 1, platform::fmt("Application with unique id %@ is opted-out from OpenUDID as of %@",
                                       appUID, optOutDate->date() ? platform::formatDate(optOutDate->date()->seconds, "yyyy-MM-dd HH:mm:ss") : std::string()));
    } else {
        result = *udid;
        if (compromised)
            report(error, 2, "Found a discrepancy between stored OpenUDID (reliable) and redundant copies; "
                             "one of the apps on the device is most likely corrupting the OpenUDID protocol");
        else
            report(error, 0, "OpenUDID succesfully retrieved");
    }
    cached() = result;
    return result;
}

void OpenUDID::setOptOut(bool optOut) {
    // Called first so that the app id and the local dictionary already exist before the opt-out
    // date is changed.
    value();
    auto& defaults = platform::UserDefaults::standard();
    platform::PlistDict local = defaults.dictionaryForKey(kKeyUDID).value_or(platform::PlistDict{});
    if (optOut) local[kKeyOptOut] = platform::PlistDate{platform::currentDate()};
    else local.erase(kKeyOptOut);
    defaults.setObject(kKeyUDID, local);
    // Without this reset, the process would keep returning the value from before the opt-out.
    cached().reset();
}
