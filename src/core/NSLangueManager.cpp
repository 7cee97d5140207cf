/*
 * Loads the word table of interface texts from a JSON file, taking the skins folder's copy over
 * the program package's. It accepts UTF-8 or GB18030 text and keeps only string values. wordFormat
 * finds its text through the hub's manager, and falls back when the key is missing or its text is
 * empty.
 */
#include "core/NSLangueManager.h"

#include <nlohmann/json.hpp>

#include "core/NSServer.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Text.h"

namespace {
// The 16 << 20 cap (16 MiB) is handed to readAll, so a larger word table is not read.
constexpr std::uint64_t kMaxWordTableBytes = 16 << 20;
}

// The load's result is ignored here. When it fails, words_ stays null and word() answers none for
// every key.
NSLangueManager::NSLangueManager() { loadLangue("CHINESE.TXT"); }

std::string wordFormat(const std::string& key, const std::string& fallback, const std::vector<platform::FormatArg>& args) {
    auto words = NSServer::getLangueManager();
    // A key whose text is empty counts as missing, so `fallback` is used for both cases.
    auto text = words ? words->word(key) : std::nullopt;
    return platform::format(text && !text->empty() ? *text : fallback, args);
}

bool NSLangueManager::loadLangue(const std::string& name) {
    std::string path = platform::fmt("%@/%@", NSServer::getSkinsPath(), name);
    if (NSServer::getSkinsPath().empty() || !platform::fs::exists(path)) {
        auto resource = platform::Bundle::pathForResource(name);
        if (!resource) return false;
        path = *resource;
    }
    auto bytes = platform::fs::readAll(path, kMaxWordTableBytes);
    if (!bytes) return false;

    std::string text;
    // Bytes that are valid UTF-8 are taken as they are; only other bytes are tried as GB18030, and
    // failing both refuses the file.
    if (platform::isValidUTF8(*bytes)) {
        text = *bytes;
    } else if (auto converted = platform::gb18030ToUtf8(*bytes)) {
        text = *converted;
    } else {
        return false;
    }

    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Only an object of texts is a word table; anything else would leave every screen guessing.
    if (!json.is_object()) return false;
    auto table = std::make_shared<Words>();
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Values that are not strings are dropped: {"A":"x","B":3} keeps only A.
        if (it.value().is_string()) (*table)[it.key()] = it.value().get<std::string>();
    }
    // The table is replaced whole and only on success, so a failed load keeps the previous table.
    setWords(std::move(table));
    return true;
}

std::optional<std::string> NSLangueManager::word(const std::string& key) const {
    if (!words_) return std::nullopt;
    auto it = words_->find(key);
    if (it == words_->end()) return std::nullopt;
    return it->second;
}
