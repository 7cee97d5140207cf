/*
 * Keeps the home, caches, temporary and preferences folder paths behind one mutex. The home is set
 * up from HOME on first use, and each change of home raises a generation number. Whole-file writes
 * fill a temporary file beside the target, flush it and rename it over the target, then flush the
 * folder so the rename lasts; removals and moves flush the folder as well. Each of these write
 * paths first asks mayWrite, so refuseWrites can make chosen writes fail after a set count. Bundle
 * resolves plain resource names inside one resource folder.
 */
#include "platform/foundation/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

namespace platform {

namespace stdfs = std::filesystem;

namespace {

// Guards gHome, gCaches and gGeneration, which always change together.
std::mutex gFoldersMutex;
std::string gHome;
std::string gCaches;  // empty: "Library/Caches" under the home
// Raised by each home change, including the first lazy set-up, so callers can compare two readings
// to notice that the folders moved.
std::uint64_t gGeneration = 0;

std::string defaultHome() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the system temporary directory.
    std::string base = home && *home ? home : stdfs::temp_directory_path().string();
    return fs::join(base, ".kovra");
}

// The caches folder of the current home; the lock is held by the caller.
std::string cachesLocked() { return gCaches.empty() ? fs::join(gHome, "Library/Caches") : gCaches; }

// Makes the device folders of the current home; the lock is held by the caller.
void makeHomeFolders() {
    fs::createFolder(cachesLocked());
    fs::createFolder(fs::join(gHome, "tmp"));
    fs::createFolder(fs::join(gHome, "Library/Preferences"));
}

// The first caller that finds no home sets the default and creates its folders; later calls only
// return a copy.
std::string currentHome() {
    std::lock_guard<std::mutex> lock(gFoldersMutex);
    if (gHome.empty()) {
        gHome = defaultHome();
        makeHomeFolders();
        ++gGeneration;
    }
    return gHome;
}

// write may take fewer bytes than asked for, so the loop advances by what was written. An
// interrupted call is retried; any other error gives false.
bool writeAllToFd(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::atomic<int> gWrites{0};
std::atomic<int> gRefused{0};  // a fs::RefusedWrites
std::atomic<int> gRefusedFrom{0};
std::mutex gRefusedNameMutex;
std::string gRefusedName;  // only writes to a file of this name are refused (empty: any)

// A rename or removal is durable once its folder is flushed; a flush that fails leaves it to the
// system's cache, and the write that made it must not answer that it landed.
bool syncFolder(const stdfs::path& folder) {
    if (static_cast<fs::RefusedWrites>(gRefused.load()) == fs::RefusedWrites::FolderFlushes) {
        errno = EIO;
        return false;
    }
    // A bare file name has an empty parent, which stands for the current folder.
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool flushed = ::fsync(dfd) == 0;
    // A failing close also counts as a failed flush.
    return ::close(dfd) == 0 && flushed;
}

// The temporary file of a write is ".NAME.tmp-XXXXXX" beside the file NAME.
constexpr const char* kTemporarySuffix = ".tmp-";
// One leading dot, the five bytes of ".tmp-" and the six characters mkstemp fills in: 12 bytes
// added to NAME.
constexpr std::size_t kTemporaryExtraBytes = 1 + 5 + 6;
constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX of the file systems we run on

// Writes a temporary file beside `path` through `fill`, flushes it to disk (when durable) and
// renames it over `path`. On any failure the temporary file is removed and `path` is left as it
// was.
bool replaceFile(const std::string& path, const std::function<bool(int fd)>& fill, bool durable = true) {
    // A trailing slash names a folder, not a file. mayWrite is asked with grows set, because a new
    // file may take more space.
    if (path.empty() || path.back() == '/' || !fs::mayWrite(true, path)) return false;
    stdfs::path target(path);
    stdfs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string tmpl = (folder / ("." + target.filename().string() + kTemporarySuffix + "XXXXXX")).string();
    // mkstemp replaces XXXXXX with unique characters and creates the file exclusively, so two
    // writers never share a temporary file.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable by its owner only; fchmod gives it 0644. When durable, the
    // data is flushed before the rename, so the final name never points to contents that are not
    // yet on disk.
    bool ok = fill(fd) && ::fchmod(fd, 0644) == 0 && (!durable || ::fsync(fd) == 0);
    // close sits on the left so it runs even when ok is already false.
    ok = (::close(fd) == 0) && ok;
    // The temporary file sits in the target's folder, so the rename stays on one file system and
    // replaces the target in a single step.
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // Make the rename itself durable.
    return !durable || syncFolder(folder);
}

}  // namespace

void setHomeFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(gFoldersMutex);
    // An empty path restores the default home. The caches folder goes back to Library/Caches under
    // the new home.
    gHome = path.empty() ? defaultHome() : path;
    gCaches.clear();
    makeHomeFolders();
    ++gGeneration;
}

void setDataFolder(const std::string& path) {
    // An empty path behaves exactly like setHomeFolder("").
    if (path.empty()) return setHomeFolder(path);
    std::lock_guard<std::mutex> lock(gFoldersMutex);
    gHome = path;
    // Here the caches folder is the data folder itself, not a subfolder of it.
    gCaches = path;
    makeHomeFolders();
    ++gGeneration;
}

std::string homeFolder() { return currentHome(); }

std::string cachesFolder() {
    // currentHome takes the non-recursive mutex itself, so it must run before this lock is taken.
    currentHome();
    std::lock_guard<std::mutex> lock(gFoldersMutex);
    return cachesLocked();
}

std::string temporaryFolder() { return fs::join(currentHome(), "tmp"); }

std::string preferencesFolder() { return fs::join(currentHome(), "Library/Preferences"); }

std::uint64_t homeFolderGeneration() {
    currentHome();
    std::lock_guard<std::mutex> lock(gFoldersMutex);
    return gGeneration;
}

namespace fs {

bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives nullopt for an empty path, a missing or non-regular file, a file larger than maxBytes, or
// a read error.
std::optional<std::string> readAll(const std::string& path, std::uint64_t maxBytes) {
    if (path.empty()) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // The reserve uses the size at open time; the loop still accepts fewer or more bytes, up to
    // the bound.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file may grow while it is read; the bound holds regardless.
        if (bytes.size() + static_cast<std::uint64_t>(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 makes the NUL byte part of the set; a plain C string would end before it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool isStorableFileName(const std::string& name) {
    // NAME may be at most 243 bytes, so that its 255-byte temporary name still fits.
    return isPlainFileName(name) && name.size() + kTemporaryExtraBytes <= kMaxNameBytes;
}

int removeStaleTemporaries(const std::string& folder) {
    std::error_code error;
    stdfs::directory_iterator it(folder, error), end;
    int removed = 0;
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // ".NAME.tmp-" and the six characters mkstemp filled in.
        const std::size_t suffix = std::string_view(kTemporarySuffix).size() + 6;
        // Matches names such as ".a.tmp-Ab12Cd" (13 bytes, the shortest possible). Shorter names
        // are skipped before compare, so name.size() - suffix cannot wrap around.
        if (name.size() < kTemporaryExtraBytes + 1 || name[0] != '.' ||
            name.compare(name.size() - suffix, 5, kTemporarySuffix) != 0)
            continue;
        std::error_code typeError;
        // Only regular files are removed; a folder whose name looks like a temporary file is kept.
        if (!it->is_regular_file(typeError) || typeError) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

namespace {

// Any iteration error ends the listing quietly, so a missing folder gives an empty list.
std::vector<std::string> entryNames(const std::string& folder, const std::function<bool(const stdfs::directory_entry&)>& take) {
    std::vector<std::string> names;
    std::error_code error;
    stdfs::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error))
        if (take(*it)) names.push_back(it->path().filename().string());
    return names;
}

}  // namespace

std::vector<std::string> regularFileNames(const std::string& folder) {
    return entryNames(folder, [](const stdfs::directory_entry& entry) {
        std::error_code typeError;
        return entry.is_regular_file(typeError) && !typeError;
    });
}

std::vector<std::string> otherEntryNames(const std::string& folder) {
    return entryNames(folder, [](const stdfs::directory_entry& entry) { return isOtherThanFile(entry.path().string()); });
}

bool isOtherThanFile(const std::string& path) {
    // A link to nowhere is no obstacle: a write replaces it.
    struct stat st {};
    // stat follows links, so a link to a regular file counts as a file.
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool writeAtomically(const std::string& path, const std::string& bytes, Durability durability) {
    // Only Durability::Durable flushes the file and its folder.
    return replaceFile(path, [&](int fd) { return writeAllToFd(fd, bytes.data(), bytes.size()); },
                       durability == Durability::Durable);
}

// syncfs flushes the whole file system that holds path; a failing open or flush is ignored.
void flushFileSystemOf(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

bool removeDurably(const std::string& path) {
    // A removal frees space, so it asks mayWrite with grows false and passes a Growing refusal.
    if (path.empty() || !mayWrite(false, path) || ::unlink(path.c_str()) != 0) return false;
    return syncFolder(stdfs::path(path).parent_path());
}

bool writeWholeDurably(const std::string& path, const std::string& bytes) {
    if (path.empty() || !mayWrite(true, path)) return false;
    // Writes in place rather than through a temporary file. O_NOFOLLOW refuses a link as the final
    // component, and O_TRUNC drops the old contents first, so after a failure the unlink leaves no
    // file at all.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = writeAllToFd(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok && syncFolder(stdfs::path(path).parent_path());
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool moveDurably(const std::string& from, const std::string& to) {
    // rename fails across file systems, and then false is returned with nothing moved.
    if (from.empty() || to.empty() || !mayWrite(false, to) || ::rename(from.c_str(), to.c_str()) != 0) return false;
    return syncFolder(stdfs::path(to).parent_path());
}

void refuseWrites(RefusedWrites which, int from, const std::string& onlyName) {
    {
        std::lock_guard<std::mutex> lock(gRefusedNameMutex);
        gRefusedName = onlyName;
    }
    // The counter is reset so that `from` counts from this call on.
    gWrites = 0;
    gRefusedFrom = from;
    // The mode is stored after the counter and start, so a writer that sees the new mode also sees
    // them.
    gRefused = static_cast<int>(which);
}

bool syncFolderOf(const std::string& path) { return syncFolder(stdfs::path(path).parent_path()); }

int writesCounted() { return gWrites; }

bool mayWrite(bool grows, const std::string& path) {
    const auto refused = static_cast<RefusedWrites>(gRefused.load());
    if (refused != RefusedWrites::None) {
        std::lock_guard<std::mutex> lock(gRefusedNameMutex);
        // Writes to other names pass without being counted.
        if (!gRefusedName.empty() && stdfs::path(path).filename() != gRefusedName) return true;
    }
    const int n = gWrites++;
    // The first `from` counted writes pass. With refuseWrites(Growing, 2, ""), calls 0 and 1 pass,
    // and from the third on, writes that grow fail with ENOSPC. FolderFlushes never refuses here;
    // it fails in syncFolder instead.
    if (refused == RefusedWrites::None || refused == RefusedWrites::FolderFlushes || n < gRefusedFrom) return true;
    if (refused == RefusedWrites::Growing && !grows) return true;
    errno = refused == RefusedWrites::Growing ? ENOSPC : EIO;
    return false;
}

bool remove(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    auto removed = stdfs::remove_all(path, ec);
    // A path that did not exist removes 0 entries and so gives false.
    return !ec && removed != static_cast<std::uintmax_t>(-1) && removed > 0;
}

bool createFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    stdfs::create_directories(path, ec);
    // The error code is ignored and the result comes from isFolder, so an existing folder gives
    // true and an existing file gives false.
    return isFolder(path);
}

bool copyFile(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // Copies from the source's current offset into a temporary file, which replaceFile flushes and
    // renames (durable by default).
    bool ok = replaceFile(to, [in](int out) {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (n == 0) return true;
            if (!writeAllToFd(out, buffer, static_cast<std::size_t>(n))) return false;
        }
    });
    ::close(in);
    return ok;
}

std::string lastComponent(const std::string& path) {
    // "/a/b//" gives "b", "///" gives "/", and "" gives "".
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return path.empty() ? std::string() : std::string("/");
    std::size_t start = path.rfind('/', end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end + 1 - start);
}

// join("a/", "/b") and join("a", "b") both give "a/b"; an empty side returns the other side
// unchanged.
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    bool folderSlash = folder.back() == '/';
    bool nameSlash = name.front() == '/';
    if (folderSlash && nameSlash) return folder + name.substr(1);
    if (folderSlash || nameSlash) return folder + name;
    return folder + "/" + name;
}

}  // namespace fs

// --- Bundle

namespace {

std::mutex gBundleMutex;
// Starts as the folder fixed at build time by KOVRA_RESOURCE_DIR until setResourceFolder changes
// it.
std::string gResourceFolder = KOVRA_RESOURCE_DIR;

}  // namespace

void Bundle::setResourceFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    gResourceFolder = path;
}

std::string Bundle::resourceFolder() {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    return gResourceFolder;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name) {
    // Only a plain name is accepted, so it can only name an entry directly inside the resource
    // folder.
    if (!fs::isPlainFileName(name)) return std::nullopt;
    std::string path = fs::join(resourceFolder(), name);
    if (!fs::exists(path)) return std::nullopt;
    return path;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) {
    // An empty type looks up the bare name; otherwise the name and the type are joined with a dot.
    if (type.empty()) return pathForResource(name);
    if (!fs::isPlainFileName(name) || !fs::isPlainFileName(type)) return std::nullopt;
    return pathForResource(name + "." + type);
}

}  // namespace platform
