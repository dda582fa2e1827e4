// Kulissenhof.exe as its own process, started as Windows starts a program:
// its window and title, the resources in its file, and closing it ends it
// with exit code 0 in every state. Usage: tst_program PATH\Kulissenhof.exe
#define DOCTEST_CONFIG_IMPLEMENT
#include "boxwatcher.h"

#include <doctest/doctest.h>

#include <tlhelp32.h>

#include "texte.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The path from the command line, set once in main before doctest runs. The tests use it both to
// start the program and to read the file.
std::wstring program;

std::string utf8(const UnicodeString &text)
{
    return Utf16ToUtf8(text.Units());
}

// Goes through EnumWindows as its LPARAM: the first three fields are the filter, found is the
// answer. An empty title matches a window with any title.
struct Search
{
    DWORD process;
    const wchar_t *windowClass;
    UnicodeString title;
    HWND found = nullptr;
};

BOOL CALLBACK findWindow(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    // The process id matters because dialog class #32770 is shared by all programs; without it
    // another program's message box could match.
    if (process == search->process && IsWindowVisible(window) && lstrcmpW(name, search->windowClass) == 0) {
        // No exception may unwind through the system code that calls this function. A window whose
        // text cannot be read counts as no match and the search goes on.
        try {
            if (search->title.IsEmpty() || WindowTextOf(window) == search->title) {
                search->found = window;
                // FALSE ends the enumeration and also becomes the result of EnumWindows, so
                // waitFor looks at found, not at that result.
                return FALSE;
            }
        } catch (...) {
        }
    }
    return TRUE;
}

// Unlike Search it needs no process id, as the enumeration starts at the program's own window. An
// empty text here matches only a control without text.
struct ChildSearch
{
    const wchar_t *windowClass;
    UnicodeString text;
    HWND found = nullptr;
};

// EnumChildWindows also visits children of children, so controls inside a group box are found from
// the main window.
BOOL CALLBACK findChild(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<ChildSearch *>(data);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, search->windowClass) == 0) {
        try {
            if (WindowTextOf(window) == search->text) {
                search->found = window;
                return FALSE;
            }
        } catch (...) {
        }
    }
    return TRUE;
}

// The program, started and waited for until its window shows; killed if a test leaves it running.
class Running
{
public:
    Running()
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // The quotes keep a path with spaces together as one argument. CreateProcessW may write
        // into the command line, so it gets a buffer of its own.
        std::wstring commandLine = L"\"" + program + L"\"";
        REQUIRE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
        WaitForInputIdle(process.hProcess, 5000);
        // Input idle does not yet mean that the window is visible, so the constructor polls for
        // it. control() needs this handle, waitFor() only the process id.
        window = waitFor(L"TForm1", "Kulissenhof");
        REQUIRE(window);
    }
    ~Running()
    {
        // A timeout of 0 only asks whether the process still runs. This is also reached when a
        // failed REQUIRE leaves a test early, so no program stays behind to disturb the next one.
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // A copy would close the same two handles a second time.
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    // A visible top-level window of the program, waited for up to 5 s.
    HWND waitFor(const wchar_t *windowClass, const UnicodeString &title) const
    {
        // 250 rounds of 20 ms make the 5 s. Each round starts a new enumeration, since the window
        // may appear at any moment; nullptr means it never did.
        for (int i = 0; i < 250; ++i) {
            Search search{process.dwProcessId, windowClass, title};
            EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
            if (search.found)
                return search.found;
            Sleep(20);
        }
        return nullptr;
    }

    // Looks once, without waiting, so the control must already exist. Group boxes are of class
    // "Button" too, which is how the tests find "Kartenverkauf".
    HWND control(const wchar_t *windowClass, const UnicodeString &text) const
    {
        ChildSearch search{windowClass, text};
        EnumChildWindows(window, findChild, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The exit code once the program has ended, waited for up to 5 s.
    DWORD exitCode() const
    {
        // STILL_ACTIVE stands for "not ended in time"; as it is not 0, the callers' comparison
        // with 0 fails.
        if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    PROCESS_INFORMATION process{};
    HWND window = nullptr;
};

// A file that cannot be opened gives an empty vector, which the caller's size check catches.
std::vector<char> fileBytes(const std::wstring &path)
{
    std::ifstream file(Utf16ToUtf8(std::u16string(path.begin(), path.end())), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

// The DLLs the file imports, read from its import table.
std::vector<std::string> importedDlls(const std::vector<char> &image)
{
    // The bytes are laid out as on disk, not as loaded, and the headers are read in place. The
    // caller must have made sure that the image is large enough.
    const auto &dos = *reinterpret_cast<const IMAGE_DOS_HEADER *>(image.data());
    const auto &nt = *reinterpret_cast<const IMAGE_NT_HEADERS32 *>(image.data() + dos.e_lfanew);
    const auto *sections = IMAGE_FIRST_SECTION(&nt);
    // Turns an address in the loaded image into an offset in the file. With a section at address
    // 0x3000 whose data starts at 0x1200 in the file, 0x3010 becomes 0x10 + 0x1200 = 0x1210.
    const auto offsetOf = [&](DWORD rva) -> std::size_t {
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER &section = sections[i];
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        return 0;
    };
    std::vector<std::string> names;
    const DWORD importRva = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    // The import table has no count; a descriptor filled with zeros ends it, so a Name of 0 stops
    // the loop.
    for (auto *entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(image.data() + offsetOf(importRva));
         entry->Name; ++entry) {
        std::string name = image.data() + offsetOf(entry->Name);
        // Import names come in any case: "KERNEL32.dll" becomes "kernel32.dll" to match the
        // lower-case list in the test. The cast is needed because tolower is undefined for
        // negative values.
        for (char &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    return names;
}

// Looks only under this one language and code page key; a string stored under another key reads as
// missing.
UnicodeString versionString(const std::vector<char> &block, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704E4\\") + name;
    // Visible text instead of an empty string, so that a test can also check that an entry is
    // absent.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return "(fehlt)";
    return UnicodeString(static_cast<const char16_t *>(value), std::wcslen(static_cast<const wchar_t *>(value)));
}

} // namespace

namespace doctest {
// Lets doctest print both sides of a failed comparison. It has to stand before the first CHECK
// that compares such strings.
template <>
struct StringMaker<UnicodeString>
{
    static String convert(const UnicodeString &text) { return ('"' + utf8(text) + '"').c_str(); }
};
} // namespace doctest

TEST_CASE("the program's window carries the title of its file and the stored size")
{
    Running kulissenhof;
    CHECK(WindowTextOf(kulissenhof.window) == texte::titel);
    RECT client;
    GetClientRect(kulissenhof.window, &client);
    // A client rectangle starts at 0,0, so right and bottom are width and height, independent of
    // the frame and title bar.
    CHECK(client.right == 413);
    CHECK(client.bottom == 485);
    PostMessageW(kulissenhof.window, WM_CLOSE, 0, 0);
    CHECK(kulissenhof.exitCode() == 0);
}

TEST_CASE("a started program has not loaded what only a screen reader needs")
{
    Running kulissenhof;
    std::vector<std::string> loaded;
    // With the second flag a 64-bit test program also sees the modules of a 32-bit process.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32,
                                                     kulissenhof.process.dwProcessId);
    REQUIRE(snapshot != INVALID_HANDLE_VALUE);
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module)) {
        std::string name = Utf16ToUtf8(reinterpret_cast<const char16_t *>(module.szModule));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        loaded.push_back(name);
    }
    CloseHandle(snapshot);
    // Shows that the list really describes the program; an empty list would pass the next check
    // without proving anything.
    REQUIRE(std::find(loaded.begin(), loaded.end(), "kulissenhof.exe") != loaded.end());
    // An ordinary import of oleacc.dll would be loaded at start and fail here, although the list
    // in the next test allows the name.
    CHECK(std::find(loaded.begin(), loaded.end(), "oleacc.dll") == loaded.end());
    PostMessageW(kulissenhof.window, WM_CLOSE, 0, 0);
    CHECK(kulissenhof.exitCode() == 0);
}

TEST_CASE("the file: PE32 GUI for i386, Windows' own DLLs only, icon, version 1.0.0.0, manifest")
{
    const std::vector<char> image = fileBytes(program);
    REQUIRE(image.size() > 4096);
    const auto &dos = *reinterpret_cast<const IMAGE_DOS_HEADER *>(image.data());
    const auto &nt = *reinterpret_cast<const IMAGE_NT_HEADERS32 *>(image.data() + dos.e_lfanew);
    CHECK(nt.FileHeader.Machine == IMAGE_FILE_MACHINE_I386);
    CHECK(nt.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    CHECK(nt.OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI);
    // advapi32: the stack protector seeds its guard from CryptGenRandom.
    const std::vector<std::string> system = {"advapi32.dll", "comctl32.dll", "gdi32.dll",  "kernel32.dll",
                                             "msvcrt.dll",   "oleacc.dll",   "oleaut32.dll", "user32.dll"};
    // Checks one direction only: each import must be in the list, but a listed DLL need not be
    // imported.
    for (const std::string &dll : importedDlls(image)) {
        CAPTURE(dll);
        CHECK(std::find(system.begin(), system.end(), dll) != system.end());
    }

    DWORD ignored = 0;
    // The size is 0 when the file has no version resource, which leaves the vector empty for the
    // next check.
    std::vector<char> version(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    REQUIRE(!version.empty());
    REQUIRE(GetFileVersionInfoW(program.c_str(), 0, DWORD(version.size()), version.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    REQUIRE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // Each half holds two 16-bit numbers: 0x00010000 is 1 and 0, and the zero in the lower half
    // adds 0 and 0, giving 1.0.0.0.
    CHECK(fixed->dwFileVersionMS == 0x00010000u);
    CHECK(fixed->dwFileVersionLS == 0u);
    CHECK(fixed->dwProductVersionMS == 0x00010000u);
    CHECK(versionString(version, L"FileVersion") == "1.0.0.0");
    CHECK(versionString(version, L"CompanyName") == "(fehlt)");
    CHECK(versionString(version, L"ProductName") == "(fehlt)");

    // Maps the file for its resources only and runs none of its code.
    HMODULE file = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    REQUIRE(file);
    CHECK(FindResourceW(file, L"MAINICON", RT_GROUP_ICON));
    HRSRC found = FindResourceW(file, MAKEINTRESOURCEW(1), RT_MANIFEST);
    REQUIRE(found);
    // Resource data has no terminating null, so the length comes from SizeofResource. The string
    // is a copy of the data.
    const std::string manifest(static_cast<const char *>(LockResource(LoadResource(file, found))),
                               SizeofResource(file, found));
    CHECK(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") != std::string::npos);
    CHECK(manifest.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
    FreeLibrary(file);
}

namespace {

enum class How { Message, Sent, CloseBox, AltF4 };
enum class Open { Nothing, Question, PriceBox };

// Except for Sent, the request is only posted and the call returns at once; the caller then waits
// in exitCode().
void requestClose(HWND window, How how)
{
    switch (how) {
    case How::Message:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case How::Sent: {
        // As another program closes a window: the call returns once the window has handled it.
        DWORD_PTR result = 0;
        // The result is 0 if the window does not answer within 5 s, so a hanging program fails the
        // check instead of blocking the test.
        CHECK(SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result));
        break;
    }
    case How::CloseBox:
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case How::AltF4:
        // The low bits are a repeat count of 1; bit 29 says that Alt is held, which makes F4 an
        // Alt+F4.
        PostMessageW(window, WM_SYSKEYDOWN, VK_F4, LPARAM(1) | (LPARAM(1) << 29));
        break;
    }
}

} // namespace

TEST_CASE("closing the window ends the program with exit code 0 in every state")
{
    struct Row
    {
        const char *name;
        How how;
        Open open;
    };
    // The price box disables the main window, as checked below, so a user could not reach its
    // close box or Alt+F4; only the two WM_CLOSE rows cover that state.
    const Row rows[] = {
        {"WM_CLOSE", How::Message, Open::Nothing},
        {"WM_CLOSE sent", How::Sent, Open::Nothing},
        {"close box", How::CloseBox, Open::Nothing},
        {"Alt+F4", How::AltF4, Open::Nothing},
        {"WM_CLOSE, question open", How::Message, Open::Question},
        {"WM_CLOSE sent, question open", How::Sent, Open::Question},
        {"close box, question open", How::CloseBox, Open::Question},
        {"Alt+F4, question open", How::AltF4, Open::Question},
        {"WM_CLOSE, price box open", How::Message, Open::PriceBox},
        {"WM_CLOSE sent, price box open", How::Sent, Open::PriceBox},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        // Every row gets a fresh process, since the one before has been closed.
        Running kulissenhof;
        if (row.open == Open::Question) {
            // Posted, because a sent click returns only once it has been handled, and the test has
            // to examine the box while it is open.
            PostMessageW(kulissenhof.control(L"Button", "neue Vorstellung"), BM_CLICK, 0, 0);
            HWND question = kulissenhof.waitFor(L"#32770", texte::frageTitel);
            REQUIRE(question);
            // Read from another process: the umlaut and the German buttons arrive as shown.
            CHECK(WindowTextOf(GetDlgItem(question, 0xFFFF)) == texte::frage);
            CHECK(WindowTextOf(GetDlgItem(question, IDYES)) == "&Ja");
            CHECK(WindowTextOf(GetDlgItem(question, IDNO)) == "&Nein");
            // The question has no owner and leaves the main window enabled, so that window can
            // still be used and closed by hand.
            CHECK(GetWindow(question, GW_OWNER) == nullptr);
            CHECK(IsWindowEnabled(kulissenhof.window));
        }
        if (row.open == Open::PriceBox) {
            HWND group = kulissenhof.control(L"Button", "Kartenverkauf");
            // Takes the edit fields by their order in the group: the first is the row, the next
            // one after it the seat.
            HWND row1 = FindWindowExW(group, nullptr, L"Edit", nullptr);
            HWND seat = FindWindowExW(group, row1, L"Edit", nullptr);
            // The system carries WM_SETTEXT strings across processes. Being sent, both texts are
            // in place before the posted click is handled.
            SendMessageW(row1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3"));
            SendMessageW(seat, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4"));
            PostMessageW(kulissenhof.control(L"Button", "Platz verkaufen"), BM_CLICK, 0, 0);
            // The box has the same title as the main window; only the class tells them apart.
            HWND box = kulissenhof.waitFor(L"#32770", texte::titel);
            REQUIRE(box);
            CHECK(WindowTextOf(GetDlgItem(box, 0xFFFF)) == texte::verkauft30);
            CHECK(GetWindow(box, GW_OWNER) == kulissenhof.window);
            CHECK_FALSE(IsWindowEnabled(kulissenhof.window));
        }
        requestClose(kulissenhof.window, row.how);
        CHECK(kulissenhof.exitCode() == 0);
    }
}

namespace {

// Real key strokes through the system's input queue, to whichever window has the focus.
void keys(const std::vector<WORD> &strokes, bool shift = false)
{
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD key, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    // Shift stays down around the whole sequence: two Tabs with shift give six inputs, Shift down,
    // Tab down and up twice, Shift up.
    if (shift)
        add(VK_SHIFT, false);
    for (WORD key : strokes) {
        add(key, false);
        add(key, true);
    }
    if (shift)
        add(VK_SHIFT, true);
    // One call keeps the strokes together, with no other input in between. A smaller result means
    // that the system did not accept all of them.
    REQUIRE(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size());
}

// Waits up to 5 s for a condition that another process brings about.
template <typename Condition>
bool eventually(Condition condition)
{
    for (int i = 0; i < 250; ++i) {
        if (condition())
            return true;
        Sleep(20);
    }
    // Asks once more, so a condition that came true during the last sleep still counts.
    return condition();
}

// GetFocus would only see the calling thread, so this asks about the program's first thread. A
// failed query gives nullptr.
HWND focusOf(const Running &running)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(running.process.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

} // namespace

TEST_CASE("while the question is open, a closed box gives the keyboard back to the field it came from")
{
    Running kulissenhof;
    HWND group = kulissenhof.control(L"Button", "Kartenverkauf");
    HWND row = FindWindowExW(group, nullptr, L"Edit", nullptr);
    HWND seat = FindWindowExW(group, row, L"Edit", nullptr);
    REQUIRE(seat);
    // SendInput cannot name a target, so typing must wait until the program is in front; otherwise
    // the keys would land in another window.
    REQUIRE(eventually([&] { return GetForegroundWindow() == kulissenhof.window; }));

    // Row 3, seat 4 in "Kartenverkauf" (the grid has the focus first), Tab to
    // "neue Vorstellung", Enter: the question opens in front.
    keys({VK_TAB, VK_TAB, '3', VK_TAB, '4', VK_TAB, VK_TAB, VK_RETURN});
    HWND question = kulissenhof.waitFor(L"#32770", texte::frageTitel);
    REQUIRE(question);
    CHECK(eventually([&] { return GetForegroundWindow() == question; }));
    // Back to the main window, as Alt+Tab does on Windows (Wine's own window
    // management has no Alt+Tab); its focus is still on "neue Vorstellung".
    SetForegroundWindow(kulissenhof.window);
    REQUIRE(eventually([&] { return GetForegroundWindow() == kulissenhof.window; }));
    CHECK(WindowTextOf(focusOf(kulissenhof)) == "neue Vorstellung");

    // Keys in the main window, the box they open and what "Platz:" holds once
    // the box is closed with Enter; the later steps type into that field.
    struct Step
    {
        const char *name;
        std::vector<WORD> keys;
        bool shift;
        UnicodeString box;
        const char *seat;
    };
    // The steps build on each other. Seat 4 is sold first, so a second Enter finds it taken; then
    // 0 is appended to make 40, and X makes 40x. Had the returning focus selected the text, 0
    // would have replaced the 4. Key codes of letters are the capitals, so 'X' without shift types
    // x.
    const Step steps[] = {
        {"Shift+Tab twice, Enter", {VK_TAB, VK_TAB}, true, texte::verkauft30, "4"},
        {"Enter once more", {}, false, texte::bereitsVerkauft, "4"},
        {"0, Enter", {'0'}, false, texte::falscherPlatz, "40"},
        {"X, Enter", {'X'}, false, "'40x' ist kein gültiger Integerwert.", "40x"},
    };
    for (const Step &step : steps) {
        CAPTURE(std::string(step.name));
        if (!step.keys.empty())
            keys(step.keys, step.shift);
        // Sent on its own so that Shift, if the step used it, is already up.
        keys({VK_RETURN});
        HWND box = kulissenhof.waitFor(L"#32770", texte::titel);
        REQUIRE(box);
        CHECK(WindowTextOf(GetDlgItem(box, 0xFFFF)) == step.box);
        // The next Enter is meant for the box; sent too early, it would go to the main window.
        REQUIRE(eventually([&] { return GetForegroundWindow() == box; }));
        keys({VK_RETURN});
        // Focus returns as the box goes away, so it is checked only after the box is destroyed.
        REQUIRE(eventually([&] { return !IsWindow(box); }));
        CHECK(eventually([&] { return GetForegroundWindow() == kulissenhof.window; }));
        CHECK(focusOf(kulissenhof) == seat);
        CHECK(WindowTextOf(seat) == step.seat);
        // Each step must leave the question open, or the rest would no longer test the state named
        // in the title.
        REQUIRE(IsWindow(question));
    }
    PostMessageW(kulissenhof.window, WM_CLOSE, 0, 0);
    CHECK(kulissenhof.exitCode() == 0);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tst_program PATH\\Kulissenhof.exe [doctest options]\n");
        return 2;
    }
    const UnicodeString path(argv[1]);
    // wchar_t and char16_t are both 16 bits wide on Windows, so the units can be taken over as
    // they are.
    program.assign(reinterpret_cast<const wchar_t *>(path.Data()), path.Length());
    // Moves the arguments up by one: the path takes the place of the program name, and doctest
    // sees the options after it.
    doctest::Context context(argc - 1, argv + 1);
    return context.run();
}
