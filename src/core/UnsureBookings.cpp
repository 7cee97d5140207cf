// Bookings in doubt: every request that books is noted before it is written; a note whose request
// got no whole reply stays, with the lines it carried and the desks it touched, on disk until the
// server's own lines settle it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <atomic>
#include <functional>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "GData/GDataXML.h"
#include "GData/GDataXMLWriter.h"
#include "core/NSServer.h"
#include "model/NSDeskClass.h"
#include "model/NSDishClass.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SlotFile.h"
#include "platform/foundation/Text.h"

namespace {

// A few desks at most are ever in doubt; a larger record is no record of ours. A step that
// changes several saved-order files carries their texts until it is done.
constexpr std::size_t kMaxDoubtBytes = 64u << 20;
constexpr float kSameQuantity = 1e-4f;
constexpr const char* kClearCommand = "cleardesk";

using Desks = std::map<std::string, NSServer::UnsureBooking>;

// A saved-order file a step writes (or removes, without text), named within the data folder.
struct StepFile {
    std::string name;
    std::optional<std::string> text;
};

// What the file holds: the bookings in doubt, the highest line number that went out, and the
// files of a step not yet known to be done.
struct Record {
    Desks desks;
    int lastUid = -1;
    std::vector<StepFile> step;
};

// The thread that writes the doubts and the files of their steps, one job after another. It
// starts with the first job and is joined when the doubts are forgotten or the program ends.
class FileThread {
public:
    ~FileThread() { stop(); }
    void later(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_all();
    }
    // Returns once every job queued so far is done. Never from a job.
    void await() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // asked to stop, with everything written
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

struct Store {
    std::string path;  // the file the map was read from; another data folder reads its own
    std::string folder;
    Desks desks;
    // Each desk as it was before the request now on the wire was noted (none: not in doubt), so
    // that its whole reply puts it back exactly. Memory only: after a restart the note stands.
    std::map<std::string, std::optional<NSServer::UnsureBooking>> before;
    int lastUid = -1;  // the highest line number a noted request carried
    // The file is written in place on a thread of its own, one write after another: the note
    // while its request is made ready, the rest while the terminal goes on. Every use of the
    // saved-order files waits for the writes queued before it.
    std::shared_ptr<platform::fs::SlotFile> file;
    std::atomic<bool> noteFailed{false};
    // Last: at the program's end it is joined before anything its jobs use goes.
    FileThread writer;
    void await() { writer.await(); }
    void later(std::function<void()> work) { writer.later(std::move(work)); }
};

Store& store() {
    static Store s;
    return s;
}

// Runs on the file's thread before each write of a step and after its last.
std::function<void()>& stepWatcher() {
    static std::function<void()> watcher;
    return watcher;
}

void watchStep() {
    if (stepWatcher()) stepWatcher()();
}

std::string doubtPath() { return platform::fmt("%@/DOUBTS.DAT", NSServer::getDataPath()); }
// The plain XML file an earlier version kept the doubts in; read once, then left for the new one.
std::string legacyPath() { return platform::fmt("%@/DOUBTS.XML", NSServer::getDataPath()); }

std::string gText(float value) { return platform::gText(value); }

float floatOf(const std::shared_ptr<GDataXMLElement>& element, const char* name) {
    return static_cast<float>(platform::leadingDouble(attributeText(element, name)));
}

void setAttribute(const std::shared_ptr<GDataXMLElement>& element, const char* name, const std::string& value) {
    element->addAttribute(GDataXMLNode::attributeWithNameStringValue(name, value));
}

std::vector<std::shared_ptr<GDataXMLElement>> childrenOf(const std::shared_ptr<GDataXMLElement>& element,
                                                         const char* name) {
    return element->elementsForName(name).value_or(std::vector<std::shared_ptr<GDataXMLElement>>());
}

std::optional<Record> parse(const std::string& bytes) {
    auto document = GDataXMLDocument::initWithDataOptionsError(bytes, 0, nullptr);
    auto root = document ? document->rootElement() : nullptr;
    if (!root) return std::nullopt;
    Record r;
    r.lastUid = std::max(-1, platform::leadingInt(attributeText(root, "lastuid")));
    for (const auto& element : childrenOf(root, "desk")) {
        const std::string id = attributeText(element, "id");
        if (id.empty()) continue;
        NSServer::UnsureBooking booking;
        booking.command = attributeText(element, "cmd");
        booking.consumeID = attributeText(element, "bill");
        booking.waiterID = attributeText(element, "waiter");
        booking.otherDesk = attributeText(element, "other");
        booking.otherName = attributeText(element, "othername");
        booking.otherArea = attributeText(element, "otherarea");
        for (const auto& server : childrenOf(element, "server"))
            booking.serverLines[attributeText(server, "id")] = floatOf(server, "qty");
        for (const auto& l : childrenOf(element, "line")) {
            NSServer::UnsureLine line;
            line.uid = attributeText(l, "uid");
            line.caipID = attributeText(l, "gds");
            line.quantity = floatOf(l, "qty");
            line.kouw = attributeText(l, "kw");
            line.xfmxID = attributeText(l, "id");
            line.waiting = attributeText(l, "waiting") == "1";
            // A line's bill is written only when it is not the booking's.
            line.consumeID = l->attributeForName("bill") ? attributeText(l, "bill") : booking.consumeID;
            const std::string pos = attributeText(l, "pos");
            line.filePos = pos.empty() ? -1 : std::max(-1, platform::leadingInt(pos));
            booking.lines.push_back(std::move(line));
        }
        r.desks[id] = std::move(booking);
    }
    for (const auto& element : childrenOf(root, "file")) {
        StepFile file{attributeText(element, "name"), std::nullopt};
        // Only a plain name: a step never reaches out of the data folder.
        if (!platform::fs::isPlainFileName(file.name)) continue;
        if (attributeText(element, "gone") != "1") file.text = element->stringValue().value_or("");
        r.step.push_back(std::move(file));
    }
    return r;
}

void keepAside(const std::string& path) {
    // Kept aside, not overwritten: it may be the only word that some lines were booked.
    const std::string aside = path + ".damaged";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        platform::log(platform::fmt("bookings in doubt: %@ does not read, kept as %@", path, aside));
}

// Puts each file of a step as the step has it; done again after a cut, it changes nothing more.
void applyStep(const std::string& folder, const std::vector<StepFile>& step) {
    for (const auto& file : step) {
        const std::string path = platform::fs::join(folder, file.name);
        if (file.text) platform::fs::writeAtomically(path, *file.text, platform::fs::Durability::Durable);
        else if (platform::fs::exists(path) && !platform::fs::isFolder(path)) platform::fs::removeDurably(path);
    }
}

// The file's elements as attribute lists, written straight or, for text XML cannot hold as it
// is, through the tree, which repairs it.
gdata::XMLAttributes rootAttributes(const Record& r) {
    // The line numbers stay known with nothing in doubt: the file then holds only them.
    if (r.lastUid < 0) return {};
    return {{"lastuid", platform::fmt("%i", r.lastUid)}};
}

gdata::XMLAttributes deskAttributes(const std::string& id, const NSServer::UnsureBooking& booking) {
    return {{"id", id},
            {"cmd", booking.command},
            {"bill", booking.consumeID},
            {"waiter", booking.waiterID},
            {"other", booking.otherDesk},
            {"othername", booking.otherName},
            {"otherarea", booking.otherArea}};
}

gdata::XMLAttributes serverAttributes(const std::string& lineID, float quantity) {
    return {{"id", lineID}, {"qty", gText(quantity)}};
}

// A note is written before every request that books, hundreds of lines at a time: what a line
// shares with its booking, or leaves empty, is not written.
gdata::XMLAttributes lineAttributes(const NSServer::UnsureLine& line, const std::string& bill) {
    gdata::XMLAttributes a{{"uid", line.uid}, {"gds", line.caipID}, {"qty", gText(line.quantity)}};
    if (!line.kouw.empty()) a.emplace_back("kw", line.kouw);
    if (!line.xfmxID.empty()) a.emplace_back("id", line.xfmxID);
    if (line.waiting) a.emplace_back("waiting", "1");
    if (line.consumeID != bill) a.emplace_back("bill", line.consumeID);
    if (line.filePos >= 0) a.emplace_back("pos", std::to_string(line.filePos));
    return a;
}

// The same element written straight, as the tree would write it.
bool appendLine(std::string& out, const NSServer::UnsureLine& line, const std::string& bill) {
    out += "<line";
    bool ok = gdata::appendAttribute(out, "uid", line.uid) && gdata::appendAttribute(out, "gds", line.caipID) &&
              gdata::appendAttribute(out, "qty", gText(line.quantity));
    if (ok && !line.kouw.empty()) ok = gdata::appendAttribute(out, "kw", line.kouw);
    if (ok && !line.xfmxID.empty()) ok = gdata::appendAttribute(out, "id", line.xfmxID);
    if (ok && line.waiting) ok = gdata::appendAttribute(out, "waiting", "1");
    if (ok && line.consumeID != bill) ok = gdata::appendAttribute(out, "bill", line.consumeID);
    if (ok && line.filePos >= 0) ok = gdata::appendAttribute(out, "pos", std::to_string(line.filePos));
    out += "/>";
    return ok;
}

gdata::XMLAttributes fileAttributes(const StepFile& file) {
    if (file.text) return {{"name", file.name}};
    return {{"name", file.name}, {"gone", "1"}};
}

std::optional<std::string> directText(const Record& r) {
    return gdata::documentText([&](std::string& out) {
        return gdata::appendElement(out, "doubts", "", rootAttributes(r), [&](std::string& desks) {
            for (const auto& entry : r.desks) {
                const NSServer::UnsureBooking& booking = entry.second;
                const bool written = gdata::appendElement(desks, "desk", "", deskAttributes(entry.first, booking), [&](std::string& d) {
                    for (const auto& [lineID, quantity] : booking.serverLines)
                        if (!gdata::appendElement(d, "server", "", serverAttributes(lineID, quantity))) return false;
                    for (const auto& line : booking.lines)
                        if (!appendLine(d, line, booking.consumeID)) return false;
                    return true;
                }, !booking.serverLines.empty() || !booking.lines.empty());
                if (!written) return false;
            }
            for (const auto& file : r.step)
                if (!gdata::appendElement(desks, "file", file.text.value_or(""), fileAttributes(file))) return false;
            return true;
        }, !r.desks.empty() || !r.step.empty());
    });
}

std::shared_ptr<GDataXMLElement> treeElement(const char* name, const gdata::XMLAttributes& attributes,
                                             const std::string& text = {}) {
    auto element = text.empty() ? GDataXMLNode::elementWithName(name) : GDataXMLNode::elementWithNameStringValue(name, text);
    for (const auto& [attr, value] : attributes) setAttribute(element, attr.c_str(), value);
    return element;
}

std::optional<std::string> treeText(const Record& r) {
    auto root = treeElement("doubts", rootAttributes(r));
    for (const auto& [id, booking] : r.desks) {
        auto desk = treeElement("desk", deskAttributes(id, booking));
        for (const auto& [lineID, quantity] : booking.serverLines)
            desk->addChild(treeElement("server", serverAttributes(lineID, quantity)));
        for (const auto& line : booking.lines) desk->addChild(treeElement("line", lineAttributes(line, booking.consumeID)));
        root->addChild(desk);
    }
    for (const auto& file : r.step) root->addChild(treeElement("file", fileAttributes(file), file.text.value_or("")));
    auto document = GDataXMLDocument::initWithRootElement(root);
    if (!document) return std::nullopt;
    document->setCharacterEncoding("UTF-8");
    return document->XMLData();
}

std::optional<std::string> textOf(const Record& r) {
    if (auto bytes = directText(r)) return bytes;
    return treeText(r);
}

// Writes a record on the file's thread; answers whether it is on the disk (or, quick, written).
bool put(platform::fs::SlotFile& file, const Record& r, bool durable) {
    auto bytes = textOf(r);
    return bytes && file.write(*bytes, durable);
}

void read(Store& s) {
    s.desks.clear();
    s.before.clear();
    s.lastUid = -1;
    s.file = std::make_shared<platform::fs::SlotFile>(s.path, kMaxDoubtBytes);
    std::optional<Record> r;
    // Not a file of ours: left as it is, and no note can be written while it stands.
    if (platform::fs::isFolder(s.path)) return;
    if (platform::fs::exists(s.path)) {
        if (auto bytes = s.file->read()) r = parse(*bytes);
        if (!r) {
            keepAside(s.path);
            s.file = std::make_shared<platform::fs::SlotFile>(s.path, kMaxDoubtBytes);
        }
    } else if (const std::string legacy = legacyPath(); platform::fs::exists(legacy) && !platform::fs::isFolder(legacy)) {
        auto bytes = platform::fs::readAll(legacy, kMaxDoubtBytes);
        r = bytes ? parse(*bytes) : std::nullopt;
        if (!r) keepAside(legacy);
        else if (put(*s.file, *r, true)) platform::fs::removeDurably(legacy);
    }
    if (!r) return;
    s.desks = std::move(r->desks);
    s.lastUid = r->lastUid;
    if (r->step.empty()) return;
    // A step cut short: its files are put as it meant them, and only then it is over.
    applyStep(s.folder, r->step);
    r->step.clear();
    r->desks = s.desks;
    put(*s.file, *r, false);
}

Store& loaded() {
    Store& s = store();
    const std::string path = doubtPath();
    if (s.path != path) {
        s.await();
        s.path = path;
        s.folder = NSServer::getDataPath();
        read(s);
    }
    return s;
}

Record recordOf(const Store& s) { return Record{s.desks, s.lastUid, {}}; }

// The doubts as they stand now reach the file after what was queued before them. A note is
// durable before its request goes out (NSServer::awaitUnsureNote); everything else may be
// written quickly: a change lost with the power leaves an older note, which the next read of
// the desk weighs again and finds settled.
void write(Store& s, bool durable = false) {
    s.later([&s, file = s.file, record = recordOf(s), durable] {
        if (!put(*file, record, durable) && durable) s.noteFailed = true;
    });
}

// Several saved-order files changed as one step, with the doubts as they stand now: the step is
// on the disk, with the texts of its files, before any of them changes, so that the next start
// finishes a step that a kill, a crash or a power cut cut short.
void writeStep(Store& s, std::vector<StepFile> files) {
    Record done = recordOf(s);
    Record doing = done;
    doing.step = std::move(files);
    s.later([file = s.file, folder = s.folder, doing = std::move(doing), done = std::move(done)] {
        watchStep();
        put(*file, doing, true);
        for (const auto& changed : doing.step) {
            watchStep();
            applyStep(folder, {changed});
        }
        watchStep();
        put(*file, done, false);
        watchStep();
    });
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
    s.file.reset();
    s.noteFailed = false;
}

bool NSServer::awaitUnsureNote() {
    Store& s = store();
    s.await();
    return !s.noteFailed.exchange(false);
}

void NSServer::finishSavedOrderWrites() {
    loaded();
    store().await();
}

void NSServer::noteUnsureBooking(const std::string& deskID, UnsureBooking booking) {
    if (deskID.empty()) return;
    Store& s = loaded();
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
    write(s, true);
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

std::vector<StepFile> stepFiles(std::vector<NSServer::SavedFile> files) {
    std::vector<StepFile> step;
    for (auto& file : files)
        if (!file.name.empty()) step.push_back({std::move(file.name), std::move(file.text)});
    return step;
}

}  // namespace

void NSServer::setSavedStepWatcher(std::function<void()> watcher) {
    store().await();
    stepWatcher() = std::move(watcher);
}

void NSServer::withdrawUnsureBooking(const std::string& deskID) {
    Store& s = loaded();
    if (restoreBefore(s, deskID)) write(s);
}

std::optional<std::string> NSServer::saveDeskThenEndNote(const NSDeskClass& desk) {
    Store& s = loaded();
    auto text = deskFileText(desk);
    if (!text) {
        withdrawUnsureBooking(desk.m_strDeskID);
        return text;
    }
    // The desk's file reaches the disk before the note ends: a cut in between leaves the note,
    // and the next read of the desk finds its lines booked. Both go on the file's thread.
    restoreBefore(s, desk.m_strDeskID);
    s.later([file = s.file, record = recordOf(s), path = platform::fs::join(s.folder, desk.m_strDeskID + ".ATD"), bytes = *text] {
        if (platform::fs::writeAtomically(path, bytes, platform::fs::Durability::Durable)) put(*file, record, false);
    });
    return text;
}

void NSServer::saveAsOneStep(std::vector<SavedFile> files) {
    Store& s = loaded();
    writeStep(s, stepFiles(std::move(files)));
}

void NSServer::releaseUnsureLinesAndSave(const NSDeskClass& desk, const std::vector<std::shared_ptr<NSDishClass>>& lines) {
    Store& s = loaded();
    auto it = s.desks.find(desk.m_strDeskID);
    if (it != s.desks.end()) {
        std::erase_if(it->second.lines, [&lines](const UnsureLine& carried) {
            return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l && stands(carried, *l); });
        });
        eraseIfDone(s, it);
    }
    // The desk's file drops them and the note lets them go in one step: a cut in between would
    // bring them back as plain unsent lines.
    writeStep(s, stepFiles({deskFile(desk)}));
}

void NSServer::endClearedDesk(const std::string& deskID) {
    Store& s = loaded();
    restoreBefore(s, deskID);
    // The bill is gone: its unsent lines go with it, and the note of the clear with them.
    writeStep(s, stepFiles({{isSafeDeskFileName(deskID) ? deskID + ".ATD" : std::string(), std::nullopt}}));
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
    Store& s = loaded();
    auto it = s.desks.find(deskID);
    return it == s.desks.end() ? nullptr : &it->second;
}

bool NSServer::needsUnsureRead(const std::string& deskID) {
    auto booking = getUnsureBooking(deskID);
    return booking && booking->needsRead();
}

void NSServer::clearUnsureBooking(const std::string& deskID) {
    Store& s = loaded();
    s.before.erase(deskID);
    if (s.desks.erase(deskID) > 0) write(s);
}

int NSServer::lastUnsureLineNumber() { return loaded().lastUid; }

NSServer::UnsureSettle NSServer::settleUnsureBooking(NSDeskClass& desk, const std::function<void()>& saveDesk) {
    UnsureSettle result;
    Store& s = loaded();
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
    if (saveDesk) saveDesk();
    write(s);
    return result;
}

bool NSServer::followUnsureBill(NSDeskClass& desk, const NSDeskClass& there, const UnsureSettle& moved) {
    Store& s = loaded();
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
        writeStep(s, stepFiles({deskFile(desk), {isSafeDeskFileName(from) ? from + ".ATD" : std::string(), std::nullopt}}));
        return true;
    }
    auto it = s.desks.find(from);
    if (it != s.desks.end()) {
        endRequest(it->second);
        eraseIfDone(s, it);
    }
    s.before.erase(from);
    write(s);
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
    Store& s = loaded();
    auto it = s.desks.find(desk.m_strDeskID);
    if (it == s.desks.end()) return;
    std::erase_if(it->second.lines, [&lines](const UnsureLine& carried) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l && stands(carried, *l); });
    });
    eraseIfDone(s, it);
    write(s);
}

void NSServer::moveNowDesk(const NSDeskClass& target) {
    auto now = getNowDesk();
    Store& s = loaded();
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
    // on neither desk, or on the free desk for its next guests.
    writeStep(s, stepFiles({deskFile(*targetLines), deskFile(*now)}));
}
