#pragma once
// The saved state's writes: the saved-order files of the data folder and the doubts' record
// (DOUBTS.DAT) reach the disk through this journal, and every write answers whether it landed.
//
// Several files changed as one step: each new text is written beside its file ("NAME.step0" or
// "NAME.step1"), then the record names the step, then each file takes its new text (a rename)
// or goes, then the record drops the step, durably. The next start finishes a step it finds.
//
// A save that does not land stays pending: the saved state is the disk with the pending texts
// over it (reads see it so), and the next write takes them along. While anything is pending the
// record goes only with it, so the doubts never reach the disk without the files they speak of.
// Not thread-safe: its owner runs it on one thread at a time (the writer below, or the main
// thread while the writer is idle).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/DoubtsRecord.h"
#include "core/NSServer.h"

namespace platform::fs { class SlotFile; }

namespace savedstate {

using SavedFile = NSServer::SavedFile;
// What memory holds of a file that the disk does not: its text, or none when it is removed.
using Pending = std::map<std::string, std::optional<std::string>>;

enum class Landed {
    kAll,      // on the disk as asked
    kNothing,  // nothing changed on the disk: it holds what it held, and the save is pending
    kStarted,  // a step stands on the disk, some of it not done: the next write or start ends it
};

// How the record goes with a save.
enum class RecordWrite { kUnchanged, kQuick, kDurable };

class Journal {
public:
    Journal();
    ~Journal();

    // Opens the record of the data folder: reads it, finishes a step it names, removes the step
    // files no record names, and keeps aside a file that holds no whole record. The record read,
    // without its step; `mayHaveLost` when a newer one may be gone (see SlotFile).
    struct Opened {
        std::optional<doubts::Record> record;
        bool mayHaveLost = false;
    };
    Opened open(const std::string& folder, const std::string& recordPath, std::uint64_t maxBytes);
    void close();
    bool isOpen() const { return static_cast<bool>(file_); }

    // Puts the files on the disk with what is pending, and the record as asked with them: one
    // file alone before the record (its text first, then the record that may lean on it);
    // several, or any when `asOneStep`, as a step.
    Landed save(const doubts::Record& doubts, std::vector<SavedFile> files, RecordWrite record,
                bool asOneStep = false);
    // Whether the disk is behind what was saved.
    bool behind() const { return !pending_.empty() || !unfinished_.empty() || recordNamesStep_; }
    // The saved text of a file where memory is ahead of the disk: none when it is not.
    std::optional<std::optional<std::string>> aheadText(const std::string& name) const;
    const Pending& pending() const { return pending_; }
    // Puts back what was pending before a save that landed nothing and whose change the caller
    // undid.
    void setPending(Pending pending, bool asOneStep);
    // For tests that put the disk back as a kill left it: runs before each write of a step and
    // after its last.
    void setWatcher(std::function<void()> watcher) { watcher_ = std::move(watcher); }

private:
    void watch() const;
    std::string path(const std::string& name) const;
    std::string staged(const std::string& name, int generation) const;
    bool writeRecord(doubts::Record record, bool durable);
    // The files of the step on the disk not yet in place, in place; false at the first that fails.
    bool finishUnfinished();
    Landed step(const doubts::Record& doubts);
    void removeStrayStaged();

    std::string folder_;
    std::shared_ptr<platform::fs::SlotFile> file_;
    Pending pending_;
    bool pendingIsStep_ = false;           // the pending files go together, as a step
    std::vector<doubts::StepEntry> unfinished_;  // of the step the record on the disk names
    bool recordNamesStep_ = false;         // the record on the disk still names a step
    int generation_ = 0;                   // of the staged files the record on the disk names
    std::function<void()> watcher_;
};

// Tells the waiter that a change of the saved orders is not (all) on the disk yet.
void tellUnsavedEdit();

// A record file that does not read is moved aside as "NAME.damaged", never overwritten.
void keepAside(const std::string& path);

// The thread the journal runs on, one job after another. It starts with the first job and is
// joined when the saved state is forgotten or the program ends.
class Writer {
public:
    ~Writer() { stop(); }
    void later(std::function<void()> job);
    // Returns once every job queued so far is done. Never from a job.
    void await();
    void stop();

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace savedstate
