#include "core/SavedStepJournal.h"

#include <algorithm>
#include <cstdio>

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

// Removes a saved file for a save or a step; a folder of that name is no saved file and stays.
bool removeSaved(const std::string& path) {
    return !platform::fs::exists(path) || platform::fs::isFolder(path) || platform::fs::removeDurably(path);
}

}  // namespace

void tellUnsavedEdit() {
    NSServer::tellUnsaved(wordFormat("unsure20", "本机存储无法写入(空间已满或出错),刚才的修改还没有全部保存,存储恢复前不能送单,请检查后再试"));
}

void keepAside(const std::string& path) {
    // Kept aside, not overwritten: it may be the only word that some lines were booked.
    const std::string aside = path + ".damaged";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        platform::log(platform::fmt("bookings in doubt: %@ does not read, kept as %@", path, aside));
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

void Journal::close() {
    file_.reset();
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
    if (platform::fs::isFolder(recordPath)) return opened;
    if (platform::fs::exists(recordPath)) {
        auto bytes = file_->read();
        opened.mayHaveLost = file_->mayHaveLost();
        if (bytes) opened.record = doubts::parse(*bytes);
        if (!opened.record) {
            opened.mayHaveLost = true;
            keepAside(recordPath);
            file_ = std::make_shared<platform::fs::SlotFile>(recordPath, maxBytes);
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
        if (entry.removed) {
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

std::optional<std::optional<std::string>> Journal::aheadText(const std::string& name) const {
    if (auto it = pending_.find(name); it != pending_.end()) return it->second;
    for (const auto& entry : unfinished_) {
        if (entry.name != name) continue;
        if (entry.removed) return std::optional<std::string>();
        if (auto bytes = platform::fs::readAll(staged(entry.name, generation_), NSServer::kMaxSavedOrderBytes))
            return std::optional<std::string>(std::move(bytes));
        if (entry.text) return std::optional<std::string>(entry.text);
    }
    return std::nullopt;
}

void Journal::setPending(Pending pending, bool asOneStep) {
    pending_ = std::move(pending);
    pendingIsStep_ = asOneStep && !pending_.empty();
}

Landed Journal::save(const doubts::Record& doubts, std::vector<SavedFile> files, RecordWrite record, bool asOneStep) {
    if (!file_) return Landed::kNothing;
    const bool hadPending = !pending_.empty();
    for (auto& file : files)
        if (!file.name.empty()) pending_[file.name] = std::move(file.text);
    pendingIsStep_ = pendingIsStep_ || (asOneStep && !pending_.empty());
    // What a step on the disk has not yet put in place goes first: renames and removals, which
    // take no room.
    if (!finishUnfinished()) return Landed::kStarted;
    if (pending_.empty()) {
        // The end of a step is durable: a power cut must not bring it back over later saves.
        if (record == RecordWrite::kUnchanged && !recordNamesStep_) return Landed::kAll;
        if (!writeRecord(doubts, record == RecordWrite::kDurable || recordNamesStep_))
            return recordNamesStep_ ? Landed::kStarted : Landed::kNothing;
        recordNamesStep_ = false;
        return Landed::kAll;
    }
    if (pending_.size() > 1 || pendingIsStep_ || recordNamesStep_ || (hadPending && record != RecordWrite::kUnchanged))
        return step(doubts);
    // One file alone, then the record that may lean on it: a cut in between leaves the record
    // as it was, which still holds the doubt the file's change ends.
    const auto& [name, text] = *pending_.begin();
    const bool put = text ? platform::fs::writeAtomically(path(name), *text) : removeSaved(path(name));
    if (!put) return Landed::kNothing;
    pending_.clear();
    pendingIsStep_ = false;
    if (record == RecordWrite::kUnchanged) return Landed::kAll;
    // The file landed; a record that did not is an older one on the disk, which a read of the
    // desk weighs again.
    return writeRecord(doubts, record == RecordWrite::kDurable) ? Landed::kAll : Landed::kNothing;
}

Landed Journal::step(const doubts::Record& doubts) {
    // Never the staged files that a record on the disk may name.
    const int generation = 1 - generation_;
    const Landed refused = recordNamesStep_ ? Landed::kStarted : Landed::kNothing;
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
    if (!finishUnfinished()) return Landed::kStarted;
    watch();
    if (!writeRecord(doubts, true)) return Landed::kStarted;
    recordNamesStep_ = false;
    watch();
    return Landed::kAll;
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
