/*
 * Keeps the process-wide table from text keys to display strings, filled from language XML or by
 * direct calls, and answers look-ups from it. Loading parses the whole document into a temporary
 * list first. It merges that list under the mutex only when parsing succeeded, then notifies the
 * accessibility layer. A look-up tries the table first, then the optional query interface outside
 * the lock, and finally falls back to the key itself.
 */
#include "kit/core/resource_manager.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <utility>
#include <vector>

#include "kit/core/accessibility.h"
#include "kit/core/bounded_file.h"

namespace kit {

CResourceManager& CResourceManager::GetInstance() {
    // A function-local static is built on the first call, and the language guarantees that this
    // happens once even when callers run concurrently.
    static CResourceManager instance;
    return instance;
}

bool CResourceManager::LoadLanguage(const std::string& path, std::string* error) {
    std::string why;
    const std::optional<QByteArray> data = ReadBoundedFile(path, why);
    if (!data) {
        if (error) *error = path + ": " + why;
        return false;
    }
    bool ok = LoadLanguageFromString(std::string_view(data->constData(), static_cast<size_t>(data->size())), error);
    // Parse errors arrive as "line: message", so the result reads "path:line: message".
    if (!ok && error) *error = path + ":" + *error;
    return ok;
}

bool CResourceManager::LoadLanguageFromString(std::string_view xml, std::string* error) {
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    std::vector<std::pair<std::string, std::string>> entries;
    int depth = 0;
    while (!reader.atEnd()) {
        auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // depth counts open elements, so only Text elements directly under the root (depth 2)
            // are read; a root named Text or a deeper Text is ignored.
            if (depth == 2 && reader.name().compare(u"Text", Qt::CaseInsensitive) == 0) {
                QString id, value;
                bool hasId = false, hasValue = false;
                for (const auto& attr : reader.attributes()) {
                    if (attr.name().compare(u"id", Qt::CaseInsensitive) == 0) {
                        id = attr.value().toString();
                        hasId = true;
                    } else if (attr.name().compare(u"value", Qt::CaseInsensitive) == 0) {
                        value = attr.value().toString();
                        hasValue = true;
                    }
                }
                // Elements lacking either attribute are dropped silently. When an id repeats
                // within one file, its last value wins at the merge.
                if (hasId && hasValue) entries.emplace_back(id.toStdString(), value.toStdString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // A malformed document returns false before the table is touched.
    if (reader.hasError()) {
        if (error)
            *error = std::to_string(reader.lineNumber()) + ": " + reader.errorString().toStdString();
        return false;
    }
    // Merge only once the whole file is known to be good.
    {
        std::lock_guard lock(m_mutex);
        // Keys in the file overwrite existing entries; keys not in the file stay.
        for (auto& [key, text] : entries) m_texts[std::move(key)] = std::move(text);
    }
    accessibility::TextsChanged();
    return true;
}

void CResourceManager::AddText(std::string_view key, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_texts[std::string(key)] = std::string(text);
}

std::string CResourceManager::GetText(std::string_view key, std::string_view controlClass) const {
    if (key.empty()) return {};
    IQueryControlText* query = nullptr;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_texts.find(key);
        if (it != m_texts.end()) return it->second;
        // The query pointer is copied under the lock and called only after the lock is released,
        // so a query that calls back into this manager does not block on the non-recursive mutex.
        query = m_query;
    }
    if (query) {
        std::string answer = query->QueryControlText(key, controlClass);
        // An empty answer counts as no answer.
        if (!answer.empty()) return answer;
    }
    return std::string(key);
}

bool CResourceManager::HasText(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_texts.find(key) != m_texts.end();
}

void CResourceManager::ResetTextMap() {
    std::lock_guard lock(m_mutex);
    m_texts.clear();
}

}  // namespace kit
