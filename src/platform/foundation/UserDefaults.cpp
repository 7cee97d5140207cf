/*
 * Keeps one process-wide dictionary of user defaults, read lazily from a property-list file in the
 * preferences folder and written back whole after each change. Every public method takes the
 * recursive mutex before touching the shared state. All but reload then call ensureLoaded, so the
 * first access re-reads the file, as does the first after the home-folder generation changes.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileSystem.h"

namespace platform {

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

// Runs under the caller's lock. A new home-folder generation replaces everything held in memory,
// including values whose write failed, and points path_ at the new folder.
void UserDefaults::ensureLoaded() const {
    std::uint64_t generation = homeFolderGeneration();
    if (loaded_ && generation == homeGeneration_) return;
    homeGeneration_ = generation;
    path_ = fs::join(preferencesFolder(), "defaults.plist");
    // A missing or damaged file gives empty defaults.
    values_ = readPlistDictFile(path_).value_or(PlistDict());
    loaded_ = true;
}

std::optional<PlistValue> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    // A key that holds a value of another type answers nothing, as a missing key does.
    if (it == values_.end() || !it->second.string()) return std::nullopt;
    return *it->second.string();
}

std::optional<PlistDict> UserDefaults::dictionaryForKey(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->second.dict()) return std::nullopt;
    return *it->second.dict();
}

bool UserDefaults::setObject(const std::string& key, const PlistValue& value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ensureLoaded();
    values_[key] = value;
    return write();
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ensureLoaded();
    // Removing a key that is not there writes no file.
    if (values_.erase(key) > 0) write();
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ensureLoaded();
    return write();
}

void UserDefaults::reload() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Nothing is written here, so values whose write failed are gone once the file is read again.
    values_.clear();
    loaded_ = false;
}

// Uses the path_ that ensureLoaded set, so it must come after that call.
bool UserDefaults::write() {
    fs::createFolder(preferencesFolder());
    return writePlistDictFile(path_, values_);
}

}  // namespace platform
