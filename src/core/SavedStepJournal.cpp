#include "core/SavedStepJournal.h"

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "core/NSLangueManager.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SlotFile.h"
#include "platform/foundation/Text.h"

namespace savedstate {

namespace {

constexpr const char* kStagedSuffix = ".step";

// Whether the file is a staged text of either generation ("NAME.step0", "NAME.step1").
bool isStaged(const std::string& fileName) {
    return fileName.ends_with(std::string(kStagedSuffix) + "0") || fileName.ends_with(std::string(kStagedSuffix) + "1");
}

// Removes a saved file for a save or a step.
bool removeSaved(const std::string& path) { return !platform::fs::exists(path) || platform::fs::removeDurably(path); }

// The first of "PATH.damaged", "PATH.damaged-2", ... that is free, or that already is `path`
// itself (a hard link made by an earlier start); none when a hundred are taken.
std::optional<std::string> asideName(const std::string& path, bool sameFileCounts) {
    struct stat file {};
    const bool known = sameFileCounts && ::stat(path.c_str(), &file) == 0;
    for (int n = 1; n <= 100; ++n) {
        std::string aside = n == 1 ? path + ".damaged" : platform::fmt("%@.damaged-%i", path, n);
        struct stat other {};
        if (::lstat(aside.c_str(), &other) != 0) return aside;
        if (known && other.st_dev == file.st_dev && other.st_ino == file.st_ino) return aside;
    }
    return std::nullopt;
}

// What the waiter loses while a name of the data folder cannot hold its file.
std::string blockedText(const std::string& name) {
    if (!name.ends_with(".ATD"))
        return wordFormat("unsure29", "本机数据文件夹里的%@不是文件(也许是个文件夹),送单记录无法保存,在此之前不能送单,请删除或改名后再试", {name});
    const std::string whose = name == "OUTDESK.ATD" ? wordFormat("unsure27", "离线点菜")
                                                    : wordFormat("unsure28", "桌台%@的点菜", {name.substr(0, name.size() - 4)});
    return wordFormat("unsure26", "本机数据文件夹里的%@不是文件(也许是个文件夹),%@无法保存在本机,请删除或改名后再试;其他桌台照常", {name, whose});
}

}  // namespace

void tellUnsavedEdit() {
    NSServer::tellUnsaved(wordFormat("unsure20", "本机存储无法写入(空间已满或出错),刚才的修改还没有全部保存,存储恢复前不能送单,请检查后再试"));
}


bool keepAside(const std::string& path) {
    // Kept, not overwritten: it may be the only word that some lines were booked.
    const auto aside = asideName(path, true);
    if (!aside) return false;
    if (platform::fs::exists(*aside)) return true;
    if (::link(path.c_str(), aside->c_str()) != 0 || !platform::fs::syncFolderOf(*aside)) {
        platform::log(platform::fmt("bookings in doubt: %@ does not read and could not be kept as %@", path, *aside));
        return false;
    }
    platform::log(platform::fmt("bookings in doubt: %@ does not read, kept as %@", path, *aside));
    return true;
}

void moveAside(const std::string& path) {
    if (!platform::fs::exists(path)) return;
    const auto aside = asideName(path, false);
    if (aside && std::rename(path.c_str(), aside->c_str()) == 0)
        platform::log(platform::fmt("saved state: %@ does not read, kept as %@", path, *aside));
}

Journal::Journal() = default;
Journal::~Journal() = default;

void Journal::watch() const {
    if (watcher_) watcher_();
}

std::string Journal::path(const std::string& name) const { return platform::fs::join(folder_, name); }

std::string Journal::staged(const std::string& name, int generation) const {
    return path(platform::fmt("%@%@%i", name, kStagedSuffix, generation));
}

bool Journal::isBlocked(const std::string& name) const { return platform::fs::isOtherThanFile(path(name)); }

void Journal::close() {
    file_.reset();
    toldBlocked_.clear();
    folder_.clear();
    pending_.clear();
    pendingIsStep_ = false;
    unfinished_.clear();
    recordNamesStep_ = false;
    generation_ = 0;
}

Journal::Opened Journal::open(const std::string& folder, const std::string& recordPath, std::uint64_t maxBytes) {
    close();
    folder_ = folder;
    file_ = std::make_shared<platform::fs::SlotFile>(recordPath, maxBytes);
    Opened opened;
    // Not a file of ours: left as it is, and no record can be written while it stands.
    if (platform::fs::isOtherThanFile(recordPath)) return opened;
    if (platform::fs::exists(recordPath)) {
        auto bytes = file_->read();
        opened.mayHaveLost = file_->mayHaveLost();
        if (bytes) opened.record = doubts::parse(*bytes);
        if (!opened.record) {
            // Kept as it is until a record holding the doubt it leaves replaces it.
            opened.mayHaveLost = true;
            keepAside(recordPath);
            file_->writeAnewNext();
        }
    }
    if (opened.record && !opened.record->step.empty()) {
        // A step cut short: its files are put as it meant them, and only then it is over.
        unfinished_ = std::move(opened.record->step);
        generation_ = opened.record->stepGeneration;
        recordNamesStep_ = true;
        opened.record->step.clear();
        if (finishUnfinished() && writeRecord(*opened.record, true)) recordNamesStep_ = false;
    }
    removeStrayStaged();
    return opened;
}

void Journal::removeStrayStaged() {
    for (const auto& name : platform::fs::regularFileNames(folder_)) {
        if (!isStaged(name)) continue;
        const bool named = std::any_of(unfinished_.begin(), unfinished_.end(), [&](const doubts::StepEntry& e) {
            return !e.removed && staged(e.name, generation_) == path(name);
        });
        if (!named) platform::fs::remove(path(name));
    }
}

void Journal::tellBlocked(const std::string& suffix) {
    std::vector<std::string> names;
    for (auto& name : platform::fs::otherEntryNames(folder_))
        if (name.ends_with(suffix)) names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    if (file_) names.push_back(platform::fs::lastComponent(file_->path()));
    for (const auto& name : names) tellIfBlocked(name);
}

void Journal::tellIfBlocked(const std::string& name) {
    if (!isBlocked(name)) return;
    toldBlocked_.insert(name);
    NSServer::tellUnsaved(blockedText(name));
}

void Journal::tellBlockedOnce(const std::string& name) {
    if (toldBlocked_.insert(name).second) NSServer::tellUnsaved(blockedText(name));
}

bool Journal::dropBlocked() {
    const auto before = pending_.size();
    std::erase_if(pending_, [&](const auto& entry) {
        if (!isBlocked(entry.first)) return false;
        tellBlockedOnce(entry.first);
        return true;
    });
    if (pending_.empty()) pendingIsStep_ = false;
    return pending_.size() != before;
}

bool Journal::refusesAny(const std::vector<SavedFile>& files) {
    bool any = false;
    for (const auto& file : files)
        if (!file.name.empty() && isBlocked(file.name)) {
            tellBlockedOnce(file.name);
            any = true;
        }
    return any;
}

bool Journal::writeRecord(doubts::Record record, bool durable) {
    auto bytes = doubts::textOf(record);
    return bytes && file_->write(*bytes, durable);
}

bool Journal::finishUnfinished() {
    while (!unfinished_.empty()) {
        const doubts::StepEntry& entry = unfinished_.front();
        watch();
        const std::string target = path(entry.name);
        const std::string from = staged(entry.name, generation_);
        bool done = true;
        if (isBlocked(entry.name)) {
            tellBlockedOnce(entry.name);  // it cannot take the step's text; the rest of the step goes on
        } else if (entry.removed) {
            done = removeSaved(target);
        } else if (platform::fs::exists(from)) {
            done = platform::fs::moveDurably(from, target);
        } else if (entry.text) {
            done = platform::fs::writeAtomically(target, *entry.text);  // a step of an earlier version
        }
        // Neither staged nor carried: it was put in place before the cut.
        if (!done) return false;
        unfinished_.erase(unfinished_.begin());
    }
    return true;
}

bool Journal::isAhead(const std::string& name) const {
    return pending_.count(name) ||
           std::any_of(unfinished_.begin(), unfinished_.end(), [&](const doubts::StepEntry& e) { return e.name == name; });
}

std::optional<std::string> Journal::read(const std::string& name, std::size_t maxBytes) const {
    if (auto it = pending_.find(name); it != pending_.end()) return it->second;
    for (const auto& entry : unfinished_) {
        if (entry.name != name) continue;
        if (entry.removed) return std::nullopt;
        if (auto bytes = platform::fs::readAll(staged(entry.name, generation_), maxBytes)) return bytes;
        if (entry.text) return entry.text;
    }
    return platform::fs::readAll(path(name), maxBytes);
}

void Journal::keepAsideIfDamaged(const std::string& name) {
    // What memory holds for it is what is saved: the disk's bytes are on their way out.
    if (isAhead(name)) return;
    if (!isBlocked(name)) moveAside(path(name));
}

void Journal::setPending(Pending pending, bool asOneStep) {
    pending_ = std::move(pending);
    pendingIsStep_ = asOneStep && !pending_.empty();
}

Saved Journal::removeAll(const std::string& suffix) {
    std::set<std::string> names;
    for (auto& name : platform::fs::regularFileNames(folder_))
        if (name.ends_with(suffix)) names.insert(std::move(name));
    for (const auto& [name, text] : pending_)
        if (name.ends_with(suffix)) names.insert(name);
    for (const auto& entry : unfinished_)
        if (entry.name.ends_with(suffix)) names.insert(entry.name);
    // Removals take no room and need no record: the staged texts go first, so that no start
    // puts a deleted order back, then the files. What the disk refuses waits as a removal.
    bool all = true;
    for (const auto& name : names)
        for (int generation : {0, 1})
            if (platform::fs::exists(staged(name, generation)) && !platform::fs::removeDurably(staged(name, generation))) all = false;
    if (!all) return Saved::kNo;
    std::erase_if(unfinished_, [&](const doubts::StepEntry& e) { return names.count(e.name) > 0; });
    for (const auto& name : names) {
        pending_.erase(name);
        if (!isBlocked(name) && !removeSaved(path(name))) {
            pending_[name] = std::nullopt;
            all = false;
        }
    }
    if (pending_.empty()) pendingIsStep_ = false;
    return all ? Saved::kYes : Saved::kNo;
}

Saved Journal::save(const doubts::Record& doubts, std::vector<SavedFile> files, RecordWrite record, bool asOneStep) {
    if (!file_) return Saved::kNo;
    const bool hadPending = !pending_.empty();
    for (auto& file : files)
        if (!file.name.empty()) pending_[file.name] = std::move(file.text);
    const bool blocked = dropBlocked();
    pendingIsStep_ = pendingIsStep_ || (asOneStep && !pending_.empty());
    const Saved saved = putPending(doubts, record, hadPending);
    return blocked && saved == Saved::kYes ? Saved::kNo : saved;
}

Saved Journal::putPending(const doubts::Record& doubts, RecordWrite record, bool hadPending) {
    // What a step on the disk has not yet put in place goes first: renames and removals, which
    // take no room.
    if (!finishUnfinished()) return Saved::kStepOnDisk;
    if (pending_.empty()) {
        // The end of a step is durable: a power cut must not bring it back over later saves.
        if (record == RecordWrite::kUnchanged && !recordNamesStep_) return Saved::kYes;
        if (!writeRecord(doubts, record == RecordWrite::kDurable || recordNamesStep_))
            return recordNamesStep_ ? Saved::kStepOnDisk : Saved::kNo;
        recordNamesStep_ = false;
        return Saved::kYes;
    }
    if (pending_.size() > 1 || pendingIsStep_ || recordNamesStep_ || (hadPending && record != RecordWrite::kUnchanged))
        return step(doubts);
    // One file alone, then the record that may lean on it: a cut in between leaves the record
    // as it was, which still holds the doubt the file's change ends.
    const auto& [name, text] = *pending_.begin();
    const bool put = text ? platform::fs::writeAtomically(path(name), *text) : removeSaved(path(name));
    if (!put) return Saved::kNo;
    pending_.clear();
    pendingIsStep_ = false;
    if (record == RecordWrite::kUnchanged) return Saved::kYes;
    // The file landed; a record that did not is an older one on the disk, which a read of the
    // desk weighs again.
    return writeRecord(doubts, record == RecordWrite::kDurable) ? Saved::kYes : Saved::kNo;
}

Saved Journal::step(const doubts::Record& doubts) {
    // Never the staged files that a record on the disk may name.
    const int generation = 1 - generation_;
    const Saved refused = recordNamesStep_ ? Saved::kStepOnDisk : Saved::kNo;
    std::vector<doubts::StepEntry> entries;
    for (const auto& [name, text] : pending_) entries.push_back({name, !text, std::nullopt});
    auto unstage = [&] {
        for (const auto& entry : entries) platform::fs::remove(staged(entry.name, generation));
    };
    for (const auto& entry : entries) {
        if (entry.removed) continue;
        watch();
        if (!platform::fs::writeWholeDurably(staged(entry.name, generation), *pending_.at(entry.name))) {
            unstage();
            return refused;
        }
    }
    watch();
    doubts::Record doing = doubts;
    doing.step = entries;
    doing.stepGeneration = generation;
    // No file moves before the record names the step: a cut between two of them would leave
    // half a step that no start finishes.
    if (!writeRecord(doing, true)) {
        unstage();
        return refused;
    }
    // The step is on the disk: from here the next start finishes it.
    generation_ = generation;
    recordNamesStep_ = true;
    unfinished_ = std::move(entries);
    pending_.clear();
    pendingIsStep_ = false;
    if (!finishUnfinished()) return Saved::kStepOnDisk;
    watch();
    if (!writeRecord(doubts, true)) return Saved::kStepOnDisk;
    recordNamesStep_ = false;
    watch();
    return Saved::kYes;
}

// ---- the writer's thread ----------------------------------------------------------------------------

void Writer::later(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_all();
}

void Writer::await() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void Writer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

void Writer::run() {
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

}  // namespace savedstate
