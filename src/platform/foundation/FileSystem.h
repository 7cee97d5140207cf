#pragma once
// Files and folders of the device: the caches and temporary folders under one home folder that
// the shell or a test chooses, whole-file reads, atomic whole-file writes, and the program
// package (resources/) looked up by name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The device's home: caches are "<home>/Library/Caches", the temporary folder "<home>/tmp",
// the preferences "<home>/Library/Preferences", the pasteboards "<home>/Pasteboards". Setting it
// creates the first three folders. Until it is set the home is "$HOME/.kovra".
void setHomeFolder(const std::string& path);
// The shell's --data-dir: one folder holds everything the device keeps, so that two data folders
// are two devices, each with its own identifier, and nothing goes to the home. It becomes the
// home, with the caches at its top (data/, caippic/, ...) rather than in "Library/Caches"; the
// temporary folder, the preferences and the pasteboards lie beneath it as under any home.
// Setting the home afterwards puts the caches back under that home. An empty path is the
// default home.
void setDataFolder(const std::string& path);
std::string homeFolder();
std::string cachesFolder();
std::string temporaryFolder();
std::string preferencesFolder();
// Changes whenever the home or data folder is set: stores that keep a file of the home in
// memory (user defaults, pasteboards) read it again after a change.
std::uint64_t homeFolderGeneration();

namespace fs {

bool exists(const std::string& path);
bool isFolder(const std::string& path);
// The whole file, or nothing when it is missing, not a regular file, or larger than `maxBytes`.
std::optional<std::string> readAll(const std::string& path,
                                   std::uint64_t maxBytes = 256ull * 1024 * 1024);
// How far a write is flushed. Quick writes are still atomic (never a partial file), but only
// reach the disk with the system's own write-back or flushFileSystemOf: for files that can be
// fetched again, written many at a time (downloaded pictures and their index).
enum class Durability { Durable, Quick };

// Temporary file in the same folder, flushed, then renamed over `path`. Never leaves a partial
// file behind; the old content survives a failed write.
bool writeAtomically(const std::string& path, const std::string& bytes,
                     Durability durability = Durability::Durable);
// Writes a new file whole and puts it on the disk, without a temporary file: for a file that
// nothing reads until a durable record names it. False (and the file removed) when it could not.
bool writeWholeDurably(const std::string& path, const std::string& bytes);
// Renames `from` over `to` and makes the rename durable.
bool moveDurably(const std::string& from, const std::string& to);
// Whether `name` names a file inside a folder and nothing else: not empty, "." or "..", and
// without "/", "\" (a separator where our files come from) or NUL.
bool isPlainFileName(const std::string& name);
// A plain file name short enough that writeAtomically can write it: its temporary file must fit
// the file system's name limit too.
bool isStorableFileName(const std::string& name);
// Removes the temporary files that an interrupted writeAtomically left in the folder (its own
// files are never touched). Answers how many were removed.
int removeStaleTemporaries(const std::string& folder);
// The names of the regular files in the folder (none when it is missing), in no set order.
std::vector<std::string> regularFileNames(const std::string& folder);
// The names of the folder's entries that are no regular file and that a write could not replace
// (a folder, a device, a socket; see isOtherThanFile).
std::vector<std::string> otherEntryNames(const std::string& folder);
// Whether something stands at `path` that is neither a regular file nor a link to one or to
// nothing (a write replaces those).
bool isOtherThanFile(const std::string& path);
// Flushes everything written to the file system that holds `path`.
void flushFileSystemOf(const std::string& path);
bool remove(const std::string& path);           // a file, or a folder with its content
// Removes a file and makes its removal durable (the folder flushed).
bool removeDurably(const std::string& path);
bool createFolder(const std::string& path);     // with missing parents; true when it exists after
bool copyFile(const std::string& from, const std::string& to);  // atomic on the target side
std::string lastComponent(const std::string& path);

// A disk that says no, for tests: from the `from`-th write counted from this call on (0: the
// next one), the file layer refuses every write (a failing disk), or only the writes that make
// or grow a file while a rewrite in place still goes (a full one); with `onlyName`, only writes
// to a file of that name are counted and refused. A write is the making of a file
// (writeAtomically, writeWholeDurably, copyFile), a rewrite in place (SlotFile), a move
// (moveDurably) or a durable removal (removeDurably). `FolderFlushes`: every write goes, but no
// folder can be flushed, so nothing that renames or removes is durable.
enum class RefusedWrites { None, Every, Growing, FolderFlushes };
void refuseWrites(RefusedWrites which, int from = 0, const std::string& onlyName = {});
int writesCounted();  // since the last refuseWrites
// For the file layer's own writers: counts one write to `path` and answers whether it may go.
bool mayWrite(bool grows, const std::string& path);
// Flushes the folder holding `path`, which makes a rename or a removal in it durable.
bool syncFolderOf(const std::string& path);
std::string join(const std::string& folder, const std::string& name);

}  // namespace fs

// The program package: the resources folder that ships with the program.
class Bundle {
public:
    static void setResourceFolder(const std::string& path);
    static std::string resourceFolder();
    // The path of resource `name` (no type), or nothing when it is missing. A name that would
    // leave the folder ("/", "..") is never found.
    static std::optional<std::string> pathForResource(const std::string& name);
    // "name.type"
    static std::optional<std::string> pathForResource(const std::string& name, const std::string& type);
};

}  // namespace platform
