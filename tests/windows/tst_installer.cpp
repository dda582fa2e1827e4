// The installer as a Windows user meets it, one suite per step of
// tests/windows/installer.sh, each run in the same fresh Wine:
//   tst_installer -ts=wizard SETUP.exe   the wizard speaks German; Abbrechen leaves nothing
//   tst_installer -ts=installed          after SETUP.exe /S: the entry under Apps & features,
//                                        the folder, the Start-menu link, the program started by it
//   tst_installer -ts=uninstall          the registered quiet uninstall removes all of it
#define DOCTEST_CONFIG_IMPLEMENT
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <doctest/doctest.h>

#include "texte.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring setupProgram;

const wchar_t *const uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kulissenhof";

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
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), size);
    result.resize(std::size_t(size - 1));
    return result;
}

// For failure messages: doctest does not print containers.
std::string listed(const std::vector<std::string> &texts)
{
    std::string list;
    for (const std::string &text : texts)
        list += (list.empty() ? "\"" : ", \"") + text + '"';
    return '{' + list + '}';
}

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
    return shellFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + wide(texte::titel) + L".lnk";
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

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
    if (RegGetValueW(HKEY_LOCAL_MACHINE, uninstallKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return DWORD(-1);
    return value;
}

bool waitFor(const std::function<bool()> &done, DWORD milliseconds = 20000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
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
    if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             5000, &length))
        return {};
    return std::wstring(text, std::min<std::size_t>(length, std::size(text) - 1));
}

std::wstring classOf(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, int(std::size(name)));
    return name;
}

struct TopSearch
{
    DWORD process;
    std::wstring windowClass;
    std::wstring title;
    HWND except;
    HWND found = nullptr;
};

BOOL CALLBACK findTop(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<TopSearch *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if ((search->process == 0 || process == search->process) && window != search->except && IsWindowVisible(window) &&
        classOf(window) == search->windowClass && textOf(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of that process (0: of any) with that class and title.
HWND topWindow(DWORD process, const wchar_t *windowClass, const std::wstring &title, HWND except = nullptr)
{
    TopSearch search{process, windowClass, title, except};
    EnumWindows(findTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK collectChild(HWND window, LPARAM list)
{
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
    const std::vector<std::string> texts = textsOf(window);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

HWND buttonOf(HWND window, const char *caption)
{
    for (HWND control : controlsOf(window))
        if (classOf(control) == L"Button" && utf8(textOf(control)) == caption)
            return control;
    return nullptr;
}

// A program and every process it starts, in a job object: done when the last
// of them has ended, as the uninstaller's copy of itself in %TEMP% has to be
// waited for too. Whatever still runs at the end of a test is ended.
class Started
{
public:
    explicit Started(std::wstring commandLine)
    {
        job = CreateJobObjectW(nullptr, nullptr);
        port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
        REQUIRE(job);
        REQUIRE(port);
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
        REQUIRE(SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                        sizeof association));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        INFO("command line: ", utf8(commandLine));
        REQUIRE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &started));
        process = started.hProcess;
        id = started.dwProcessId;
        const bool inJob = AssignProcessToJobObject(job, process);
        if (!inJob)
            TerminateProcess(process, 1);
        else
            ResumeThread(started.hThread);
        CloseHandle(started.hThread);
        REQUIRE(inJob);
    }
    ~Started()
    {
        TerminateJobObject(job, 1);
        CloseHandle(process);
        CloseHandle(port);
        CloseHandle(job);
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    // True once no process of the job runs any more.
    bool waitForAll(DWORD milliseconds)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= milliseconds)
                return false;
            DWORD message = 0;
            ULONG_PTR key = 0;
            LPOVERLAPPED data = nullptr;
            if (!GetQueuedCompletionStatus(port, &message, &key, &data, milliseconds - elapsed))
                return false;
            if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO)
                return true;
        }
    }
    DWORD exitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }

    HANDLE process = nullptr;
    DWORD id = 0;

private:
    HANDLE job = nullptr;
    HANDLE port = nullptr;
};

std::wstring inQuotes(const std::wstring &path)
{
    return L'"' + path + L'"';
}

void checkNothingInstalled()
{
    CHECK_FALSE(exists(installFolder()));
    CHECK_FALSE(exists(startMenuLink()));
    CHECK_FALSE(keyExists(uninstallKey));
}

std::wstring linkTarget(const std::wstring &link)
{
    std::wstring target;
    IShellLinkW *shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&shellLink)))) {
        IPersistFile *file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            wchar_t path[MAX_PATH] = L"";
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
    return std::wstring(path, size);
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
        REQUIRE(waitFor([&] { return (wizard = topWindow(setup.id, L"#32770", title)) != nullptr; }));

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
        PostMessageW(next, BM_CLICK, 0, 0);

        // The folder page: Program Files, and no sizes (NSIS writes them with a decimal point).
        REQUIRE(waitFor([&] { return shows(wizard, "Zielverzeichnis auswählen"); }));
        CHECK(shows(wizard, "Wählen Sie das Verzeichnis aus, in das Kulissenhof installiert werden soll."));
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
        REQUIRE(waitFor([&] { return (question = topWindow(setup.id, L"#32770", title, wizard)) != nullptr; }));
        CHECK(GetWindow(question, GW_OWNER) == wizard);
        CHECK(utf8(textOf(GetDlgItem(question, 0xFFFF))) ==
              "Sind Sie sicher, dass Sie die Installation von Kulissenhof abbrechen möchten?");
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
        CHECK(ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0) == 1);
        CHECK(lower(entry(L"InstallLocation")) == lower(installFolder()));
        CHECK(lower(entry(L"UninstallString")) == lower(inQuotes(installFolder() + L"\\Uninstall.exe")));
        CHECK(lower(entry(L"QuietUninstallString")) == lower(inQuotes(installFolder() + L"\\Uninstall.exe") + L" /S"));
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
        CHECK(bytes > 0);
        CHECK(entryNumber(L"EstimatedSize") == DWORD(bytes / 1024));
    }

    TEST_CASE("Program Files holds the program and its uninstaller, nothing else")
    {
        const std::vector<std::string> files = filesIn(installFolder());
        INFO("files: ", listed(files));
        CHECK(files == std::vector<std::string>{"Kulissenhof.exe", "Uninstall.exe"});
    }

    TEST_CASE("the Start-menu entry starts the installed program, which closes with exit code 0")
    {
        const std::wstring program = installFolder() + L"\\Kulissenhof.exe";
        const std::wstring link = startMenuLink();
        REQUIRE(exists(link));
        REQUIRE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        CHECK(lower(linkTarget(link)) == lower(program));

        // As the Start menu starts it. Wine gives no process handle for a link,
        // so the program's process is found by its window.
        SHELLEXECUTEINFOW start{};
        start.cbSize = sizeof start;
        start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        start.lpFile = link.c_str();
        start.nShow = SW_SHOWNORMAL;
        REQUIRE(ShellExecuteExW(&start));
        if (start.hProcess)
            CloseHandle(start.hProcess);
        HWND window = nullptr;
        REQUIRE(waitFor([&] { return (window = topWindow(0, L"TForm1", wide(texte::titel))) != nullptr; }));
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
        REQUIRE(process);
        CHECK(lower(imageOf(process)) == lower(program));

        PostMessageW(window, WM_CLOSE, 0, 0);
        CHECK(WaitForSingleObject(process, 10000) == WAIT_OBJECT_0);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        CHECK(code == 0);
        if (code == STILL_ACTIVE)
            TerminateProcess(process, 1);
        CloseHandle(process);
        CoUninitialize();
    }
}

TEST_SUITE("uninstall")
{
    TEST_CASE("the registered quiet uninstall removes the files, the folder, the link and the entry")
    {
        const std::wstring command = entry(L"QuietUninstallString");
        REQUIRE(command != L"<none>");
        Started uninstall(command);
        REQUIRE(uninstall.waitForAll(30000));
        CHECK(uninstall.exitCode() == 0);
        INFO("left in the folder: ", listed(filesIn(installFolder())));
        checkNothingInstalled();
    }
}

int main(int argc, char **argv)
{
    // The installer's path, the one argument that is not doctest's, read as
    // Windows gave it rather than in the ANSI code page.
    int count = 0;
    if (wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            if (arguments[i][0] != L'-')
                setupProgram = arguments[i];
        LocalFree(arguments);
    }
    doctest::Context context(argc, argv);
    return context.run();
}
