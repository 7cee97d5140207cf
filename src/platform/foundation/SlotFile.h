#pragma once
// A small record kept durably by rewriting a file in place: two slots, each with a sequence
// number, its own size and a CRC-32, the newer whole one wins. A write that is cut short (a kill, a crash, a
// power cut) spoils only the slot it was writing, and the other still holds a record that was
// whole before it. One write costs one pwrite, and one fdatasync when it must be durable.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::fs {

class SlotFile {
public:
    explicit SlotFile(std::string path, std::uint64_t maxBytes = 64ull << 20);
    ~SlotFile();
    SlotFile(const SlotFile&) = delete;
    SlotFile& operator=(const SlotFile&) = delete;

    const std::string& path() const { return path_; }
    // The newest whole record; none when the file is missing, is no file of this kind, or holds
    // no whole record. What is read is made durable first: a later write never leans on a record
    // that only the system's cache held.
    std::optional<std::string> read();
    // After read: whether a record newer than the one read may be gone: a slot does not read (a
    // write cut short and a newest record spoiled in place look alike), or the file exists and
    // none does. A file cut or grown whose two slots still read has lost nothing.
    bool mayHaveLost() const { return mayHaveLost_; }
    // Writes the record in place. A durable write is on the disk when it returns; a quick one
    // never overwrites the last durable record, so a power cut leaves that or a newer one. A
    // record larger than a slot writes the file anew (atomically, durably). False when nothing
    // could be written: the file still holds what it held.
    bool write(const std::string& record, bool durable);
    // Makes the records written so far durable.
    bool flush();
    // Removes the file (durably).
    bool remove();
    // The next write makes the file anew (atomically) rather than rewriting a slot in place: the
    // file as it stands is kept under another name too (a hard link), which must not change.
    void writeAnewNext() { anew_ = true; }

private:
    bool open(std::uint64_t* fileBytes = nullptr);
    bool recreate(const std::string& record);
    void close();

    std::string path_;
    std::uint64_t maxBytes_;
    int fd_ = -1;
    std::uint64_t slotBytes_ = 0;  // each slot's size, header included (0: none known)
    std::uint64_t sequence_ = 0;   // of the newest record written or read
    int newest_ = -1;              // the slot holding it
    int durable_ = -1;             // the slot whose record is known to be on the disk
    bool mayHaveLost_ = false;
    // The file is not laid out as this writer lays it out (its length is not its slots', or its
    // newest record is in the earlier layout): the next write makes it anew.
    bool relayout_ = false;
    bool anew_ = false;
};

}  // namespace platform::fs
