// The boxes as Windows shows them: the details of a shortened text, messages
// without their data to the details and the form, odd texts within the work
// area, one question at a time through MessageBoxA, a burst of posted clicks.
#include "helpers.h"

#include <algorithm>
#include <cstdio>

TEST_CASE("a name too long for a box is shown shortened, and whole behind Details")
{
    Kasse kasse;
    const UnicodeString name(std::u16string(100000, u'ä'));
    kasse.sell(4, 7, name);
    const UnicodeString whole = UnicodeString(texte::gehoert) + name;
    UnicodeString details;
    std::wstring detailsClass;
    HWND detailsWindow = nullptr;
    RECT detailsFrame{};
    UINT detailsDpi = 0;
    LOGFONTW detailsFont{};
    bool closedByEscape = false;
    kasse.boxes.answer([&](HWND box) {
        // The Details button shows the whole text in a window the box owns.
        SendMessageW(GetDlgItem(box, IDHELP), BM_CLICK, 0, 0);
        for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
            if (GetWindow(window, GW_OWNER) == box && IsWindowVisible(window))
                detailsWindow = window;
        }
        if (detailsWindow) {
            HWND view = FindWindowExW(detailsWindow, nullptr, L"Edit", nullptr);
            detailsClass = ClassNameOf(detailsWindow);
            details = WindowTextOf(view);
            GetWindowRect(detailsWindow, &detailsFrame);
            detailsDpi = GetDpiForWindow(detailsWindow);
            GetObjectW(fontOf(view), sizeof detailsFont, &detailsFont);
            // Read by keyboard, and closed by it.
            CHECK(GetFocus() == view);
            SendMessageW(view, WM_KEYDOWN, VK_ESCAPE, 0);
            PumpUntil([&] { return !IsWindow(detailsWindow); }, "Escape to close the details");
            closedByEscape = !IsWindow(detailsWindow);
        }
        BoxWatcher::click(box, IDOK);
    });
    const DWORD start = GetTickCount();
    Kasse::enter(kasse.form->Edit3, "4");
    Kasse::enter(kasse.form->Edit4, "7");
    Kasse::click(kasse.form->cmdBesitzerAnzeigen);
    CHECK(GetTickCount() - start < 3000);

    const SeenBox &box = onlyBox(kasse.boxes);
    // Windows' box breaks at blanks and line ends only: the long word gets line breaks.
    CHECK(box.text == BoxText(whole, BoxTextRunLimit, BlankBoxLines).Shown);
    CHECK(box.text.Length() < 1000);
    CHECK(box.buttons == std::vector<UnicodeString>{"OK", "&Details"});
    CHECK(detailsClass == L"TBoxDetails");
    CHECK(details.Length() == whole.Length());
    CHECK(details == whole);
    // Sized for its monitor, in the system's message font as the box shows it.
    REQUIRE(detailsDpi > 0);
    CHECK(detailsFrame.right - detailsFrame.left == MulDiv(520, int(detailsDpi), 96));
    CHECK(detailsFrame.bottom - detailsFrame.top == MulDiv(360, int(detailsDpi), 96));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    REQUIRE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, detailsDpi));
    CHECK(std::wstring(detailsFont.lfFaceName) == metrics.lfMessageFont.lfFaceName);
    CHECK(detailsFont.lfHeight == metrics.lfMessageFont.lfHeight);
    CHECK(closedByEscape);
}

namespace {

// An access violation in the program's own code (this test's image, which
// holds the layer) ends the test at once, saying where. Wine catches a fault
// below a timer's callback, where the box watcher answers a box, and drops the
// rest of that callback: the box would wait for its answer forever. Windows
// may end the program instead.
LONG CALLBACK endOnFault(EXCEPTION_POINTERS *exception)
{
    const auto *image = reinterpret_cast<const char *>(GetModuleHandleW(nullptr));
    const auto &dos = *reinterpret_cast<const IMAGE_DOS_HEADER *>(image);
    const auto &nt = *reinterpret_cast<const IMAGE_NT_HEADERS *>(image + dos.e_lfanew);
    const auto *at = static_cast<const char *>(exception->ExceptionRecord->ExceptionAddress);
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && at >= image
        && at < image + nt.OptionalHeader.SizeOfImage) {
        std::fprintf(stderr, "access violation at offset 0x%lx of the program's image\n",
                     static_cast<unsigned long>(at - image));
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

class EndOnFault
{
public:
    EndOnFault() : handler(AddVectoredExceptionHandler(1, endOnFault)) { REQUIRE(handler); }
    ~EndOnFault() { RemoveVectoredExceptionHandler(handler); }
    EndOnFault(const EndOnFault &) = delete;
    EndOnFault &operator=(const EndOnFault &) = delete;

private:
    void *handler;
};

} // namespace

// Any program may send a window a message whose lParam should point to data,
// with none: each window of the layer that reads such data checks it first.
TEST_CASE("a message without the data it points to faults no window, a box's details included")
{
    Kasse kasse;
    const UnicodeString name(std::u16string(20000, u'ä'));
    kasse.sell(4, 7, name);
    HWND form = NativeHandle(kasse.form);
    HWND grid = NativeHandle(kasse.form->StringGrid1);
    const UINT formDpi = GetDpiForWindow(form);
    struct Row
    {
        const char *name;
        HWND *window;
        UINT message;
        WPARAM wParam;
    };
    HWND details = nullptr;
    UINT detailsDpi = 0;
    RECT detailsFrame{}, frameAfter{}, suggestedFrame{}, frameSuggested{};
    LOGFONTW fontAfter{};
    const EndOnFault endOnFault;
    kasse.boxes.answer([&](HWND box) {
        SendMessageW(GetDlgItem(box, IDHELP), BM_CLICK, 0, 0);
        for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
            if (GetWindow(window, GW_OWNER) == box && IsWindowVisible(window))
                details = window;
        }
        if (details) {
            detailsDpi = GetDpiForWindow(details);
            GetWindowRect(details, &detailsFrame);
            const Row rows[] = {
                {"the details, WM_DPICHANGED", &details, WM_DPICHANGED, MAKEWPARAM(detailsDpi * 2, detailsDpi * 2)},
                {"the details, WM_NCCREATE", &details, WM_NCCREATE, 0},
                {"the form, WM_DPICHANGED", &form, WM_DPICHANGED, MAKEWPARAM(formDpi, formDpi)},
                {"the form, WM_NOTIFY", &form, WM_NOTIFY, 0},
                {"the form, WM_NCCREATE", &form, WM_NCCREATE, 0},
                {"the grid, WM_NOTIFY", &grid, WM_NOTIFY, 0},
            };
            for (const Row &row : rows) {
                CAPTURE(std::string(row.name));
                SendMessageW(*row.window, row.message, row.wParam, 0);
                CHECK(IsWindow(*row.window));
            }
            // Without a suggested frame the details keep theirs, and their font follows the DPI.
            GetWindowRect(details, &frameAfter);
            GetObjectW(fontOf(FindWindowExW(details, nullptr, L"Edit", nullptr)), sizeof fontAfter, &fontAfter);
            // With one, they take it.
            suggestedFrame = {detailsFrame.left + 10, detailsFrame.top + 10, detailsFrame.right + 40,
                              detailsFrame.bottom + 30};
            SendMessageW(details, WM_DPICHANGED, MAKEWPARAM(detailsDpi, detailsDpi),
                         reinterpret_cast<LPARAM>(&suggestedFrame));
            GetWindowRect(details, &frameSuggested);
        }
        BoxWatcher::click(box, IDOK);
    });
    Kasse::enter(kasse.form->Edit3, "4");
    Kasse::enter(kasse.form->Edit4, "7");
    Kasse::click(kasse.form->cmdBesitzerAnzeigen);

    REQUIRE(details);
    CHECK(EqualRect(&frameAfter, &detailsFrame));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    REQUIRE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, detailsDpi * 2));
    CHECK(fontAfter.lfHeight == metrics.lfMessageFont.lfHeight);
    CHECK(EqualRect(&frameSuggested, &suggestedFrame));
}

namespace {

// What an open box looked like: its frame and work area, and the characters
// of its text its font has no glyph for.
struct BoxLook
{
    RECT frame{};
    RECT work{};
    bool childrenInside = true;
    bool textCut = false;
    std::u16string missing;
};

BoxLook lookAt(HWND box)
{
    BoxLook look;
    GetWindowRect(box, &look.frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    look.work = monitor.rcWork;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        if (IsWindowVisible(child) && (r.left < look.frame.left || r.top < look.frame.top
                                       || r.right > look.frame.right || r.bottom > look.frame.bottom))
            look.childrenInside = false;
    }
    HWND label = GetDlgItem(box, 0xFFFF);
    const UnicodeString text = WindowTextOf(label);
    HDC dc = GetDC(label);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    HGDIOBJ before = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT place{};
    GetClientRect(label, &place);
    RECT needed{0, 0, place.right, 0};
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.Units().c_str()), int(text.Length()), &needed,
              DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT);
    look.textCut = needed.bottom > place.bottom;
    std::vector<WORD> glyphs(text.Length() + 1);
    GetGlyphIndicesW(dc, reinterpret_cast<LPCWSTR>(text.Units().c_str()), int(text.Length()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, before);
    ReleaseDC(label, dc);
    for (std::size_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.Units()[i];
        // Line ends and tabs are laid out, never drawn; surrogate pairs are the font link's.
        if (glyphs[i] == 0xFFFF && c != u'\n' && c != u'\r' && c != u'\t' && !(c >= 0xD800 && c <= 0xDFFF)
            && look.missing.find(c) == std::u16string::npos)
            look.missing += c;
    }
    return look;
}

std::string hex(const std::u16string &units)
{
    std::string out;
    char buffer[8];
    for (char16_t c : units) {
        snprintf(buffer, sizeof buffer, "U+%04X ", unsigned(c));
        out += buffer;
    }
    return out;
}

} // namespace

// The odd texts of the Linux suite's table, through the error box and the owner box
// (pasted texts shorter: typing them into the fields dominates under Wine).
TEST_CASE("every box fits the work area and draws only what its font has, whatever a field held")
{
    const auto repeated = [](std::size_t count, const char16_t *piece) {
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        return UnicodeString(std::move(text));
    };
    const UnicodeString note = repeated(300, u"Müller, Rollstuhlplatz, Begleitung frei; ");
    struct Row
    {
        const char *name;
        UnicodeString text;
    };
    const Row rows[] = {
        {"20000 combining marks", "A" + repeated(20000, u"\u0301")},
        {"5000 Hangul jamo", repeated(5000, u"\u1100")},
        {"emoji ZWJ chain", repeated(3000, u"\U0001F469\u200D") + UnicodeString(u"\U0001F467")},
        {"masks joined", repeated(25, u"\U0001F3AD\u200D")},
        {"bidi overrides", repeated(3000, u"\u202E\u05E9\u05DC\u05D5\u05DD\u202C")},
        {"right-to-left", UnicodeString(u"\u05E9\u05E8\u05D4 \u05DB\u05D4\u05DF")},
        {"lone surrogates", repeated(3000, u"\xD800x\xDC00")},
        {"control characters", UnicodeString(u"a\tb\nc\rd\x01\x1b")},
        {"NUL in the middle", UnicodeString(std::u16string(u"An\0na", 5))},
        {"128 K without a space", repeated(1 << 17, u"m")},
        {"128 K of spaces", repeated(1 << 17, u" ")},
        {"128 K of words", repeated(1 << 15, u"Wort ")},
        {"150 wide letters", repeated(150, u"W")},
        {"a long line of wide letters", repeated(300, u"W")},
        {"CJK without blanks", repeated(3000, u"山田")},
        {"128 K of line ends", repeated(1 << 17, u"\n")},
        {"a pasted page of lines", repeated(2000, u"Reihe 1, Platz 2\n")},
        {"a name of 5000 characters", UnicodeString(note.Units().substr(0, 5000))},
        {"a name of 10000 characters", UnicodeString(note.Units().substr(0, BoxTextNameLimit))},
        {"80 short lines", repeated(80, u"Reihe 1, Platz 2\n")},
    };
    // One window for all: each text sold to a seat of its own.
    Kasse kasse;
    int seat = 0;
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        const int reihe = 3 + seat / 10, platz = 1 + seat % 10;
        ++seat;
        std::vector<BoxLook> looks;
        const auto look = [&](HWND box) {
            looks.push_back(lookAt(box));
            BoxWatcher::click(box, IDOK);
        };
        kasse.boxes.answer(look);
        Kasse::enter(kasse.form->Edit1, row.text);
        Kasse::enter(kasse.form->Edit2, "1");
        Kasse::click(kasse.form->cmdPlatzVerkaufen);
        kasse.boxes.takeTexts();
        kasse.sell(reihe, platz, row.text);
        kasse.boxes.answer(look);
        Kasse::enter(kasse.form->Edit3, IntToStr(reihe));
        Kasse::enter(kasse.form->Edit4, IntToStr(platz));
        Kasse::click(kasse.form->cmdBesitzerAnzeigen);
        REQUIRE(looks.size() == 2);
        // A character the font lacks may only be one the cashier typed (the
        // system's font linking draws it where it can), never one the box added.
        const UnicodeString asked[] = {row.text, UnicodeString(AnsiString(row.text))};
        for (std::size_t i = 0; i < 2; ++i) {
            const BoxLook &seen = looks[i];
            CAPTURE(i);
            CHECK(seen.frame.left >= seen.work.left);
            CHECK(seen.frame.top >= seen.work.top);
            CHECK(seen.frame.right <= seen.work.right);
            CHECK(seen.frame.bottom <= seen.work.bottom);
            // Text and buttons within the box, the text shown to its end.
            CHECK(seen.childrenInside);
            CHECK_FALSE(seen.textCut);
            std::u16string added;
            for (char16_t c : seen.missing)
                if (asked[i].Units().find(c) == std::u16string::npos)
                    added += c;
            CHECK(hex(added) == "");
        }
    }
}

// A posted BM_CLICK (automation, voice control) reaches a button while a box
// keeps its window disabled: it must do what the mouse can do then, nothing.
TEST_CASE("a burst of posted clicks sells the seat once")
{
    Kasse kasse;
    Kasse::enter(kasse.form->Edit1, "2");
    Kasse::enter(kasse.form->Edit2, "3");
    Kasse::enter(kasse.form->txtName, "Anna");
    for (int i = 0; i < 49; ++i)
        PostMessageW(NativeHandle(kasse.form->cmdPlatzVerkaufen), BM_CLICK, 0, 0);
    Kasse::click(kasse.form->cmdPlatzVerkaufen);
    CHECK(kasse.boxes.takeTexts() == one(texte::verkauft30));
    CHECK(gesamteinnahmen == 30);
    const Kasse::Stand stand = kasse.stand();
    CHECK(std::count(stand.zellen.begin(), stand.zellen.end(), UnicodeString("X")) == 1);
}

TEST_CASE("one question at a time through MessageBoxA: the same one comes to the front, another is asked beside it")
{
    SUBCASE("the same question through MessageBoxA returns 0 at once")
    {
        Kasse kasse;
        int again = -1;
        HWND foreground = nullptr;
        HWND focusedIn = nullptr;
        std::size_t open = 0;
        kasse.boxes.answer([&](HWND box) {
            SetForegroundWindow(NativeHandle(kasse.form));
            SetFocus(NativeHandle(kasse.form->Edit1));
            again = MessageBoxA(nullptr, texte::frage, texte::frageTitel, MB_YESNO);
            foreground = GetForegroundWindow();
            focusedIn = GetAncestor(GetFocus(), GA_ROOT);
            open = OpenBoxes().size();
            BoxWatcher::click(box, IDNO);
        });
        CHECK(MessageBoxA(nullptr, texte::frage, texte::frageTitel, MB_YESNO) == IDNO);
        CHECK(again == 0);
        CHECK(open == 1);
        CHECK(foreground == kasse.boxes.seen.front().handle);
        CHECK(focusedIn == kasse.boxes.seen.front().handle);
        CHECK(kasse.boxes.seen.size() == 1);
        CHECK(gesamteinnahmen == 0);
    }
    SUBCASE("another question is asked beside it")
    {
        Kasse kasse;
        int inner = -1;
        kasse.boxes.answer([&](HWND box) {
            inner = MessageBoxA(nullptr, "Wirklich löschen?", texte::frageTitel, MB_YESNO);
            BoxWatcher::click(box, IDNO);
        });
        kasse.boxes.press(IDYES);
        CHECK(MessageBoxA(nullptr, texte::frage, texte::frageTitel, MB_YESNO) == IDNO);
        CHECK(inner == IDYES);
        CHECK(kasse.boxes.takeTexts() == std::vector<UnicodeString>{texte::frage, "Wirklich löschen?"});
    }
}
