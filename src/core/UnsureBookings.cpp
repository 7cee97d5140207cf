// Bookings in doubt: every request that books is noted before it is written; a note whose request
// got no whole reply stays, with the lines it carried and the desks it touched, on disk until the
// server's own lines settle it.

#include <algorithm>
#include <cmath>
#include <atomic>
#include <functional>

#include "GData/GDataXML.h"
#include "GData/GDataXMLWriter.h"
#include "core/DoubtsRecord.h"
#include "core/NSLangueManager.h"
#include "core/NSServer.h"
#include "core/SavedStepJournal.h"
#include "model/NSDeskClass.h"
#include "model/NSDishClass.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace {

// A few desks at most are ever in doubt; a larger record is no record of ours.
constexpr std::size_t kMaxDoubtBytes = 64u << 20;
constexpr float kSameQuantity = 1e-4f;
constexpr const char* kClearCommand = "cleardesk";

using Desks = std::map<std::string, NSServer::UnsureBooking>;
using doubts::Record;
using savedstate::RecordWrite;
using Saved = NSServer::Saved;

constexpr const char* kUnsavedMove = "本机存储无法写入(空间已满或出错):账单已转到%@,未送出的菜品在本机还没有转过去,存储恢复后会补上,在此之前不能送单";

bool stands(const NSServer::UnsureLine& carried, const NSDishClass& line);

struct Store {
    std::string path;  // the file the map was read from; another data folder reads its own
    std::string folder;
    Desks desks;
    // Each desk as it was before the request now on the wire was noted (none: not in doubt), so
    // that its whole reply puts it back exactly. Memory only: after a restart the note stands.
    std::map<std::string, std::optional<NSServer::UnsureBooking>> before;
    int lastUid = -1;  // the highest line number a noted request carried
    // The saved state's writes, one after another on the writer's thread: the note while its
    // request is made ready, the rest while the terminal goes on. The main thread uses the
    // journal only once the writer is idle (await).
    savedstate::Journal journal;
    std::atomic<bool> noteFailed{false};
    // Last: at the program's end it is joined before anything its jobs use goes.
    savedstate::Writer writer;
    void await() { writer.await(); }
    void later(std::function<void()> work) { writer.later(std::move(work)); }
};

Store& store() {
    static Store s;
    return s;
}

std::string doubtPath() { return platform::fmt("%@/DOUBTS.DAT", NSServer::getDataPath()); }
// The plain XML file an earlier version kept the doubts in; read once, then left for the new one.
std::string legacyPath() { return platform::fmt("%@/DOUBTS.XML", NSServer::getDataPath()); }

Record recordOf(const Store& s) { return Record{s.desks, s.lastUid, {}, 0}; }

Store& openedStore();

// The record that held the doubts may have lost its newest note: every desk with saved unsent
// lines is then in doubt, as if its last booking's reply never came. It is read back before its
// next send, and each of those lines waits for the waiter's word before it goes.
void doubtEverySavedDesk(Store& s) {
    for (const auto& id : NSServer::savedDeskIDs()) {
        NSDeskClass desk;
        desk.m_strDeskID = id;
        NSServer::loadSelectDish(desk);
        NSServer::UnsureBooking& booking = s.desks[id];
        int place = 0;
        for (const auto& line : desk.m_DishList) {
            if (!line || !line->isUnsent()) continue;
            const int at = place++;
            auto known = std::find_if(booking.lines.begin(), booking.lines.end(), [&](const NSServer::UnsureLine& carried) {
                return stands(carried, *line);
            });
            if (known != booking.lines.end()) {
                known->waiting = true;
                continue;
            }
            NSServer::UnsureLine carried;
            // A line saved without its number may have gone with one: it takes a number no
            // request carried, which the next read of the file gives it by its place.
            carried.uid = line->m_struid != "-1" && !line->m_struid.empty() ? line->m_struid : std::to_string(++s.lastUid);
            s.lastUid = std::max(s.lastUid, platform::leadingInt(carried.uid));
            carried.caipID = line->caipID();
            carried.quantity = line->m_fQuantity;
            carried.kouw = line->GetKouwIDString();
            carried.xfmxID = line->m_strXfmxID;
            carried.waiting = true;
            carried.filePos = at;
            booking.lines.push_back(std::move(carried));
        }
        if (booking.lines.empty() && !booking.needsRead()) {
            s.desks.erase(id);
            continue;
        }
        if (booking.command.empty()) booking.command = "?";
    }
}

// Reads the doubts of the data folder in use. Opening the journal finishes a step the last run
// left half done, which may rewrite saved-order files.
void openStore(Store& s) {
    s.desks.clear();
    s.before.clear();
    s.lastUid = -1;
    s.noteFailed = false;
    auto opened = s.journal.open(s.folder, s.path, kMaxDoubtBytes);
    // Names that cannot hold a saved file are told at the start; each blocks only itself.
    s.journal.tellBlocked(".ATD");
    std::optional<Record> r = std::move(opened.record);
    std::string legacy;
    if (!r && !opened.mayHaveLost && !platform::fs::exists(s.path)) {
        if (legacy = legacyPath(); platform::fs::exists(legacy) && !platform::fs::isOtherThanFile(legacy)) {
            auto bytes = platform::fs::readAll(legacy, kMaxDoubtBytes);
            r = bytes ? doubts::parse(*bytes) : std::nullopt;
            if (!r) opened.mayHaveLost = true;
        } else {
            legacy.clear();
        }
    }
    if (r) {
        s.desks = std::move(r->desks);
        s.lastUid = r->lastUid;
    }
    if (opened.mayHaveLost) doubtEverySavedDesk(s);
    if (opened.mayHaveLost || !legacy.empty()) {
        // The file that may have lost a note is left where it is until the doubt it leaves is on
        // the disk: a start that cannot write reads it again, and doubts again.
        if (s.journal.save(recordOf(s), {}, RecordWrite::kDurable) != Saved::kYes)
            platform::log("bookings in doubt: the doubts read could not be written anew");
        else if (!legacy.empty() && r) platform::fs::removeDurably(legacy);
        else if (!legacy.empty()) savedstate::moveAside(legacy);
    }
    if (opened.mayHaveLost)
        NSServer::tellUnsaved(wordFormat("unsure23", "本机的送单记录已损坏,有未送出菜品的桌台会先与服务器核对,这些菜品要您确认后才会送出"));
}

// The store of the data folder in use. The first use (or the first after the data folder
// changed) opens it, which may finish a step and rewrite saved-order files.
Store& openedStore() {
    Store& s = store();
    const std::string path = doubtPath();
    if (s.path != path) {
        s.await();
        s.path = path;
        s.folder = NSServer::getDataPath();
        openStore(s);
    }
    return s;
}

// Queues the doubts as they stand now, after what was queued before them. A note is durable
// before its request goes out (NSServer::awaitUnsureNote); everything else may be written
// quickly: a change that does not land (lost with the power, or refused by the disk) leaves an
// older note, which the next read of the desk weighs again and finds settled.
void queueRecord(Store& s, bool durable = false) {
    s.later([&s, record = recordOf(s), durable] {
        if (s.journal.save(record, {}, durable ? RecordWrite::kDurable : RecordWrite::kQuick) != Saved::kYes && durable)
            s.noteFailed = true;
    });
}

// Saves files with the doubts as they stand now, after the writes queued before them, and waits
// for the writer's answer: see the journal. `undone`: when nothing landed, the caller undoes its
// change, and what was pending before stays pending.
Saved saveNow(Store& s, std::vector<NSServer::SavedFile> files, RecordWrite record, bool asOneStep = false,
              bool undone = false) {
    Saved saved = Saved::kNo;
    s.later([&, doubts = recordOf(s)] {
        // A change the caller undoes lands whole or not at all.
        if (undone && s.journal.refusesAny(files)) return;
        const auto before = s.journal.pending();
        saved = s.journal.save(doubts, std::move(files), record, asOneStep);
        if (undone && saved == Saved::kNo) s.journal.setPending(before, false);
    });
    s.await();
    return saved;
}

// Several saved-order files changed as one step, with the doubts as they stand now.
Saved saveStepNow(Store& s, std::vector<NSServer::SavedFile> files, bool undone = false) {
    return saveNow(s, std::move(files), RecordWrite::kDurable, true, undone);
}

// Whether the disk is behind what was saved, once the writes queued so far are done: what the
// waiter is told of as a change not yet saved (a file the folder cannot hold is told apart).
bool isBehind(Store& s) {
    s.await();
    return s.journal.behind();
}

// Once the writes queued so far are done, what the disk refused is tried again (with the doubts
// as they stand). Answers whether the disk now holds everything saved.
bool retryPending(Store& s) {
    s.await();
    if (!s.journal.behind()) return true;
    s.later([&s, doubts = recordOf(s)] { s.journal.retryPending(doubts); });
    s.await();
    return !s.journal.behind();
}

// The unsent line of the desk that a carried line stands for: the same number and dish.
bool stands(const NSServer::UnsureLine& carried, const NSDishClass& line) {
    return line.isUnsent() && !carried.uid.empty() && line.m_struid == carried.uid && line.caipID() == carried.caipID;
}

// Taste and cooking-method lists compared by their non-empty parts, in order.
std::string kouwKey(const std::string& list) {
    std::string key;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) key += list.substr(from, comma - from) + ',';
        from = comma + 1;
    }
    return key;
}

// The request is no longer in doubt; the lines that wait for the waiter stay.
void endRequest(NSServer::UnsureBooking& booking) {
    booking.command.clear();
    booking.serverLines.clear();
    booking.otherDesk.clear();
    booking.otherName.clear();
    booking.otherArea.clear();
}

void eraseIfDone(Store& s, std::map<std::string, NSServer::UnsureBooking>::iterator it) {
    if (it != s.desks.end() && it->second.lines.empty() && !it->second.needsRead()) s.desks.erase(it);
}

// The carried lines that stand for these lines of the desk let go of their doubt.
void dropCarried(Store& s, const NSDeskClass& desk, const std::vector<std::shared_ptr<NSDishClass>>& lines) {
    auto it = s.desks.find(desk.m_strDeskID);
    if (it == s.desks.end()) return;
    std::erase_if(it->second.lines, [&lines](const NSServer::UnsureLine& carried) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l && stands(carried, *l); });
    });
    eraseIfDone(s, it);
}

// Weighs the carried lines against the server's lines new since the request: all must show.
bool allShow(const NSServer::UnsureBooking& booking, const std::vector<NSServer::UnsureLine*>& pending,
             const std::vector<std::shared_ptr<NSDishClass>>& lines) {
    std::vector<const NSDishClass*> fresh;
    for (const auto& line : lines)
        if (line && !line->isUnsent() && !line->m_strXfmxID.empty() && !booking.serverLines.count(line->m_strXfmxID))
            fresh.push_back(line.get());
    for (const NSServer::UnsureLine* carried : pending) {
        if (carried->quantity >= 0) {
            auto match = std::find_if(fresh.begin(), fresh.end(), [&](const NSDishClass* booked) {
                return booked->caipID() == carried->caipID &&
                       std::fabs(booked->m_fQuantity - carried->quantity) < kSameQuantity &&
                       kouwKey(booked->GetKouwIDString()) == kouwKey(carried->kouw) &&
                       booked->m_strWaiterID == booking.waiterID;
            });
            if (match == fresh.end()) return false;
            fresh.erase(match);
            continue;
        }
        // A return shows only as its line's fall: exactly by it, or the line gone when it took
        // the whole quantity.
        auto before = booking.serverLines.find(carried->xfmxID);
        if (before == booking.serverLines.end()) return false;
        auto now = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l && !l->isUnsent() && l->m_strXfmxID == carried->xfmxID;
        });
        const float expected = before->second + carried->quantity;
        const bool fell = now == lines.end() ? expected < kSameQuantity
                                             : std::fabs((*now)->m_fQuantity - expected) < kSameQuantity;
        if (!fell) return false;
    }
    return true;
}

}  // namespace

void NSServer::forgetUnsureBookings() {
    Store& s = store();
    s.writer.stop();
    s.path.clear();
    s.folder.clear();
    s.desks.clear();
    s.before.clear();
    s.lastUid = -1;
    s.journal.close();
    s.noteFailed = false;
}

bool NSServer::awaitUnsureNote() {
    Store& s = store();
    s.await();
    return !s.noteFailed.exchange(false);
}

void NSServer::finishSavedOrderWrites() {
    // A save that did not land is tried again before the saved state is used: a later pick of
    // a desk, or any save, finishes what a full disk held back.
    retryPending(openedStore());
}

bool NSServer::retryPendingSaves() {
    Store& s = store();
    // Nothing was ever opened: nothing can be pending.
    if (s.path.empty()) return true;
    return retryPending(s);
}

bool NSServer::isSavedStateBehind() { return isBehind(openedStore()); }

std::optional<std::string> NSServer::readSavedFile(const std::string& name, std::size_t maxBytes) {
    Store& s = openedStore();
    s.await();
    return s.journal.read(name, maxBytes);
}

void NSServer::keepSavedFileAside(const std::string& name) {
    Store& s = openedStore();
    s.await();
    s.journal.keepAsideIfDamaged(name);
}

void NSServer::tellIfNoFileCanBe(const std::string& name) {
    Store& s = openedStore();
    s.await();
    s.journal.tellIfBlocked(name);
}

bool NSServer::saveFileNow(SavedFile file) {
    Store& s = openedStore();
    // After the saves queued before it, which are older.
    return saveNow(s, {std::move(file)}, RecordWrite::kUnchanged) == Saved::kYes;
}

bool NSServer::deleteSavedOrders() {
    Store& s = openedStore();
    Saved saved = Saved::kNo;
    s.later([&s, &saved] { saved = s.journal.removeAll(".ATD"); });
    s.await();
    if (saved != Saved::kYes) savedstate::tellUnsavedEdit();
    return saved == Saved::kYes;
}

void NSServer::noteUnsureBooking(const std::string& deskID, UnsureBooking booking) {
    if (deskID.empty()) return;
    Store& s = openedStore();
    auto it = s.desks.find(deskID);
    if (!s.before.count(deskID))
        s.before[deskID] = it == s.desks.end() ? std::nullopt : std::optional<UnsureBooking>(it->second);
    for (auto& line : booking.lines) {
        if (line.consumeID.empty()) line.consumeID = booking.consumeID;
        const int uid = platform::leadingInt(line.uid);
        if (!line.uid.empty() && uid > s.lastUid) s.lastUid = uid;
    }
    if (it != s.desks.end()) {
        // Lines that wait for the waiter's decision keep waiting beside the new request's.
        std::vector<UnsureLine> lines;
        for (auto& line : it->second.lines)
            if (line.waiting) lines.push_back(std::move(line));
        for (auto& line : booking.lines) lines.push_back(std::move(line));
        booking.lines = std::move(lines);
    }
    if (booking.command.empty()) booking.command = "?";
    s.desks[deskID] = std::move(booking);
    queueRecord(s, true);
}

namespace {

// The desk as it was before its request was noted; answers whether there was a note to take back.
bool restoreBefore(Store& s, const std::string& deskID) {
    auto was = s.before.find(deskID);
    if (was == s.before.end()) return false;
    if (was->second) s.desks[deskID] = std::move(*was->second);
    else s.desks.erase(deskID);
    s.before.erase(was);
    return true;
}

}  // namespace

void NSServer::setSavedStepWatcher(std::function<void()> watcher) {
    Store& s = openedStore();
    s.await();
    s.journal.setWatcher(std::move(watcher));
}

void NSServer::withdrawUnsureBooking(const std::string& deskID) {
    Store& s = openedStore();
    if (restoreBefore(s, deskID)) queueRecord(s);
}

std::optional<std::string> NSServer::saveDeskThenEndNote(const NSDeskClass& desk) {
    Store& s = openedStore();
    auto text = deskFileText(desk);
    if (!text) {
        withdrawUnsureBooking(desk.m_strDeskID);
        return text;
    }
    // The desk's file reaches the disk before the note ends: a cut in between leaves the note,
    // and the next read of the desk finds its lines booked. Both go on the writer's thread. A
    // file that does not land keeps the note on the disk, and the next write takes both along.
    restoreBefore(s, desk.m_strDeskID);
    s.later([&s, record = recordOf(s), file = SavedFile{desk.m_strDeskID + ".ATD", text}] {
        const std::string name = file.name;
        s.journal.save(record, {file}, RecordWrite::kQuick);
        if (s.journal.isAhead(name))
            NSServer::tellUnsaved(wordFormat("unsure24", "菜品已送到服务器,但本机存储无法写入(空间已满或出错),存储恢复前不能送单,请检查后再试"));
    });
    return text;
}

NSServer::Saved NSServer::saveAsOneStep(std::vector<SavedFile> files, bool undoneIfNot) {
    Store& s = openedStore();
    const Saved saved = saveStepNow(s, std::move(files), undoneIfNot);
    // A change the caller undoes is told in its own words.
    if (saved == Saved::kStepOnDisk || (saved == Saved::kNo && !undoneIfNot && isBehind(s))) savedstate::tellUnsavedEdit();
    return saved;
}

void NSServer::removeUnsureLinesFromDesk(const NSDeskClass& desk, const std::vector<std::shared_ptr<NSDishClass>>& lines) {
    Store& s = openedStore();
    dropCarried(s, desk, lines);
    // The desk's file drops them and the note lets them go in one step: a cut in between would
    // bring them back as plain unsent lines.
    if (saveStepNow(s, {deskFile(desk)}) != Saved::kYes && isBehind(s)) savedstate::tellUnsavedEdit();
}

void NSServer::endClearedDesk(const std::string& deskID) {
    Store& s = openedStore();
    restoreBefore(s, deskID);
    // The bill is gone: its unsent lines go with it, and the note of the clear with them.
    if (saveStepNow(s, {{isSafeDeskFileName(deskID) ? deskID + ".ATD" : std::string(), std::nullopt}}) != Saved::kYes &&
        isBehind(s))
        savedstate::tellUnsavedEdit();
}

void NSServer::adoptUnsureNumbers(NSDeskClass& desk, std::size_t firstFileLine) {
    auto booking = getUnsureBooking(desk.m_strDeskID);
    if (!booking) return;
    auto& list = desk.m_DishList;
    for (const auto& carried : booking->lines) {
        if (carried.filePos < 0 || carried.uid.empty()) continue;
        if (std::any_of(list.begin(), list.end(), [&](const auto& l) { return l && stands(carried, *l); })) continue;
        // The file as it was saved before the request numbered its lines: the line at the noted
        // place, of the noted dish and quantity and still without a number, is the one that went.
        const std::size_t at = firstFileLine + static_cast<std::size_t>(carried.filePos);
        if (at >= list.size() || !list[at]) continue;
        NSDishClass& line = *list[at];
        if (!line.isUnsent() || line.m_struid != "-1" || line.caipID() != carried.caipID ||
            std::fabs(line.m_fQuantity - carried.quantity) >= kSameQuantity)
            continue;
        line.m_struid = carried.uid;
    }
}

const NSServer::UnsureBooking* NSServer::getUnsureBooking(const std::string& deskID) {
    if (deskID.empty()) return nullptr;
    Store& s = openedStore();
    auto it = s.desks.find(deskID);
    return it == s.desks.end() ? nullptr : &it->second;
}

bool NSServer::needsUnsureRead(const std::string& deskID) {
    auto booking = getUnsureBooking(deskID);
    return booking && booking->needsRead();
}

void NSServer::clearUnsureBooking(const std::string& deskID) {
    Store& s = openedStore();
    s.before.erase(deskID);
    if (s.desks.erase(deskID) > 0) queueRecord(s);
}

int NSServer::lastUnsureLineNumber() { return openedStore().lastUid; }

NSServer::UnsureSettle NSServer::settleUnsureBooking(NSDeskClass& desk, const std::function<void()>& saveDesk) {
    UnsureSettle result;
    Store& s = openedStore();
    auto it = s.desks.find(desk.m_strDeskID);
    if (it == s.desks.end()) return result;
    s.before.erase(desk.m_strDeskID);
    UnsureBooking& booking = it->second;
    auto& lines = desk.m_DishList;
    const std::size_t linesBefore = booking.lines.size();
    bool changed = false;

    if (booking.needsRead()) {
        changed = true;
        std::vector<UnsureLine*> pending;
        for (auto& line : booking.lines)
            if (!line.waiting) pending.push_back(&line);
        if (!booking.otherDesk.empty()) {
            // A transfer: the bill is where the server shows it. While this desk still holds it,
            // the transfer did not happen; when it left, the doubt lasts until it is found.
            if (desk.m_strConsumeID != booking.consumeID || desk.m_strDeskState == "1") {
                result.kind = UnsureSettle::kMoved;
                result.otherDesk = booking.otherDesk;
                result.otherName = booking.otherName;
                result.otherArea = booking.otherArea;
                result.consumeID = booking.consumeID;
                for (const auto& [lineID, quantity] : booking.serverLines) result.lineIDs.push_back(lineID);
                return result;
            }
            result.kind = UnsureSettle::kChecked;
        } else if (booking.command == kClearCommand) {
            // A clear that took the bill takes the desk's unsent lines with it, as its answer would
            // have; a bill still there was not cleared.
            if (desk.m_strConsumeID != booking.consumeID || desk.m_strDeskState == "1") {
                const std::size_t before = lines.size();
                std::erase_if(lines, [](const auto& l) { return !l || l->isUnsent(); });
                result.lines = static_cast<int>(before - lines.size());
            }
            result.kind = UnsureSettle::kChecked;
        } else if (pending.empty()) {
            result.kind = UnsureSettle::kChecked;
        } else if (allShow(booking, pending, lines)) {
            // The server holds every line of the request: its own lines stand for them.
            result.kind = UnsureSettle::kBooked;
            for (const UnsureLine* carried : pending) {
                auto dropped = std::find_if(lines.begin(), lines.end(),
                                            [&](const auto& l) { return l && stands(*carried, *l); });
                if (dropped == lines.end()) continue;
                lines.erase(dropped);
                ++result.lines;
            }
            std::erase_if(booking.lines, [](const UnsureLine& l) { return !l.waiting; });
        } else {
            result.kind = UnsureSettle::kUnsettled;
            for (UnsureLine* carried : pending) carried->waiting = true;
        }
        endRequest(booking);
    }
    // Lines the waiter removed since are no longer in doubt.
    std::erase_if(booking.lines, [&lines](const UnsureLine& carried) {
        return std::none_of(lines.begin(), lines.end(), [&](const auto& l) { return l && stands(carried, *l); });
    });
    if (result.kind == UnsureSettle::kUnsettled) {
        result.lines = static_cast<int>(booking.lines.size());
        if (result.lines == 0) result.kind = UnsureSettle::kChecked;
    }
    changed = changed || booking.lines.size() != linesBefore;
    if (!changed) return result;
    eraseIfDone(s, it);
    // The desk's file first: once the doubt is gone from disk, what it settled must be there.
    // A file that did not land leaves the doubt for the writer to take along with it.
    if (saveDesk) saveDesk();
    queueRecord(s);
    return result;
}

bool NSServer::followUnsureBill(NSDeskClass& desk, const NSDeskClass& there, const UnsureSettle& moved) {
    Store& s = openedStore();
    const std::string from = desk.m_strDeskID;
    bool holds = !moved.consumeID.empty() && there.m_strConsumeID == moved.consumeID;
    for (const auto& line : there.m_DishList)
        holds = holds || std::find(moved.lineIDs.begin(), moved.lineIDs.end(), line->m_strXfmxID) != moved.lineIDs.end();
    if (holds) {
        // The target keeps its own saved lines; what was left unsent here joins them there.
        auto target = std::make_shared<NSDeskClass>();
        target->m_strDeskID = moved.otherDesk;
        loadSelectDish(target);
        std::vector<std::shared_ptr<NSDishClass>> unsent;
        for (const auto& line : desk.m_DishList)
            if (line && line->isUnsent()) unsent.push_back(line);
        desk.m_DishList.clear();
        for (const auto& line : there.m_DishList)
            if (line && !line->isUnsent()) desk.m_DishList.push_back(line);
        for (const auto& line : target->m_DishList) desk.m_DishList.push_back(line);
        for (const auto& line : unsent) desk.m_DishList.push_back(line);
        desk.m_strDeskID = moved.otherDesk;
        desk.m_strDeskName = moved.otherName;
        desk.m_kongjmc = moved.otherArea;
        desk.m_strConsumeID = there.m_strConsumeID;
        desk.m_iClientNum = there.m_iClientNum;
        desk.m_strDeskState = there.m_strDeskState;
        desk.m_bStaleView = false;
        // The lines waiting for the waiter travel with the bill, beside the target's own.
        auto left = s.desks.find(from);
        if (left != s.desks.end()) {
            auto& arriving = s.desks[desk.m_strDeskID];
            for (auto& line : left->second.lines) arriving.lines.push_back(std::move(line));
            s.desks.erase(from);
        }
        s.before.erase(from);
        // The target's file, the old desk's and the doubt change as one step: a cut in between
        // would follow the bill again and put the moved lines on the target twice.
        if (saveStepNow(s, {deskFile(desk), {isSafeDeskFileName(from) ? from + ".ATD" : std::string(), std::nullopt}}) != Saved::kYes &&
            isBehind(s))
            tellUnsaved(wordFormat("unsure22", kUnsavedMove, {desk.m_strDeskName}));
        return true;
    }
    auto it = s.desks.find(from);
    if (it != s.desks.end()) {
        endRequest(it->second);
        eraseIfDone(s, it);
    }
    s.before.erase(from);
    queueRecord(s);
    return false;
}

std::vector<std::shared_ptr<NSDishClass>> NSServer::unsureLines(const NSDeskClass& desk) {
    std::vector<std::shared_ptr<NSDishClass>> found;
    auto booking = getUnsureBooking(desk.m_strDeskID);
    if (!booking) return found;
    for (const auto& line : desk.m_DishList)
        if (line && isUnsureLine(desk, *line)) found.push_back(line);
    return found;
}

const NSServer::UnsureLine* NSServer::unsureLineOf(const NSDeskClass& desk, const NSDishClass& line) {
    auto booking = getUnsureBooking(desk.m_strDeskID);
    if (!booking) return nullptr;
    auto it = std::find_if(booking->lines.begin(), booking->lines.end(),
                           [&line](const UnsureLine& carried) { return stands(carried, line); });
    return it == booking->lines.end() ? nullptr : &*it;
}

bool NSServer::isUnsureLine(const NSDeskClass& desk, const NSDishClass& line) { return unsureLineOf(desk, line); }

void NSServer::releaseUnsureLines(const NSDeskClass& desk, const std::vector<std::shared_ptr<NSDishClass>>& lines) {
    Store& s = openedStore();
    if (!s.desks.count(desk.m_strDeskID)) return;
    dropCarried(s, desk, lines);
    queueRecord(s);
}

bool NSServer::moveNowDesk(const NSDeskClass& target) {
    auto now = getNowDesk();
    Store& s = openedStore();
    // The transfer was answered: its notes on both desks end with the files' move, not before.
    restoreBefore(s, now->m_strDeskID);
    restoreBefore(s, target.m_strDeskID);
    // The target's saved unsent lines now belong to the desk the bill left, and the lines
    // waiting for the waiter's decision travel with the desk that holds them.
    auto targetLines = std::make_shared<NSDeskClass>();
    targetLines->m_strDeskID = target.m_strDeskID;
    loadSelectDish(targetLines);
    targetLines->m_strDeskID = now->m_strDeskID;
    targetLines->m_strDeskName = now->m_strDeskName;
    targetLines->m_kongjmc = now->m_kongjmc;
    auto from = s.desks.find(now->m_strDeskID);
    auto to = s.desks.find(target.m_strDeskID);
    std::vector<UnsureLine> leaving, arriving;
    if (from != s.desks.end()) std::swap(leaving, from->second.lines);
    if (to != s.desks.end()) std::swap(arriving, to->second.lines);
    if (!leaving.empty()) s.desks[target.m_strDeskID].lines = std::move(leaving);
    if (!arriving.empty()) s.desks[now->m_strDeskID].lines = std::move(arriving);
    std::erase_if(s.desks, [](const auto& entry) { return entry.second.lines.empty() && !entry.second.needsRead(); });
    now->m_strDeskID = target.m_strDeskID;
    now->m_strDeskName = target.m_strDeskName;
    now->m_kongjmc = target.m_kongjmc;
    // Both desks' files swap with the doubts in one step: a cut between them would leave a line
    // on neither desk, or on the free desk for its next guests. Refused by the disk, the swap
    // waits in memory for the next write, and the transfer's note stays on the disk: a start
    // before that follows the bill, as after an unanswered transfer.
    if (saveStepNow(s, {deskFile(*targetLines), deskFile(*now)}) == Saved::kYes) return true;
    if (isBehind(s)) tellUnsaved(wordFormat("unsure22", kUnsavedMove, {now->m_strDeskName}));
    return false;
}
