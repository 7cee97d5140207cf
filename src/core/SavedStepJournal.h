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
// Nothing else renames, removes or writes a saved-order file: a read never does, and a file that
// does not parse is kept aside only while memory holds nothing for it. A name the data folder
// cannot hold as a file (a folder stands there) is left out of every save and told: it blocks
// nothing else.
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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/DoubtsRecord.h"
#include "core/NSServer.h"

namespace platform::fs { class SlotFile; }

namespace savedstate {

using SavedFile = NSServer::SavedFile;
using Saved = NSServer::Saved;
// What memory holds of a file that the disk does not: its text, or none when it is removed.
using Pending = std::map<std::string, std::optional<std::string>>;

// How the record goes with a save.
enum class RecordWrite { kUnchanged, kQuick, kDurable };

class Journal {
public:
    Journal();
    ~Journal();

    // Opens the record of the data folder: reads it, finishes a step it names and removes the
    // step files no record names. The record read, without its step; `mayHaveLost` when a newer
    // one may be gone (see SlotFile). A file that holds no whole record is kept under another
    // name too, and stays where it is until a new record replaces it: a start that cannot
    // write finds it again and doubts again.
    struct Opened {
        std::optional<doubts::Record> record;
        bool mayHaveLost = false;
    };
    Opened open(const std::string& folder, const std::string& recordPath, std::uint64_t maxBytes);
    void close();
    bool isOpen() const { return static_cast<bool>(file_); }

    // Puts the files on the disk with what is pending, and the record as asked with them: one
    // file alone before the record (its text first, then the record that may lean on it);
    // several, or any when `asOneStep`, as a step. A file the folder cannot hold is left out
    // (the waiter told) and the rest saved; the answer is then kNo.
    Saved save(const doubts::Record& doubts, std::vector<SavedFile> files, RecordWrite record,
               bool asOneStep = false);
    // Whether the folder cannot hold one of the files (the waiter told of each): a change that
    // must land whole or not at all does not start.
    bool refusesAny(const std::vector<SavedFile>& files);
    // Tries again to put on the disk what it refused before (nothing else changes).
    Saved retryPending(const doubts::Record& doubts) { return save(doubts, {}, RecordWrite::kUnchanged); }
    // Every saved file whose name ends with `suffix` removed: those on the disk, those memory
    // holds for it, and a step's staged texts of them.
    Saved removeAll(const std::string& suffix);
    // Whether the disk is behind what was saved.
    bool behind() const { return !pending_.empty() || !unfinished_.empty() || recordNamesStep_; }
    // Whether memory holds a text or a removal of the file that the disk does not.
    bool isAhead(const std::string& name) const;
    // A saved file as the saved state holds it: what memory holds where the disk is behind,
    // otherwise the disk's. None: no such file, or it could not be read.
    std::optional<std::string> read(const std::string& name, std::size_t maxBytes) const;
    // A saved file whose bytes were read and do not parse is kept aside as "NAME.damaged",
    // unless memory holds a text or removal for it (the disk's bytes are then not what is saved).
    void keepAsideIfDamaged(const std::string& name);
    const Pending& pending() const { return pending_; }
    // Puts back what was pending before a save that landed nothing and whose change the caller
    // undid.
    void setPending(Pending pending, bool asOneStep);
    // Tells the waiter of every name of the data folder that cannot hold its saved file (by the
    // files' suffix), and of the record's own: something else stands there (a folder).
    void tellBlocked(const std::string& suffix);
    // Tells the waiter when the data folder cannot hold that file. A save that leaves it out
    // tells only when this did not since.
    void tellIfBlocked(const std::string& name);
    // For tests that put the disk back as a kill left it: runs before each write of a step and
    // after its last.
    void setWatcher(std::function<void()> watcher) { watcher_ = std::move(watcher); }

private:
    void watch() const;
    std::string path(const std::string& name) const;
    std::string staged(const std::string& name, int generation) const;
    bool isBlocked(const std::string& name) const;
    void tellBlockedOnce(const std::string& name);
    // Leaves out of the pending files those the folder cannot hold; answers whether there were.
    bool dropBlocked();
    Saved putPending(const doubts::Record& doubts, RecordWrite record, bool hadPending);
    bool writeRecord(doubts::Record record, bool durable);
    // The files of the step on the disk not yet in place, in place; false at the first that fails.
    bool finishUnfinished();
    Saved step(const doubts::Record& doubts);
    void removeStrayStaged();

    std::string folder_;
    std::shared_ptr<platform::fs::SlotFile> file_;
    Pending pending_;
    bool pendingIsStep_ = false;           // the pending files go together, as a step
    std::vector<doubts::StepEntry> unfinished_;  // of the step the record on the disk names
    bool recordNamesStep_ = false;         // the record on the disk still names a step
    int generation_ = 0;                   // of the staged files the record on the disk names
    std::function<void()> watcher_;
    std::set<std::string> toldBlocked_;    // told since they were last touched
};

// Tells the waiter that a change of the saved orders is not (all) on the disk yet.
void tellUnsavedEdit();

// A file that does not read is kept under the name "NAME.damaged" (or "NAME.damaged-N" beside
// earlier ones) as well, by a hard link: nothing is copied, so a full disk takes it. Answers
// whether it is kept there (also when it already was).
bool keepAside(const std::string& path);
// A file that does not read and that nothing needs where it is goes to that name.
void moveAside(const std::string& path);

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
