// WriteFileAtomically on Windows: a new file beside the target, flushed, then
// moved over it in one step. The new file gets its folder's defaults.
#include "platform/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

std::wstring Wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
    out.pop_back();
    return out;
}

std::string ErrorText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    for (DWORD i = 0; i < length; ++i)
        out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    if (out.empty()) out = "error " + std::to_string(code);
    return out;
}

// Closes the handle and removes the temporary file unless the save completed.
class TemporaryFile {
public:
    TemporaryFile(std::wstring path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
    ~TemporaryFile() {
        close();
        if (!kept_) DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    HANDLE handle() const { return handle_; }
    const std::wstring& path() const { return path_; }
    bool close() {
        const bool ok = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }
    void keep() { kept_ = true; }

private:
    std::wstring path_;
    HANDLE handle_;
    bool kept_ = false;
};

}  // namespace

std::optional<SaveTarget> FindSaveTarget(const std::string& path, std::string& error) {
    const std::wstring wide = Wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        if (!wide.empty() && (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND))
            return SaveTarget{path, 0666, false};
        error = "cannot look at " + path + ": " + ErrorText(code);
        return std::nullopt;
    }
    // A link is not followed, so a link to a folder is not a folder here.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = path + " exists and is not a regular file; nothing was written";
        return std::nullopt;
    }
    return SaveTarget{path, 0666, true};
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error) {
    const std::optional<SaveTarget> target = FindSaveTarget(path, error);
    if (!target) return false;
    const std::wstring wide = Wide(target->path);

    // A name of our own beside the target: the process, a counter and the
    // clock tell concurrent saves apart; CREATE_NEW never takes another's file.
    static std::atomic<unsigned> counter{0};
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring temp;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temp = wide + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
               std::to_wstring(counter++) + L"." + std::to_wstring(GetTickCount64() % 100000) +
               L".tmp";
        handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error = "cannot create a file beside " + target->path + ": " + ErrorText(GetLastError());
        return false;
    }
    TemporaryFile file(temp, handle);

    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.handle(), bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            error = "cannot write beside " + target->path + ": " + ErrorText(GetLastError());
            return false;
        }
        done += written;
    }
    if (!FlushFileBuffers(file.handle()) || !file.close()) {
        error = "cannot write beside " + target->path + ": " + ErrorText(GetLastError());
        return false;
    }

    // One step: the folder entry now names the new file. A link at the path
    // is replaced, not followed. The old file stays as it was when the move
    // fails: held open by a program that does not share its deletion, or
    // marked read-only.
    if (!MoveFileExW(file.path().c_str(), wide.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = "cannot replace " + target->path + ": " + ErrorText(GetLastError());
        return false;
    }
    file.keep();
    return true;
}

}  // namespace platform
