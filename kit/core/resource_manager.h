#pragma once
// The text table: one per process. Texts are looked up by key; a key that no
// language file defined shows itself, so a missing translation is visible
// instead of blank.

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "kit/core/ui_notify.h"

namespace kit {

class CResourceManager {
public:
    static CResourceManager& GetInstance();

    // Merges a language file (XML: any root, children <Text id=".." value=".."/>)
    // into the table. A missing, malformed or oversized file (or one that is
    // no regular file) changes nothing and returns false; error tells why.
    bool LoadLanguage(const std::string& path, std::string* error = nullptr);
    // Same from a string (used by tests and embedded defaults).
    bool LoadLanguageFromString(std::string_view xml, std::string* error = nullptr);

    void AddText(std::string_view key, std::string_view text);
    // The text of key; when unknown, what the query interface answers, else
    // the key itself. An empty key gives an empty text.
    std::string GetText(std::string_view key, std::string_view controlClass = {}) const;
    bool HasText(std::string_view key) const;
    void ResetTextMap();

    void SetTextQueryInterface(IQueryControlText* query) { m_query = query; }

private:
    CResourceManager() = default;
    mutable std::mutex m_mutex;  // look-ups may come from worker threads
    std::map<std::string, std::string, std::less<>> m_texts;
    IQueryControlText* m_query = nullptr;
};

}  // namespace kit
