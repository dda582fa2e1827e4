// Uninstall.exe, what Apps & features and scripts start. The uninstaller
// itself is NSIS's, Uninstall.dat beside this program: it has to run from
// elsewhere to remove its folder, and NSIS's own stub, which starts such a
// copy, ends at once with 0. So this program starts a copy of it in %TEMP%
// with the folder as " _?=" (which NSIS takes from the end of its command
// line, unquoted), waits for it and ends with its exit code: 0 removed,
// 1 cancelled, 2 refused or failed.
// No C++ library beyond its headers: the string classes would bring a
// third of a megabyte of it into a program of a few pages.
#include <windows.h>

#include <cstddef>
#include <string_view>

namespace {

constexpr UINT failed = 2;
constexpr std::wstring_view core = L"Uninstall.dat";
// NSIS reads no more of its command line (NSIS_MAX_STRLEN with its end):
// from a longer one it would take a shortened folder after " _?=", another one.
constexpr std::size_t longestLine = 1023;

// A text as long as the longest path or command line Windows has.
class Text
{
public:
    static constexpr std::size_t capacity = 32767;

    Text &operator+=(std::wstring_view more)
    {
        if (more.size() > capacity - length_) {
            tooLong = true;
            more = more.substr(0, capacity - length_);
        }
        for (const wchar_t c : more)
            chars[length_++] = c;
        chars[length_] = L'\0';
        return *this;
    }
    Text &operator+=(DWORD number)
    {
        wchar_t digits[10];
        std::size_t count = 0;
        do {
            digits[count++] = wchar_t(L'0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0)
            *this += std::wstring_view(&digits[--count], 1);
        return *this;
    }
    wchar_t *data() { return chars; }
    const wchar_t *c_str() const { return chars; }
    std::wstring_view view() const { return {chars, length_}; }
    std::size_t length() const { return length_; }
    bool overflowed() const { return tooLong; }
    void resize(std::size_t length)
    {
        length_ = length;
        chars[length_] = L'\0';
    }

private:
    wchar_t chars[capacity + 1] = {};
    std::size_t length_ = 0;
    bool tooLong = false;
};

// What follows the program's name, as the caller wrote it.
std::wstring_view arguments()
{
    std::wstring_view line = GetCommandLineW();
    std::size_t end = 0;
    if (!line.empty() && line.front() == L'"') {
        end = line.find(L'"', 1);
        end = end == line.npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(L" \t");
        if (end == line.npos)
            end = line.size();
    }
    line.remove_prefix(end);
    return line;
}

// /S as NSIS reads it: a word of its own, not in quotes.
bool silent(std::wstring_view arguments)
{
    for (;;) {
        const std::size_t word = arguments.find_first_not_of(L' ');
        if (word == arguments.npos)
            return false;
        arguments.remove_prefix(word);
        wchar_t end = L' ';
        if (arguments.front() == L'"') {
            end = L'"';
            arguments.remove_prefix(1);
        } else if (arguments.starts_with(L"/S") && (arguments.size() == 2 || arguments[2] == L' ')) {
            return true;
        }
        const std::size_t next = arguments.find(end);
        if (next == arguments.npos)
            return false;
        arguments.remove_prefix(next + 1);
    }
}

Text message;

UINT refuse(bool quiet, std::wstring_view what, std::wstring_view path, DWORD error)
{
    if (quiet)
        return failed;
    message += L"Kulissenhof kann nicht deinstalliert werden: ";
    message += what;
    if (!path.empty()) {
        message += L"\n\n";
        message += path;
    }
    if (error != ERROR_SUCCESS) {
        wchar_t *text = nullptr;
        const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                                FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        std::wstring_view said(text ? text : L"", length);
        while (!said.empty() && (said.back() == L'\n' || said.back() == L'\r' || said.back() == L' '))
            said.remove_suffix(1);
        message += L"\n\n";
        message += said;
        message += L" (Fehler ";
        message += error;
        message += L")";
        LocalFree(text);
    }
    MessageBoxW(nullptr, message.c_str(), L"Deinstallation von Kulissenhof", MB_OK | MB_ICONERROR);
    return failed;
}

// Whether the two files hold the same bytes.
bool same(HANDLE one, HANDLE other)
{
    static char ours[65536];
    static char theirs[65536];
    for (;;) {
        DWORD read = 0;
        DWORD readToo = 0;
        if (!ReadFile(one, ours, sizeof ours, &read, nullptr) || !ReadFile(other, theirs, sizeof theirs, &readToo, nullptr) ||
            read != readToo)
            return false;
        if (read == 0)
            return true;
        for (DWORD i = 0; i < read; ++i)
            if (ours[i] != theirs[i])
                return false;
    }
}

// The copy, deleted as soon as it has ended; should it still be open, at the next restart.
void remove(const wchar_t *path)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND)
            return;
        Sleep(50);
    }
    MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

Text self;
Text uninstaller;
Text line;

UINT run()
{
    std::wstring_view given = arguments();
    const bool quiet = silent(given);
    // A " _?=" of the caller's goes, with all after it as NSIS reads it:
    // the folder to remove is this program's own.
    if (const std::size_t folderGiven = given.rfind(L" _?="); folderGiven != given.npos)
        given.remove_suffix(given.size() - folderGiven);

    const DWORD selfLength = GetModuleFileNameW(nullptr, self.data(), DWORD(Text::capacity + 1));
    self.resize(selfLength > Text::capacity ? 0 : selfLength);
    const std::size_t slash = self.view().find_last_of(L'\\');
    if (selfLength == 0 || selfLength > Text::capacity || slash == std::wstring_view::npos)
        return refuse(quiet, L"Der Programmordner lässt sich nicht ermitteln.", {}, GetLastError());
    const std::wstring_view folder = self.view().substr(0, slash);
    uninstaller += folder;
    uninstaller += L"\\";
    uninstaller += core;
    if (GetFileAttributesW(uninstaller.c_str()) == INVALID_FILE_ATTRIBUTES)
        return refuse(quiet, L"Eine Datei fehlt.", uninstaller.view(), GetLastError());

    wchar_t temp[MAX_PATH + 1] = L"";
    wchar_t copy[MAX_PATH] = L"";
    const DWORD tempLength = GetTempPathW(DWORD(std::size(temp)), temp);
    if (tempLength == 0 || tempLength > std::size(temp) || !GetTempFileNameW(temp, L"Kul", 0, copy))
        return refuse(quiet, L"Im Ordner für temporäre Dateien lässt sich keine Datei anlegen.", temp, GetLastError());
    // Neither this program nor the copy may hold the folder as its current one: it could not go.
    SetCurrentDirectoryW(temp);
    if (!CopyFileW(uninstaller.c_str(), copy, FALSE)) {
        const DWORD error = GetLastError();
        remove(copy);
        return refuse(quiet, L"Das Deinstallationsprogramm lässt sich nicht in den Ordner für temporäre Dateien kopieren.",
                      copy, error);
    }

    // Others may write to %TEMP% (this user's programs that are not elevated):
    // from here until the copy runs no one can change it, and it is checked to
    // be the uninstaller's bytes.
    const HANDLE held = CreateFileW(copy, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        remove(copy);
        return refuse(quiet, L"Die Kopie des Deinstallationsprogramms lässt sich nicht öffnen.", copy, error);
    }
    const HANDLE original = CreateFileW(uninstaller.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                        nullptr);
    const bool unchanged = original != INVALID_HANDLE_VALUE && same(held, original);
    if (original != INVALID_HANDLE_VALUE)
        CloseHandle(original);
    if (!unchanged) {
        CloseHandle(held);
        remove(copy);
        return refuse(quiet, L"Die Kopie des Deinstallationsprogramms wurde verändert.", copy, ERROR_SUCCESS);
    }

    line += L"\"";
    line += copy;
    line += L"\"";
    line += given;
    line += L" _?=";
    line += folder;
    if (line.overflowed() || line.length() > longestLine) {
        CloseHandle(held);
        remove(copy);
        return refuse(quiet, L"Die Befehlszeile ist zu lang.", {}, ERROR_SUCCESS);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const bool startedOk =
        CreateProcessW(copy, line.data(), nullptr, nullptr, FALSE, 0, nullptr, temp, &startup, &started);
    const DWORD startError = GetLastError();
    CloseHandle(held);
    if (!startedOk) {
        const DWORD error = startError;
        remove(copy);
        return refuse(quiet, L"Das Deinstallationsprogramm lässt sich nicht starten.", copy, error);
    }
    CloseHandle(started.hThread);
    DWORD code = failed;
    if (WaitForSingleObject(started.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(started.hProcess, &code))
        code = failed;
    CloseHandle(started.hProcess);
    remove(copy);
    return UINT(code);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    ExitProcess(run());
}
