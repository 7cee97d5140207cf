#include "platform/foundation/SlotFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>
#include <cerrno>
#include <cstring>

#include <zlib.h>

#include "platform/foundation/FileSystem.h"

namespace platform::fs {

namespace {

// A slot: magic, sequence number, record length, the slot's own size, the CRC-32 of the three
// numbers and the record; then the record. Numbers are little-endian. The CRC tells a write cut
// short, cheaply enough to stand before every request that books; the slot's size tells a file
// cut or grown from one that a cut write left. Files of the earlier layout ("KVSLOT2": no size,
// the slot half the file) are read and written anew in this one.
constexpr char kMagic[8] = {'K', 'V', 'S', 'L', 'O', 'T', '3', '\0'};
constexpr char kLegacyMagic[8] = {'K', 'V', 'S', 'L', 'O', 'T', '2', '\0'};
constexpr std::size_t kHeaderBytes = 8 + 8 + 8 + 8 + 8;
constexpr std::size_t kLegacyHeaderBytes = 8 + 8 + 8 + 8;
constexpr std::uint64_t kFirstSlotBytes = 64u << 10;

void putNumber(char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t numberAt(const char* at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

std::uint64_t digestOf(const char* numbers, std::size_t numberBytes, std::string_view record) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(numbers), static_cast<uInt>(numberBytes));
    // zlib takes lengths as uInt: a record is fed in pieces it can take.
    for (std::size_t at = 0; at < record.size();) {
        const std::size_t n = std::min<std::size_t>(record.size() - at, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(record.data() + at), static_cast<uInt>(n));
        at += n;
    }
    return crc;
}

std::string slotBytesFor(std::uint64_t sequence, std::uint64_t slotBytes, const std::string& record) {
    std::string slot(kHeaderBytes, '\0');
    std::memcpy(slot.data(), kMagic, 8);
    putNumber(slot.data() + 8, sequence);
    putNumber(slot.data() + 16, record.size());
    putNumber(slot.data() + 24, slotBytes);
    putNumber(slot.data() + 32, digestOf(slot.data() + 8, 24, record));
    slot += record;
    return slot;
}

bool writeAllAt(int fd, const std::string& bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readAllAt(int fd, char* into, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct Slot {
    std::uint64_t sequence = 0;
    std::uint64_t slotBytes = 0;
    bool legacy = false;
    std::string record;
};

// The whole slot at `at`, or none. A slot of the earlier layout is as large as `legacySlotBytes`
// says (half the file; 0 when the file cannot be of that layout).
std::optional<Slot> slotAt(int fd, std::uint64_t at, std::uint64_t fileBytes, std::uint64_t maxBytes,
                           std::uint64_t legacySlotBytes) {
    char header[kHeaderBytes];
    if (at + kLegacyHeaderBytes > fileBytes) return std::nullopt;
    const std::size_t headerBytes = static_cast<std::size_t>(std::min<std::uint64_t>(kHeaderBytes, fileBytes - at));
    if (!readAllAt(fd, header, headerBytes, at)) return std::nullopt;
    Slot slot;
    std::size_t numbers = 0;
    if (headerBytes == kHeaderBytes && std::memcmp(header, kMagic, 8) == 0) {
        slot.slotBytes = numberAt(header + 24);
        numbers = 24;
    } else if (std::memcmp(header, kLegacyMagic, 8) == 0) {
        slot.slotBytes = legacySlotBytes;
        slot.legacy = true;
        numbers = 16;
    } else {
        return std::nullopt;
    }
    const std::size_t slotHeader = 8 + numbers + 8;
    slot.sequence = numberAt(header + 8);
    const std::uint64_t length = numberAt(header + 16);
    if (slot.slotBytes < slotHeader || length > slot.slotBytes - slotHeader || length > maxBytes ||
        at + slotHeader + length > fileBytes)
        return std::nullopt;
    slot.record.assign(length, '\0');
    if (!readAllAt(fd, slot.record.data(), length, at + slotHeader)) return std::nullopt;
    if (numberAt(header + 8 + numbers) != digestOf(header + 8, numbers, slot.record)) return std::nullopt;
    return slot;
}

}  // namespace

SlotFile::SlotFile(std::string path, std::uint64_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

SlotFile::~SlotFile() { close(); }

void SlotFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    slotBytes_ = 0;
    newest_ = durable_ = -1;
}

bool SlotFile::open(std::uint64_t* fileBytes) {
    close();
    int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    if (fileBytes) *fileBytes = static_cast<std::uint64_t>(st.st_size);
    return true;
}

std::optional<std::string> SlotFile::read() {
    mayHaveLost_ = relayout_ = false;
    std::uint64_t length = 0;
    if (!open(&length)) {
        mayHaveLost_ = exists(path_);
        return std::nullopt;
    }
    const std::uint64_t largest = 2 * (maxBytes_ + kHeaderBytes) + kFirstSlotBytes;
    const std::uint64_t half = length % 2 == 0 ? length / 2 : 0;
    auto first = slotAt(fd_, 0, length, maxBytes_, half);
    if (first && first->slotBytes > largest) first.reset();
    std::uint64_t slotBytes = first ? first->slotBytes : 0;
    std::optional<Slot> second;
    if (slotBytes) {
        second = slotAt(fd_, slotBytes, length, maxBytes_, half);
    } else {
        // The first slot is spoiled: the second is where a slot says it is, at half the file or,
        // in a file cut or grown, at one of the sizes slots are made in.
        std::vector<std::uint64_t> places;
        if (half) places.push_back(half);
        for (std::uint64_t size = kFirstSlotBytes; size < length && size <= largest; size *= 2) places.push_back(size);
        for (std::uint64_t at : places) {
            second = slotAt(fd_, at, length, maxBytes_, half);
            if (second && second->slotBytes == at) break;
            second.reset();
        }
        if (second) slotBytes = second->slotBytes;
    }
    if (second && second->slotBytes != slotBytes) second.reset();
    const bool shaped = slotBytes > 0 && length == 2 * slotBytes;
    // Both slots hold a record from the file's first write on (it is made with both): a slot
    // that does not read may be a write cut short, or the newest record spoiled, which nothing
    // here can tell apart.
    mayHaveLost_ = !(first && second);
    relayout_ = !shaped;
    slotBytes_ = shaped ? slotBytes : 0;
    std::optional<std::string> best;
    std::uint64_t bestSequence = 0;
    int slot = 0;
    for (auto* candidate : {&first, &second}) {
        if (*candidate && (!best || (*candidate)->sequence > bestSequence)) {
            best = std::move((*candidate)->record);
            bestSequence = (*candidate)->sequence;
            relayout_ = relayout_ || (*candidate)->legacy;
            newest_ = slot;
        }
        ++slot;
    }
    sequence_ = bestSequence;
    // What a kill left in the system's cache is put on the disk before anything leans on it.
    if (best && ::fdatasync(fd_) == 0) durable_ = newest_;
    return best;
}

bool SlotFile::recreate(const std::string& record) {
    const std::uint64_t need = kHeaderBytes + record.size();
    std::uint64_t slotBytes = kFirstSlotBytes;
    while (slotBytes < 2 * need) slotBytes *= 2;
    // The record in both slots: a slot that does not read is then always a loss to tell of.
    std::string bytes = slotBytesFor(sequence_ + 1, slotBytes, record);
    bytes.resize(slotBytes, '\0');
    bytes += bytes;
    if (!writeAtomically(path_, bytes, Durability::Durable)) return false;
    const std::uint64_t sequence = sequence_ + 1;
    if (!open()) return false;
    slotBytes_ = slotBytes;
    relayout_ = anew_ = false;
    sequence_ = sequence;
    newest_ = durable_ = 0;
    return true;
}

bool SlotFile::write(const std::string& record, bool durable) {
    if (record.size() > maxBytes_) return false;
    // A file removed under us (a wipe of the folder) is not written blind: a new one is made.
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || st.st_nlink == 0)) {
        close();
        sequence_ = 0;
    }
    if (fd_ < 0 && exists(path_)) read();
    const std::uint64_t need = kHeaderBytes + record.size();
    // A new file, one that has grown too small, one left large by a big record long gone, or one
    // not laid out as this writer lays it out.
    if (fd_ < 0 || relayout_ || anew_ || need > slotBytes_ ||
        (slotBytes_ > 16 * kFirstSlotBytes && need * 8 < slotBytes_))
        return recreate(record);
    const int target = durable_ >= 0 ? 1 - durable_ : (newest_ >= 0 ? 1 - newest_ : 0);
    if (!mayWrite(false, path_) ||
        !writeAllAt(fd_, slotBytesFor(sequence_ + 1, slotBytes_, record), slotBytes_ * static_cast<std::uint64_t>(target)))
        return false;
    ++sequence_;
    newest_ = target;
    if (!durable) return true;
    if (::fdatasync(fd_) != 0) return false;
    durable_ = target;
    return true;
}

bool SlotFile::flush() {
    if (fd_ < 0) return true;
    if (::fdatasync(fd_) != 0) return false;
    durable_ = newest_;
    return true;
}

bool SlotFile::remove() {
    close();
    sequence_ = 0;
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return false;
    return syncFolderOf(path_);
}

}  // namespace platform::fs
