// Drives a running Kulissenhof.exe through the evening that the README's
// screenshot shows: five seats sold with their price boxes closed, the takings
// shown, the cancellation fields left filled in. "vorfuehrung schliessen"
// closes the program afterwards. For scripts/screenshot-windows.sh.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Process that owns the first window found, 0 until then. From then on only windows of that
// process match, so another program's box with the same title is passed over.
DWORD program = 0;

struct Search
{
    const wchar_t *windowClass;
    const wchar_t *text;
    HWND found = nullptr;
};

bool matches(HWND window, const Search &search)
{
    wchar_t name[64] = L"";
    wchar_t text[128] = L"";
    GetClassNameW(window, name, 64);
    // WM_GETTEXT is sent because GetWindowTextW does not read the text of a control in another
    // process. The 128 includes the closing null.
    SendMessageW(window, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
    return lstrcmpW(name, search.windowClass) == 0 && lstrcmpW(text, search.text) == 0;
}

BOOL CALLBACK findTopLevel(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (IsWindowVisible(window) && matches(window, *search) && (!program || process == program)) {
        search->found = window;
        program = process;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findChild(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    if (!matches(window, *search))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Looks up to 500 times with 20 ms between looks, so roughly ten seconds pass before it gives up
// and ends the run with code 1.
HWND waitFor(const wchar_t *windowClass, const wchar_t *title)
{
    for (int i = 0; i < 500; ++i) {
        Search search{windowClass, title};
        EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(20);
    }
    std::fprintf(stderr, "vorfuehrung: no window \"%ls\" appeared\n", title);
    std::exit(1);
}

// Looks only once, unlike waitFor, so the parent's controls must already exist. EnumChildWindows
// also descends into nested children, which is how a button inside a group is found from the main
// window.
HWND control(HWND parent, const wchar_t *windowClass, const wchar_t *text)
{
    Search search{windowClass, text};
    EnumChildWindows(parent, findChild, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fprintf(stderr, "vorfuehrung: no control \"%ls\"\n", text);
        std::exit(1);
    }
    return search.found;
}

// The entry fields of a group, in the order Tab reaches them.
HWND field(HWND group, int index)
{
    // A null child makes FindWindowExW start at the first child; each field found is then the
    // starting point for the next search. Index 2 takes three rounds.
    HWND edit = nullptr;
    for (int i = 0; i <= index; ++i)
        edit = FindWindowExW(group, edit, L"Edit", nullptr);
    return edit;
}

void type(HWND edit, const wchar_t *text)
{
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    HWND window = waitFor(L"TForm1", L"Kulissenhof");
    if (argc > 1 && std::wstring(argv[1]) == L"schliessen") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    HWND verkauf = control(window, L"Button", L"Kartenverkauf");
    HWND stornieren = control(window, L"Button", L"Stornieren");
    struct Sale
    {
        const wchar_t *reihe;
        const wchar_t *platz;
        const wchar_t *name;
    };
    const Sale sales[] = {
        {L"3", L"4", L"Jürgen Groß"}, {L"3", L"5", L"Anna Weber"},  {L"8", L"7", L"Bernd Kühn"},
        {L"12", L"1", L"Clara Nowak"}, {L"16", L"9", L"Dora Lind"},
    };
    for (const Sale &sale : sales) {
        type(field(verkauf, 0), sale.reihe);
        type(field(verkauf, 1), sale.platz);
        type(field(verkauf, 2), sale.name);
        // Posted, not sent: SendMessageW would return only after the click was handled, and the
        // handler may sit in the price box's loop. The box could then never be closed from here.
        PostMessageW(control(verkauf, L"Button", L"Platz verkaufen"), BM_CLICK, 0, 0);
        HWND box = waitFor(L"#32770", L"Kulissenhof");
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        // The next sale waits for a box of the same class and title, so this one must be gone
        // first or it would be found again.
        while (IsWindow(box))
            Sleep(20);
    }
    PostMessageW(control(window, L"Button", L"Gesamteinnahmen anzeigen"), BM_CLICK, 0, 0);
    type(field(stornieren, 0), L"8");
    type(field(stornieren, 1), L"7");
    Sleep(300);
    return 0;
}
