#include "platform/foundation/SlotFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include <zlib.h>

#include "platform/foundation/FileSystem.h"

namespace platform::fs {

namespace {

// A slot: magic, sequence number, record length, the CRC-32 of the two numbers and the record;
// then the record. Numbers are little-endian. The CRC tells a write cut short, cheaply enough to
// stand before every request that books.
constexpr char kMagic[8] = {'K', 'V', 'S', 'L', 'O', 'T', '2', '\0'};
constexpr std::size_t kHeaderBytes = 8 + 8 + 8 + 8;
constexpr std::uint64_t kFirstSlotBytes = 64u << 10;

void putNumber(char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t numberAt(const char* at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

std::uint64_t digestOf(const char* numbers, std::string_view record) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(numbers), 16);
    // zlib takes lengths as uInt: a record is fed in pieces it can take.
    for (std::size_t at = 0; at < record.size();) {
        const std::size_t n = std::min<std::size_t>(record.size() - at, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(record.data() + at), static_cast<uInt>(n));
        at += n;
    }
    return crc;
}

std::string slotBytesFor(std::uint64_t sequence, const std::string& record) {
    std::string slot(kHeaderBytes, '\0');
    std::memcpy(slot.data(), kMagic, 8);
    putNumber(slot.data() + 8, sequence);
    putNumber(slot.data() + 16, record.size());
    putNumber(slot.data() + 24, digestOf(slot.data() + 8, record));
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

void syncFolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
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

bool SlotFile::open() {
    close();
    int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    const bool fits = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size % 2 == 0 &&
                      static_cast<std::uint64_t>(st.st_size) / 2 >= kHeaderBytes &&
                      static_cast<std::uint64_t>(st.st_size) / 2 <= 2 * (maxBytes_ + kHeaderBytes) + kFirstSlotBytes;
    if (!fits) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    slotBytes_ = static_cast<std::uint64_t>(st.st_size) / 2;
    return true;
}

std::optional<std::string> SlotFile::read() {
    if (!open()) return std::nullopt;
    std::optional<std::string> best;
    std::uint64_t bestSequence = 0;
    for (int slot = 0; slot < 2; ++slot) {
        char header[kHeaderBytes];
        const std::uint64_t at = slotBytes_ * static_cast<std::uint64_t>(slot);
        if (!readAllAt(fd_, header, kHeaderBytes, at) || std::memcmp(header, kMagic, 8) != 0) continue;
        const std::uint64_t sequence = numberAt(header + 8);
        const std::uint64_t length = numberAt(header + 16);
        if (length > slotBytes_ - kHeaderBytes || length > maxBytes_) continue;
        std::string record(length, '\0');
        if (!readAllAt(fd_, record.data(), length, at + kHeaderBytes)) continue;
        if (numberAt(header + 24) != digestOf(header + 8, record)) continue;
        if (best && sequence <= bestSequence) continue;
        best = std::move(record);
        bestSequence = sequence;
        newest_ = slot;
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
    std::string bytes = slotBytesFor(sequence_ + 1, record);
    bytes.resize(2 * slotBytes, '\0');
    if (!writeAtomically(path_, bytes, Durability::Durable)) return false;
    const std::uint64_t sequence = sequence_ + 1;
    if (!open()) return false;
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
    // A new file, one that has grown too small, or one left large by a big record long gone.
    if (fd_ < 0 || need > slotBytes_ || (slotBytes_ > 16 * kFirstSlotBytes && need * 8 < slotBytes_))
        return recreate(record);
    const int target = durable_ >= 0 ? 1 - durable_ : (newest_ >= 0 ? 1 - newest_ : 0);
    if (!writeAllAt(fd_, slotBytesFor(sequence_ + 1, record), slotBytes_ * static_cast<std::uint64_t>(target)))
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
    syncFolderOf(path_);
    return true;
}

}  // namespace platform::fs
