// The installer as a Windows user meets it, one suite per step of
// tests/windows/installer.sh, each run in the same fresh Wine:
//   tst_installer -ts=wizard SETUP.exe   the wizard speaks German; Abbrechen leaves nothing
//   tst_installer -ts=installed          after SETUP.exe /S: the entry under Apps & features,
//                                        the folder, the Start-menu link, the program started by it
//   tst_installer -ts=running SETUP.exe  while the installed program runs, neither the
//                                        uninstaller nor SETUP.exe changes anything; nor does
//                                        the uninstaller where it cannot run NSIS's
//   tst_installer -ts=uninstall          the registered quiet uninstall removes all of it
//   tst_installer -ts=nested SETUP.exe   an install into new nested folders removes them again,
//                                        however the uninstaller is started
// Every uninstall is waited for as a script waits: for the started process alone,
// whose exit code must be the uninstall's own.
#define DOCTEST_CONFIG_IMPLEMENT
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <doctest/doctest.h>

#include "texte.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Set by main before doctest runs. It stays empty when no path is given, so the test cases that
// need it first require that it is not.
std::wstring setupProgram;

const wchar_t *const uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kulissenhof";

// Measures first, then converts. The length is passed explicitly, so no terminator is counted.
// Empty text returns early because WideCharToMultiByte rejects a length of 0.
std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring wide(const char *text)
{
    // With length -1 the terminating NUL is converted and counted as well: "lnk" gives 4. The
    // resize below takes it off again, as it would otherwise end up in the middle of joined paths.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), size);
    result.resize(std::size_t(size - 1));
    return result;
}

// For failure messages: doctest does not print containers.
std::string listed(const std::vector<std::string> &texts)
{
    // Gives {"a", "b"} for two texts and {} for none.
    std::string list;
    for (const std::string &text : texts)
        list += (list.empty() ? "\"" : ", \"") + text + '"';
    return '{' + list + '}';
}

// For comparing paths, which Windows treats alike in upper and lower case.
std::wstring lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return text;
}

std::wstring shellFolder(int folder)
{
    wchar_t path[MAX_PATH] = L"";
    REQUIRE(SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK);
    return path;
}

std::wstring installFolder()
{
    return shellFolder(CSIDL_PROGRAM_FILES) + L"\\Kulissenhof";
}

std::wstring startMenuLink()
{
    // The Start menu of all users, not of the current one; the uninstall entry is likewise read
    // from HKEY_LOCAL_MACHINE.
    return shellFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + wide(texte::titel) + L".lnk";
}

// True for files and folders alike.
bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names of files and subfolders, sorted, so that two lists can be compared with == whatever
// order the file system gives. A folder that does not exist gives the same empty list as an empty
// one; ask exists() where the difference matters.
std::vector<std::string> filesIn(const std::wstring &folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(utf8(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

bool keyExists(const wchar_t *key)
{
    HKEY opened = nullptr;
    const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened);
    if (opened)
        RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

// A value of the uninstall entry; "<none>" when it is not there.
std::wstring entry(const wchar_t *name)
{
    wchar_t value[1024] = L"";
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, uninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

DWORD entryNumber(const wchar_t *name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // DWORD(-1), that is 4294967295, stands for a value that is missing or not a DWORD.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, uninstallKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return DWORD(-1);
    return value;
}

// Asks at once and then every 50 ms, so a condition that already holds costs no wait. Many callers
// assign the window they look for inside done, and can use it once this has returned true.
bool waitFor(const std::function<bool()> &done, DWORD milliseconds = 20000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 0x20, that is 32 ms.
        if (GetTickCount() - start > milliseconds)
            return false;
        Sleep(50);
    }
    return true;
}

// WM_GETTEXT, which Windows carries across processes for us.
std::wstring textOf(HWND window)
{
    wchar_t text[2048] = L"";
    DWORD_PTR length = 0;
    // GetWindowText would not fetch the text of a control in another process. The time limit keeps
    // a window that does not answer from blocking the test; its text then counts as empty.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             5000, &length))
        return {};
    // The reported length is capped at 2047, the buffer less its terminator.
    return std::wstring(text, std::min<std::size_t>(length, std::size(text) - 1));
}

std::wstring classOf(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, int(std::size(name)));
    return name;
}

// Carries the condition into the EnumWindows callback and the window found back out.
struct TopSearch
{
    std::function<bool(HWND)> wanted;
    HWND found = nullptr;
};

BOOL CALLBACK findTop(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<TopSearch *>(data);
    if (IsWindowVisible(window) && search->wanted(window)) {
        search->found = window;
        // FALSE ends the enumeration at the first match. EnumWindows then returns FALSE too, which
        // is why topWindow looks at found and not at that result.
        return FALSE;
    }
    return TRUE;
}

HWND topWindow(std::function<bool(HWND)> wanted)
{
    TopSearch search{std::move(wanted)};
    EnumWindows(findTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A visible top-level window of that process (0: of any) with that class and title.
HWND topWindow(DWORD process, const wchar_t *windowClass, const std::wstring &title, HWND except = nullptr)
{
    return topWindow([&](HWND window) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // The title comes last on purpose: reading it sends a message that may take up to five
        // seconds, so only windows of the right process and class are asked. except serves to find
        // a second window with the same class and title.
        return (process == 0 || owner == process) && window != except && classOf(window) == windowClass &&
               textOf(window) == title;
    });
}

// A message box of any process with that text; its caption is the installer's.
HWND boxSaying(const char *text)
{
    return topWindow([&](HWND window) {
        // #32770 is the class of Windows dialogs and message boxes, and 0xFFFF the id of the
        // control that holds a message box's text. The whole text must match.
        return classOf(window) == L"#32770" && utf8(textOf(GetDlgItem(window, 0xFFFF))) == text;
    });
}

// The dialog of that process; the wizard's caption changes from page to page.
HWND dialogOf(DWORD process)
{
    return topWindow([&](HWND window) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        return owner == process && classOf(window) == L"#32770";
    });
}

BOOL CALLBACK collectChild(HWND window, LPARAM list)
{
    // These style bits mean a picture only for the class Static. A button uses the same bits for
    // its own kinds: BS_AUTOCHECKBOX has the value of SS_ICON. Hence the class is checked as well.
    const LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
    const bool picture = classOf(window) == L"Static" && (type == SS_ICON || type == SS_BITMAP);
    if (IsWindowVisible(window) && !picture)
        reinterpret_cast<std::vector<HWND> *>(list)->push_back(window);
    return TRUE;
}

// The visible controls of a window and of the pages inside it.
std::vector<HWND> controlsOf(HWND window)
{
    std::vector<HWND> controls;
    EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// Controls without a text are dropped, so an empty list may also mean a window that has already
// gone.
std::vector<std::string> textsOf(HWND window)
{
    std::vector<std::string> texts;
    for (HWND control : controlsOf(window))
        if (const std::wstring text = textOf(control); !text.empty())
            texts.push_back(utf8(text));
    return texts;
}

// For failure messages: what the window shows at the moment of the failure.
std::string shownBy(HWND window)
{
    return IsWindow(window) ? listed(textsOf(window)) : "no window";
}

bool shows(HWND window, const char *text)
{
    // Compares the whole text of a control, not a part of it, so line breaks must be given as \r\n
    // where the control has them.
    const std::vector<std::string> texts = textsOf(window);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The caption includes the & of the access key. A button that is hidden, as on a page not shown,
// is not found, since controlsOf lists visible controls only.
HWND buttonOf(HWND window, const char *caption)
{
    for (HWND control : controlsOf(window))
        if (classOf(control) == L"Button" && utf8(textOf(control)) == caption)
            return control;
    return nullptr;
}

// A program and every process it starts, in a job object: the program's own
// end and exit code are what a script sees; the job tells when the last of
// them has ended. Whatever still runs at the end of a test is ended.
class Started
{
public:
    // environment: NUL-separated, as CreateProcessW takes it; empty for the test's own.
    explicit Started(std::wstring commandLine, const std::wstring &environment = {})
    {
        // A manual-reset event: once set it stays set, so waitForAll may be called again and
        // returns at once.
        allEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        REQUIRE(allEnded);
        job = CreateJobObjectW(nullptr, nullptr);
        port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
        REQUIRE(job);
        REQUIRE(port);
        // The job's handle serves as the key of its messages, which tells them from stopKey. The
        // port is tied to the job before a process enters it, so no message is missed.
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
        REQUIRE(SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                        sizeof association));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        INFO("command line: ", utf8(commandLine));
        // CreateProcessW wants writable memory for the command line and a non-const pointer for
        // the block, hence the copies. The block must end with two NULs: the last variable brings
        // one, the string's own terminator is the other.
        std::wstring block = environment;
        // Started suspended, so that the program is in the job before its first instruction;
        // whatever it starts then belongs to the job too.
        REQUIRE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                               CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT,
                               block.empty() ? nullptr : block.data(), nullptr, &startup, &started));
        process = started.hProcess;
        id = started.dwProcessId;
        const bool inJob = AssignProcessToJobObject(job, process);
        // Outside the job nothing would end it later, and it would stay suspended. It is ended
        // here, before the REQUIRE below leaves the constructor.
        if (!inJob)
            TerminateProcess(process, 1);
        else
            ResumeThread(started.hThread);
        CloseHandle(started.hThread);
        REQUIRE(inJob);
        // Started last, because the thread uses the port and the event from its first moment.
        watcher = std::thread(&Started::watch, this);
    }
    ~Started()
    {
        // The order matters: end the processes, wake the watcher with stopKey, wait for it, and
        // only then close the port and the event it uses.
        TerminateJobObject(job, 1);
        PostQueuedCompletionStatus(port, 0, stopKey, nullptr);
        watcher.join();
        CloseHandle(process);
        CloseHandle(port);
        CloseHandle(job);
        CloseHandle(allEnded);
    }
    // The watcher thread holds this object's address, and the handles have one owner, so copying
    // is ruled out.
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    // True once the started program has ended.
    bool ended(DWORD milliseconds) { return WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0; }

    // True once no process of the job runs any more.
    bool waitForAll(DWORD milliseconds) { return WaitForSingleObject(allEnded, milliseconds) == WAIT_OBJECT_0; }

    // The started program's exit code; STILL_ACTIVE while it runs.
    DWORD exitCode()
    {
        // Right after ended() returned true this is the final code. It says nothing about
        // processes the program started.
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }

    HANDLE process = nullptr;
    // Finds the program's windows. A window of a process that it starts has another id.
    DWORD id = 0;

private:
    static constexpr ULONG_PTR stopKey = 1;

    void watch()
    {
        for (;;) {
            DWORD message = 0;
            ULONG_PTR key = 0;
            LPOVERLAPPED data = nullptr;
            // Blocks without a time limit, so the thread ends only by the packet the destructor
            // posts or by a failing port.
            if (!GetQueuedCompletionStatus(port, &message, &key, &data, INFINITE) || key == stopKey)
                return;
            // The job reports this when its number of running processes falls to zero. Its other
            // messages, such as a new process, are passed over.
            if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO)
                SetEvent(allEnded);
        }
    }

    HANDLE job = nullptr;
    HANDLE port = nullptr;
    HANDLE allEnded = nullptr;
    std::thread watcher;
};

std::wstring inQuotes(const std::wstring &path)
{
    // Needed for paths with blanks, such as those under Program Files. A Windows path cannot
    // contain a quotation mark, so nothing is escaped.
    return L'"' + path + L'"';
}

// The uninstaller's first page, shown by its copy in %TEMP%.
HWND uninstallerPage()
{
    // Searches all processes, as the copy is not the process the test started. The button tells
    // this page from other dialogs.
    return topWindow(
        [](HWND window) { return classOf(window) == L"#32770" && buttonOf(window, "&Deinstallieren") != nullptr; });
}

// The program, the uninstaller that the entry starts, and NSIS's uninstaller that it runs.
const std::vector<std::string> installedFiles{"Kulissenhof.exe", "Uninstall.dat", "Uninstall.exe"};

std::wstring uninstaller(const std::wstring &folder = installFolder())
{
    // The folder differs from the default only in the nested suite.
    return folder + L"\\Uninstall.exe";
}

// The installation in that folder, with its link and its uninstall entry.
void checkInstalled(const std::wstring &folder = installFolder())
{
    // The folder must hold exactly the three files, so a leftover fails this as well as a missing
    // file. The list is compared in the sorted order of filesIn.
    const std::vector<std::string> files = filesIn(folder);
    INFO("files: ", listed(files));
    CHECK(files == installedFiles);
    CHECK(exists(startMenuLink()));
    CHECK(lower(entry(L"InstallLocation")) == lower(folder));
    CHECK(lower(entry(L"QuietUninstallString")) == lower(inQuotes(uninstaller(folder)) + L" /S"));
}

// The installed program with its window, closed at the end of a test.
struct Running
{
    // Must be declared before window: members are set up in this order, and the constructor
    // searches with program.id. If the window never appears, the REQUIRE throws, and the
    // destructor of program still ends the process.
    Started program{inQuotes(installFolder() + L"\\Kulissenhof.exe")};
    HWND window = nullptr;

    Running() { REQUIRE(waitFor([&] { return (window = topWindow(program.id, L"TForm1", wide(texte::titel))); })); }
    ~Running() { close(); }

    // May be called twice, by a test and then by the destructor: the second call finds no window
    // and a job that has already ended. It uses CHECK, as a REQUIRE would throw out of the
    // destructor.
    void close()
    {
        if (IsWindow(window))
            PostMessageW(window, WM_CLOSE, 0, 0);
        CHECK(program.waitForAll(10000));
    }
};

void checkNothingInstalled()
{
    // Looks at the default folder only; the nested suite has its own checks for other folders.
    CHECK_FALSE(exists(installFolder()));
    CHECK_FALSE(exists(startMenuLink()));
    CHECK_FALSE(keyExists(uninstallKey));
}

// The calling thread must have initialised COM. Any failure gives an empty path, which then fails
// the caller's comparison.
std::wstring linkTarget(const std::wstring &link)
{
    std::wstring target;
    IShellLinkW *shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&shellLink)))) {
        IPersistFile *file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            wchar_t path[MAX_PATH] = L"";
            // The link has to be loaded from its file before it can be asked for its path; &&
            // keeps that order.
            if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
                SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
                target = path;
            file->Release();
        }
        shellLink->Release();
    }
    return target;
}

std::wstring imageOf(HANDLE process)
{
    wchar_t path[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return {};
    // size goes in as the room in the buffer and comes back as the length without the terminator.
    return std::wstring(path, size);
}


std::wstring tempFolder()
{
    wchar_t path[MAX_PATH + 1] = L"";
    REQUIRE(GetTempPathW(DWORD(std::size(path)), path));
    std::wstring folder = path;
    // GetTempPathW ends its path with a backslash. Callers add their own, and one counts the
    // length of the result to the character.
    while (folder.ends_with(L'\\'))
        folder.pop_back();
    return folder;
}

// Names that have disappeared since before are not reported, only new ones.
std::vector<std::string> addedTo(const std::wstring &folder, const std::vector<std::string> &before)
{
    std::vector<std::string> added;
    for (const std::string &name : filesIn(folder))
        if (std::find(before.begin(), before.end(), name) == before.end())
            added.push_back(name);
    return added;
}

// The paths Windows deletes at the next restart (MoveFileEx's list), lower case,
// without a trailing backslash.
std::vector<std::wstring> deletedAtRestart()
{
    std::vector<std::wstring> paths;
    DWORD size = 0;
    const wchar_t *const key = L"System\\CurrentControlSet\\Control\\Session Manager";
    // The first call only asks for the size, in bytes. A missing value means that nothing is
    // waiting for the restart.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS)
        return paths;
    std::wstring list(size / sizeof(wchar_t) + 1, L'\0');
    REQUIRE(RegGetValueW(HKEY_LOCAL_MACHINE, key, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr,
                         list.data(), &size) == ERROR_SUCCESS);
    // Pairs of source and target; an empty target deletes the source.
    std::vector<std::wstring> names;
    // An empty string is data here, not the end of the list, so the split keeps it. "a", "", "b",
    // "c" are two pairs: a is deleted, b is renamed to c. The find and the step past each NUL run
    // through to the end of the buffer.
    for (std::size_t at = 0; at < list.size() && names.size() < 100000;) {
        const std::size_t end = list.find(L'\0', at);
        names.push_back(list.substr(at, end - at));
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
        std::wstring path = names[i];
        // Skips renames, and also the empty strings that the closing NULs leave at the end.
        if (path.empty() || !names[i + 1].empty())
            continue;
        if (path.starts_with(L"\\??\\"))
            path.erase(0, 4);
        while (path.ends_with(L'\\'))
            path.pop_back();
        paths.push_back(lower(path));
    }
    return paths;
}

bool toBeDeleted(const std::wstring &path)
{
    // Reads the list anew on each call, so it sees what an uninstaller has just added.
    const std::vector<std::wstring> paths = deletedAtRestart();
    return std::find(paths.begin(), paths.end(), lower(path)) != paths.end();
}

// Those of the names in the folder that the next restart does not delete.
std::vector<std::string> notToBeDeleted(const std::wstring &folder, const std::vector<std::string> &names)
{
    // An empty result means that all the given names go at the restart. It is also empty when no
    // names are given, so a caller that expects a file has to check that separately.
    std::vector<std::string> staying;
    for (const std::string &name : names)
        if (!toBeDeleted(folder + L"\\" + wide(name.c_str())))
            staying.push_back(name);
    return staying;
}

// The test's environment with TEMP and TMP in that folder, as CreateProcessW takes it.
std::wstring withTemp(const std::wstring &folder)
{
    std::wstring block;
    wchar_t *own = GetEnvironmentStringsW();
    REQUIRE(own);
    // The block is a row of NUL-terminated strings, closed by an empty one; each step goes past
    // one string and its NUL.
    for (const wchar_t *variable = own; *variable; variable += std::wcslen(variable) + 1) {
        // The name is what stands before the first =. Entries that begin with =, in which Windows
        // keeps the current folder of a drive, get an empty name and are copied like the rest.
        const std::wstring name = lower(std::wstring(variable).substr(0, std::wstring(variable).find(L'=')));
        if (name != L"temp" && name != L"tmp")
            block.append(variable).push_back(L'\0');
    }
    FreeEnvironmentStringsW(own);
    for (const wchar_t *name : {L"TEMP=", L"TMP="})
        block.append(name).append(folder).push_back(L'\0');
    return block;
}

} // namespace

TEST_SUITE("wizard")
{
    TEST_CASE("the wizard is German, shows Program Files, and Abbrechen leaves nothing behind")
    {
        REQUIRE_FALSE(setupProgram.empty());
        const std::wstring title = L"Installation von " + wide(texte::titel);
        Started setup(inQuotes(setupProgram));
        HWND wizard = nullptr;
        // Class and title are checked as well as the process, so another window of the installer
        // cannot be taken for the wizard.
        REQUIRE(waitFor([&] { return (wizard = topWindow(setup.id, L"#32770", title)) != nullptr; }));

        // doctest builds this text only when a check fails, so it shows the page at that moment.
        // shownBy therefore has to cope with a window that has gone.
        INFO("the wizard shows: ", shownBy(wizard));

        // The welcome page.
        REQUIRE(waitFor([&] { return shows(wizard, "Willkommen zur Installation\r\nvon Kulissenhof"); }));
        CHECK(shows(wizard, "Dieser Assistent wird Sie durch die Installation von Kulissenhof begleiten.\r\n\r\n"
                            "Es wird empfohlen, vor der Installation alle anderen Programme zu schließen, damit "
                            "bestimmte Systemdateien ohne Neustart ersetzt werden können.\r\n\r\n"
                            "Klicken Sie auf Weiter, um fortzufahren."));
        CHECK(buttonOf(wizard, "Abbrechen"));
        HWND next = buttonOf(wizard, "&Weiter >");
        REQUIRE(next);
        // Posted, not sent: a sent click returns only when the program has dealt with it, and for
        // Abbrechen that includes the question it opens, so the test would wait for itself.
        PostMessageW(next, BM_CLICK, 0, 0);

        // The folder page: Program Files, and no sizes (NSIS writes them with a decimal point).
        REQUIRE(waitFor([&] { return shows(wizard, "Zielverzeichnis auswählen"); }));
        CHECK(shows(wizard, "Wählen Sie das Verzeichnis aus, in das Kulissenhof installiert werden soll."));
        // The folder page must offer the very folder the later suites look in.
        CHECK(shows(wizard, utf8(installFolder()).c_str()));
        CHECK(buttonOf(wizard, "&Installieren"));
        CHECK(buttonOf(wizard, "< &Zurück"));
        CHECK(buttonOf(wizard, "&Durchsuchen ..."));
        const std::vector<std::string> texts = textsOf(wizard);
        CHECK(std::none_of(texts.begin(), texts.end(),
                           [](const std::string &text) { return text.find("Speicher") != std::string::npos; }));

        // Abbrechen asks first; the installer ends as cancelled by the user.
        HWND cancel = buttonOf(wizard, "Abbrechen");
        REQUIRE(cancel);
        PostMessageW(cancel, BM_CLICK, 0, 0);
        HWND question = nullptr;
        // The question has the same class and title as the wizard, so the wizard is left out of
        // the search.
        REQUIRE(waitFor([&] { return (question = topWindow(setup.id, L"#32770", title, wizard)) != nullptr; }));
        CHECK(GetWindow(question, GW_OWNER) == wizard);
        CHECK(utf8(textOf(GetDlgItem(question, 0xFFFF))) ==
              "Sind Sie sicher, dass Sie die Installation von Kulissenhof abbrechen möchten?");
        // By its id, whatever its caption says.
        HWND yes = GetDlgItem(question, IDYES);
        REQUIRE(yes);
        PostMessageW(yes, BM_CLICK, 0, 0);
        REQUIRE(setup.waitForAll(20000));
        CHECK(setup.exitCode() == 1);
        checkNothingInstalled();
    }
}

TEST_SUITE("installed")
{
    TEST_CASE("Apps & features lists it with name, version and the program's icon, and no publisher")
    {
        const std::wstring program = installFolder() + L"\\Kulissenhof.exe";
        CHECK(utf8(entry(L"DisplayName")) == texte::titel);
        CHECK(utf8(entry(L"DisplayVersion")) == "1.0.0.0");
        CHECK(lower(entry(L"DisplayIcon")) == lower(program));
        // With index -1 ExtractIconExW takes out no icon and returns how many the file holds.
        CHECK(ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0) == 1);
        CHECK(lower(entry(L"InstallLocation")) == lower(installFolder()));
        CHECK(lower(entry(L"UninstallString")) == lower(inQuotes(installFolder() + L"\\Uninstall.exe")));
        CHECK(lower(entry(L"QuietUninstallString")) == lower(inQuotes(installFolder() + L"\\Uninstall.exe") + L" /S"));
        // The value must not exist at all; an empty one would not pass.
        CHECK(entry(L"Publisher") == L"<none>");
        CHECK(entryNumber(L"NoModify") == 1);
        CHECK(entryNumber(L"NoRepair") == 1);
        // In KiB, what the folder holds.
        ULONGLONG bytes = 0;
        for (const std::string &name : filesIn(installFolder())) {
            WIN32_FILE_ATTRIBUTE_DATA file{};
            GetFileAttributesExW((installFolder() + L"\\" + wide(name.c_str())).c_str(), GetFileExInfoStandard, &file);
            bytes += file.nFileSizeLow;
        }
        // Without this, an empty folder and a size of 0 would agree and pass.
        CHECK(bytes > 0);
        // The bytes of all files are added first and then rounded down once: files of 1000 and
        // 1500 bytes make 2500, that is 2 KiB, while rounding each file would give 1.
        CHECK(entryNumber(L"EstimatedSize") == DWORD(bytes / 1024));
    }

    TEST_CASE("Program Files holds the program and its uninstaller, nothing else")
    {
        const std::vector<std::string> files = filesIn(installFolder());
        INFO("files: ", listed(files));
        CHECK(files == installedFiles);
    }

    TEST_CASE("the uninstaller that the entry starts has the program's icon and asks for administrator rights")
    {
        const std::wstring program = uninstaller();
        CHECK(ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0) == 1);
        // Mapped as data only, so none of the uninstaller's code runs and no rights are asked for.
        HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        REQUIRE(image);
        std::string manifest;
        // Type 24 is RT_MANIFEST, and id 1 is the manifest of a program. The text is copied before
        // FreeLibrary, because the pointer from LockResource leads into the mapped file.
        if (HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
            if (HGLOBAL loaded = LoadResource(image, found))
                manifest.assign(static_cast<const char *>(LockResource(loaded)), SizeofResource(image, found));
        FreeLibrary(image);
        INFO("manifest: ", manifest);
        // Looks for the element letter by letter, so other spacing or another order of attributes
        // fails as well.
        CHECK(manifest.find(R"(<requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>)") !=
              std::string::npos);
    }

    TEST_CASE("the Start-menu entry starts the installed program, which closes with exit code 0")
    {
        const std::wstring program = installFolder() + L"\\Kulissenhof.exe";
        const std::wstring link = startMenuLink();
        REQUIRE(exists(link));
        // linkTarget and the shell's start of a link both need COM on this thread.
        REQUIRE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        CHECK(lower(linkTarget(link)) == lower(program));

        // As the Start menu starts it. Wine gives no process handle for a link,
        // so the program's process is found by its window.
        SHELLEXECUTEINFOW start{};
        start.cbSize = sizeof start;
        // NO_UI keeps Windows from showing an error box that nobody would close here.
        start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        start.lpFile = link.c_str();
        start.nShow = SW_SHOWNORMAL;
        REQUIRE(ShellExecuteExW(&start));
        if (start.hProcess)
            CloseHandle(start.hProcess);
        HWND window = nullptr;
        // Process 0 means any, so the image path is compared below to make sure the window belongs
        // to the installed program.
        REQUIRE(waitFor([&] { return (window = topWindow(0, L"TForm1", wide(texte::titel))) != nullptr; }));
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        // Opened while the program still runs: the handle keeps the exit code readable after the
        // end. Each right has its use below: querying, waiting, and ending it if it does not
        // close.
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
        REQUIRE(process);
        CHECK(lower(imageOf(process)) == lower(program));

        PostMessageW(window, WM_CLOSE, 0, 0);
        CHECK(WaitForSingleObject(process, 10000) == WAIT_OBJECT_0);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        CHECK(code == 0);
        // Otherwise the program would run on into the next suites, which expect it closed.
        if (code == STILL_ACTIVE)
            TerminateProcess(process, 1);
        CloseHandle(process);
        CoUninitialize();
    }
}

TEST_SUITE("running")
{

    // Compared letter for letter by boxSaying, so it must change together with the installer's own
    // text.
    const char *const runningText =
        "Kulissenhof läuft noch. Bitte schließen Sie das Programm und klicken Sie dann auf Wiederholen.";

    TEST_CASE("while Kulissenhof runs, a silent uninstall or install fails with exit code 2 and changes nothing")
    {
        REQUIRE_FALSE(setupProgram.empty());
        const struct
        {
            const char *name;
            std::wstring command;
        } cases[] = {
            {"the registered quiet uninstall", entry(L"QuietUninstallString")},
            // NSIS sees a quoted _?= only as a word: NSIS's stub would end with 0 at once.
            {"the uninstaller with a quoted _?=",
             inQuotes(uninstaller()) + L" /S " + inQuotes(L"_?=" + installFolder())},
            {"the uninstaller with _?= last, unquoted", inQuotes(uninstaller()) + L" /S _?=" + installFolder()},
            {"a silent install over it", inQuotes(setupProgram) + L" /S"},
        };
        // doctest runs the test case again for each SUBCASE and enters one of them each time, so
        // every command meets a newly started program, and the table is built anew as well.
        for (const auto &c : cases)
            SUBCASE(c.name)
            {
                // Before run, so that the program's window is up when the command looks for it. In
                // reverse order at the end, the command's processes are ended first and the
                // program is closed after them.
                Running kasse;
                Started run(c.command);
                REQUIRE(run.ended(30000));
                // 2 stands for a failure, unlike the 1 that the cancelled runs in this suite
                // return.
                CHECK(run.exitCode() == 2);
                // Nothing it started runs on.
                CHECK(run.waitForAll(5000));
                // The program must still be open, so the command may not have closed it to get its
                // way.
                CHECK(IsWindow(kasse.window));
                checkInstalled();
            }
    }

    TEST_CASE("where it cannot run NSIS's uninstaller, the uninstaller fails with exit code 2, silent or saying why")
    {
        const std::wstring core = installFolder() + L"\\Uninstall.dat";
        // Renamed within the same folder, so putting it back is only another rename.
        const std::wstring aside = installFolder() + L"\\Uninstall.dat.beiseite";
        // NSIS reads 1023 characters of its command line: with these arguments the
        // folder after " _?=" would lose its last few (as many as the copy's name
        // in %TEMP%, of up to four hex digits, is shorter): another folder.
        const std::size_t copyName = tempFolder().size() + std::wstring_view(L"\\Kul0000.tmp").size();
        // The sum counts the line NSIS would get: 2 quotation marks, the copy's path, 5 for " /S
        // /", 4 for " _?=" and the folder. With a %TEMP% path of 20 characters and C:\Program
        // Files\Kulissenhof that is 2 + 32 + 5 + 4 + 28 = 71, so 958 x follow and the line has
        // 1029 characters, 6 over the limit. A copy's name with one hex digit instead of four
        // still leaves 3 over.
        const std::wstring tooLong =
            entry(L"QuietUninstallString") + L" /" +
            std::wstring(1023 + 6 - (2 + copyName + 5 + 4 + installFolder().size()), L'x');
        const std::string missing = "Kulissenhof kann nicht deinstalliert werden: Eine Datei fehlt.\n\n" + utf8(core);
        const struct
        {
            const char *name;
            std::wstring command;
            bool coreAside;
            std::string says; // empty: no box
        } cases[] = {
            {"Uninstall.dat missing, the registered quiet uninstall", entry(L"QuietUninstallString"), true, ""},
            {"Uninstall.dat missing, the registered uninstall", entry(L"UninstallString"), true, missing},
            {"a command line too long for NSIS", tooLong, false, ""},
        };
        for (const auto &c : cases)
            SUBCASE(c.name)
            {
                if (c.coreAside)
                    REQUIRE(MoveFileW(core.c_str(), aside.c_str()));
                // Taken just before the start, so that only this run's files count as added.
                const std::vector<std::string> tempBefore = filesIn(tempFolder());
                Started run(c.command);
                if (!c.says.empty()) {
                    HWND box = nullptr;
                    REQUIRE(waitFor([&] {
                        return (box = topWindow(run.id, L"#32770", L"Deinstallation von Kulissenhof")) != nullptr;
                    }));
                    const std::string text = utf8(textOf(GetDlgItem(box, 0xFFFF)));
                    INFO("the box says: ", text);
                    // Only the beginning and the end are compared; what stands between them is
                    // left open. Error 2 is the Windows code for a file not found.
                    CHECK(text.starts_with(c.says + "\n\n"));
                    CHECK(text.ends_with(" (Fehler 2)"));
                    REQUIRE(GetDlgItem(box, IDOK));
                    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                }
                REQUIRE(run.ended(20000));
                CHECK(run.exitCode() == 2);
                CHECK(run.waitForAll(5000));
                if (c.coreAside)
                    REQUIRE(MoveFileW(aside.c_str(), core.c_str()));
                // Only after the file is back under its own name, since checkInstalled accepts
                // exactly the three installed files.
                checkInstalled();
                INFO("added to %TEMP%: ", listed(addedTo(tempFolder(), tempBefore)));
                // A failed run must take its copy in %TEMP% away again at once, unlike the
                // successful one in the uninstall suite.
                CHECK(addedTo(tempFolder(), tempBefore).empty());
            }
    }

    TEST_CASE("while Kulissenhof runs, the uninstaller and the wizard ask to close it; Abbrechen changes nothing")
    {
        REQUIRE_FALSE(setupProgram.empty());
        const struct
        {
            const char *name;
            std::wstring command;
            // The buttons to press, in this order, before the box appears. The uninstaller asks
            // before its first page, so its list is empty.
            std::vector<const char *> wizardButtons;
        } cases[] = {
            {"the uninstaller", entry(L"UninstallString"), {}},
            {"the wizard", inQuotes(setupProgram), {"&Weiter >", "&Installieren"}},
        };
        for (const auto &c : cases)
            SUBCASE(c.name)
            {
                Running kasse;
                Started run(c.command);
                for (const char *caption : c.wizardButtons) {
                    HWND button = nullptr;
                    // Looks up the dialog and the button anew on each try, because the pages
                    // replace their controls, and waits until the button is enabled: a click
                    // before that would be lost.
                    REQUIRE(waitFor([&] {
                        HWND wizard = dialogOf(run.id);
                        return wizard && (button = buttonOf(wizard, caption)) && IsWindowEnabled(button);
                    }));
                    PostMessageW(button, BM_CLICK, 0, 0);
                }
                HWND box = nullptr;
                // Searched by its text in all processes, as the box may belong to a process that
                // the started one runs.
                REQUIRE(waitFor([&] { return (box = boxSaying(runningText)) != nullptr; }));
                CHECK(GetDlgItem(box, IDRETRY));
                REQUIRE(GetDlgItem(box, IDCANCEL));
                // Retry and Cancel without OK: a box with only an OK would leave the user no
                // choice.
                CHECK_FALSE(GetDlgItem(box, IDOK));
                PostMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
                REQUIRE(run.ended(20000));
                CHECK(run.exitCode() == 1);
                CHECK(IsWindow(kasse.window));
                checkInstalled();
            }
    }

    TEST_CASE("Wiederholen asks again while Kulissenhof runs and goes on once it is closed")
    {
        Running kasse;
        Started run(entry(L"UninstallString"));
        HWND box = nullptr;
        REQUIRE(waitFor([&] { return (box = boxSaying(runningText)) != nullptr; }));
        PostMessageW(GetDlgItem(box, IDRETRY), BM_CLICK, 0, 0);
        HWND again = nullptr;
        // The first box has to be gone before the second is looked for; otherwise the old one,
        // with the same text, would be taken for the new.
        REQUIRE(waitFor([&] { return !IsWindow(box) && (again = boxSaying(runningText)) != nullptr; }));

        // Returns only when the program has ended, so the next Wiederholen cannot still find it
        // running.
        kasse.close();
        PostMessageW(GetDlgItem(again, IDRETRY), BM_CLICK, 0, 0);
        // The uninstaller's first page; cancelled there, it leaves everything.
        HWND wizard = nullptr;
        REQUIRE(waitFor([&] { return (wizard = uninstallerPage()) != nullptr; }));
        // With the first page open, the question must not be open beside it.
        CHECK_FALSE(boxSaying(runningText));
        HWND cancel = buttonOf(wizard, "Abbrechen");
        REQUIRE(cancel);
        PostMessageW(cancel, BM_CLICK, 0, 0);
        REQUIRE(run.ended(20000));
        CHECK(run.exitCode() == 1);
        checkInstalled();
    }

    TEST_CASE("Kulissenhof started while the uninstaller's first page is open stops it before the entry goes")
    {
        // Here the uninstaller comes first and the program second: the check at the start has
        // passed, and only deleting the running program's file can stop the uninstall.
        Started run(entry(L"UninstallString"));
        HWND wizard = nullptr;
        REQUIRE(waitFor([&] { return (wizard = uninstallerPage()) != nullptr; }));
        Running kasse;
        PostMessageW(buttonOf(wizard, "&Deinstallieren"), BM_CLICK, 0, 0);
        const std::string failed =
            utf8(installFolder()) + "\\Kulissenhof.exe konnte nicht gelöscht werden. Kulissenhof bleibt installiert.";
        INFO("the uninstaller shows: ", shownBy(wizard));
        REQUIRE(waitFor([&] { return shows(wizard, failed.c_str()); }));
        CHECK(shows(wizard, "Abbruch der Deinstallation"));
        HWND close = buttonOf(wizard, "Abbrechen");
        REQUIRE(close);
        PostMessageW(close, BM_CLICK, 0, 0);
        REQUIRE(run.ended(20000));
        // Although the page is closed with Abbrechen, the code is 2: the uninstall failed and was
        // not called off by the user.
        CHECK(run.exitCode() == 2);
        CHECK(IsWindow(kasse.window));
        checkInstalled();
    }
}

TEST_SUITE("uninstall")
{
    TEST_CASE("the registered quiet uninstall has removed the files, the folder, the link and the entry when it ends")
    {
        const std::wstring command = entry(L"QuietUninstallString");
        REQUIRE(command != L"<none>");
        const std::vector<std::string> tempBefore = filesIn(tempFolder());
        Started uninstall(command);
        // Waits for the started process alone. The checks that follow come before waitForAll on
        // purpose: everything must be gone by now, not only when the last helper process has
        // ended.
        REQUIRE(uninstall.ended(30000));
        CHECK(uninstall.exitCode() == 0);
        {
            INFO("left in the folder: ", listed(filesIn(installFolder())));
            checkNothingInstalled();
        }
        CHECK(uninstall.waitForAll(5000));
        // In %TEMP% the uninstaller that waited, moved there, and nothing else:
        // NSIS's copy is gone, and the moved one goes at the next restart.
        const std::vector<std::string> added = addedTo(tempFolder(), tempBefore);
        INFO("added to %TEMP%: ", listed(added));
        // The number is needed beside the next check, which would also pass for an empty list.
        CHECK(added.size() == 1);
        CHECK(notToBeDeleted(tempFolder(), added).empty());
    }
}

TEST_SUITE("nested")
{
    TEST_CASE("however started, the uninstaller removes the folders the installer made, if they are empty, and no other")
    {
        REQUIRE_FALSE(setupProgram.empty());
        // Blanks and what a shell would read: the folder is never given to one.
        const std::wstring top = L"C:\\Kasse & 100 % \u00c4 \u00d6";
        wchar_t otherVolume[MAX_PATH] = L"";
        // installer.sh names a folder on another file system, a volume of its own to Wine.
        REQUIRE(GetEnvironmentVariableW(L"KULISSENHOF_OTHER_VOLUME", otherVolume, MAX_PATH));
        REQUIRE(exists(otherVolume));
        // How the uninstall is started: by the registered quiet command as it stands, with _?=
        // added in quotation marks or bare at the end, through the pages, or with %TEMP% on the
        // other volume.
        enum How { quiet, quotedFolder, folderLast, pages, tempElsewhere };
        const struct
        {
            const char *name;
            std::wstring folder;
            // The test makes top before the installer runs. The uninstaller must then leave it, as
            // it was not the installer's.
            bool topExisted;
            int installs;
            // Relative to top, with its backslash; null adds no file.
            const wchar_t *fileAdded;
            // Whether top is there after the uninstall: it stays if it was there before or if
            // something else lies in it.
            bool topStays;
            How how;
        } cases[] = {
            {"two new folders", top + L"\\Kulissenhof", false, 1, nullptr, false, quiet},
            {"three new folders, a quoted _?= given", top + L"\\Abend\\Kulissenhof", false, 1, nullptr, false,
             quotedFolder},
            {"installed twice, _?= given last", top + L"\\Kulissenhof", false, 2, nullptr, false, folderLast},
            {"the upper folder was there, through the uninstaller's pages", top + L"\\Kulissenhof", true, 1, nullptr,
             true, pages},
            {"into an empty folder that was there", top, true, 1, nullptr, true, quiet},
            {"a file was put beside the program's folder", top + L"\\Kulissenhof", false, 1, L"\\Notiz.txt", true,
             quiet},
            {"%TEMP% on another volume: the folders go at the next restart", top + L"\\Kulissenhof", false, 1, nullptr,
             false, tempElsewhere},
        };
        for (const auto &c : cases)
            SUBCASE(c.name)
            {
                if (c.topExisted)
                    REQUIRE(CreateDirectoryW(top.c_str(), nullptr));
                // At the second install the folders are already there, yet the uninstall must
                // still remove them, so what the first install made must not be forgotten.
                for (int i = 0; i < c.installs; ++i) {
                    // NSIS takes everything after /D= as the folder, so it has to come last and
                    // without quotation marks, even with blanks in it.
                    Started setup(inQuotes(setupProgram) + L" /S /D=" + c.folder);
                    REQUIRE(setup.ended(30000));
                    CHECK(setup.exitCode() == 0);
                }
                checkInstalled(c.folder);
                if (c.fileAdded) {
                    // CREATE_NEW fails if the file already exists, so a leftover from an earlier
                    // run is noticed.
                    HANDLE file = CreateFileW((top + c.fileAdded).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
                    REQUIRE(file != INVALID_HANDLE_VALUE);
                    CloseHandle(file);
                }

                // Only the pages need the command without /S.
                const std::wstring registered = entry(c.how == pages ? L"UninstallString" : L"QuietUninstallString");
                std::wstring command = registered;
                std::wstring environment;
                // The quotation marks enclose the whole word, _?= included, and not just the
                // folder.
                if (c.how == quotedFolder)
                    command += L" " + inQuotes(L"_?=" + c.folder);
                else if (c.how == folderLast)
                    command += L" _?=" + c.folder;
                else if (c.how == tempElsewhere)
                    environment = withTemp(otherVolume);
                // With an empty environment the uninstaller inherits the test's own.
                Started uninstall(command, environment);
                if (c.how == pages) {
                    HWND wizard = nullptr;
                    REQUIRE(waitFor([&] { return (wizard = uninstallerPage()) != nullptr; }));
                    PostMessageW(buttonOf(wizard, "&Deinstallieren"), BM_CLICK, 0, 0);
                    HWND close = nullptr;
                    INFO("the uninstaller shows: ", shownBy(wizard));
                    // The closing text alone is not enough: the button has to be there and enabled
                    // before it can take the click.
                    REQUIRE(waitFor([&] {
                        return shows(wizard, "Die Deinstallation ist vollständig") &&
                               (close = buttonOf(wizard, "&Beenden")) != nullptr && IsWindowEnabled(close);
                    }));
                    PostMessageW(close, BM_CLICK, 0, 0);
                }
                // When it ends, all is done.
                REQUIRE(uninstall.ended(30000));
                CHECK(uninstall.exitCode() == 0);
                CHECK_FALSE(keyExists(uninstallKey));
                // True only for the case that installs straight into top. In the case with the
                // upper folder, top was there but the program's folder in it was not.
                const bool folderWasThere = c.topExisted && c.folder == top;
                if (c.how == tempElsewhere) {
                    // Moved to another volume, Windows copies a file; the running one stays.
                    INFO("left in the folder: ", listed(filesIn(c.folder)));
                    CHECK(filesIn(c.folder) == std::vector<std::string>{"Uninstall.exe"});
                    CHECK(notToBeDeleted(c.folder, filesIn(c.folder)).empty());
                    // Both folders have to be on the list, since the file left in the inner one
                    // keeps either from being removed now.
                    CHECK(toBeDeleted(c.folder));
                    CHECK(toBeDeleted(top));
                    CHECK(filesIn(otherVolume).empty());
                    // What the restart would do.
                    REQUIRE(uninstall.waitForAll(5000));
                    // First the file, then the folder, as RemoveDirectoryW takes only empty
                    // folders. The file can go because the processes have ended by now.
                    CHECK(DeleteFileW(uninstaller(c.folder).c_str()));
                    CHECK(RemoveDirectoryW(c.folder.c_str()));
                } else {
                    // The program's folder goes unless it was there before; then it stays, emptied.
                    CHECK(exists(c.folder) == folderWasThere);
                    INFO("left in the folder: ", listed(filesIn(c.folder)));
                    // Also holds when the folder is gone; the check above tells the two apart.
                    CHECK(filesIn(c.folder).empty());
                    CHECK(exists(top) == c.topStays);
                }
                if (c.fileAdded)
                    CHECK(exists(top + c.fileAdded));

                // Whatever stays is the test's own.
                if (c.fileAdded)
                    DeleteFileW((top + c.fileAdded).c_str());
                // From the inside out. A folder that is already gone makes the call fail without
                // harm, and the next case finds none of them, as CreateDirectoryW above requires.
                RemoveDirectoryW((top + L"\\Abend").c_str());
                RemoveDirectoryW(top.c_str());
            }
    }
}

int main(int argc, char **argv)
{
    // The installer's path, the one argument that is not doctest's, read as
    // Windows gave it rather than in the ANSI code page.
    int count = 0;
    if (wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        // Starts at 1 to pass over the program's own name. Options such as -ts=wizard begin with a
        // hyphen and are left to doctest; of several other arguments the last one counts.
        for (int i = 1; i < count; ++i)
            if (arguments[i][0] != L'-')
                setupProgram = arguments[i];
        // One block holds the array and its strings; the path has been copied out of it by now.
        LocalFree(arguments);
    }
    // Wine starts the desktop's process with the prefix's first window: started
    // from a program in a test's job, it would stay in that job, which then never
    // ends. Asked for here, it starts outside every job.
    GetDesktopWindow();
    doctest::Context context(argc, argv);
    // Not zero when a check has failed, so the calling script can see it from the exit code.
    return context.run();
}
