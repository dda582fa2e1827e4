// The box office through its real Win32 window: TForm1 from its stored layout,
// standard controls filled and clicked, Windows' own message boxes read and
// answered. The cases of the Linux suites, run under Wine and on Windows alike.
#define DOCTEST_CONFIG_IMPLEMENT
#include "kasse.h"

#include <oleacc.h>

#include "vcl/winmain.h"

#include <algorithm>
#include <stdexcept>

// A form whose one button throws what the test asks for.
class TWerfenForm : public TForm
{
public:
    explicit TWerfenForm(TComponent *Owner) : TForm(Owner) {}

    TButton *cmdWerfen = nullptr;
    std::string art;
    int aufrufe = 0;
    TObject *sender = nullptr;

    void cmdWerfenClick(TObject *Sender)
    {
        sender = Sender;
        ++aufrufe;
        if (art == "Exception")
            throw Exception("Kaputt");
        if (art == "EConvertError")
            StrToInt("abc");
        if (art == "std::exception")
            throw std::runtime_error("kaputt");
        if (art == "int")
            throw 42;
    }
};

#include "TWerfenForm.layout.h"

namespace {

UnicodeString keinInteger(const UnicodeString &text)
{
    return format(texte::keinInteger, text) + ".";
}

int zonePreis(int reihe)
{
    return reihe <= 6 ? 30 : reihe <= 12 ? 20 : 10;
}

std::vector<UnicodeString> one(const UnicodeString &text)
{
    return {text};
}

const SeenBox &onlyBox(const BoxWatcher &boxes)
{
    REQUIRE(boxes.seen.size() == 1);
    return boxes.seen.front();
}

const wchar_t *wide(const UnicodeString &text)
{
    return reinterpret_cast<const wchar_t *>(text.Data());
}

UnicodeString fromWide(const wchar_t *text)
{
    return UnicodeString(reinterpret_cast<const char16_t *>(text), std::wcslen(text));
}

SIZE textExtent(HWND window, HFONT font, const UnicodeString &text)
{
    HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, wide(text), int(text.Length()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return extent;
}

HFONT fontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

struct ToolTipSearch
{
    HWND grid;
    HWND found = nullptr;
};

BOOL CALLBACK findToolTip(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<ToolTipSearch *>(data);
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, TOOLTIPS_CLASSW) != 0)
        return TRUE;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    if (SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) && tool.hwnd == search->grid) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The tooltip control that holds the grid's tools.
HWND toolTipOf(HWND grid)
{
    ToolTipSearch search{grid};
    EnumThreadWindows(GetCurrentThreadId(), findToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the tooltip shows over a cell: the tool under its centre, asked as the tooltip asks.
UnicodeString toolTipAt(TStringGrid *grid, int column, int row)
{
    HWND tip = toolTipOf(grid->Handle());
    REQUIRE(tip);
    const TRect cell = grid->CellRect(column, row);
    TTHITTESTINFOW hit{};
    hit.hwnd = grid->Handle();
    hit.pt = {cell.Left + cell.Width / 2, cell.Top + cell.Height / 2};
    hit.ti.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)))
        return "(kein Tooltip)";
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = hit.ti.uId;
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(grid->Handle(), WM_NOTIFY, hit.ti.uId, reinterpret_cast<LPARAM>(&info));
    return info.lpszText ? fromWide(info.lpszText) : UnicodeString();
}

COLORREF pixel(HWND window, int x, int y)
{
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

} // namespace
TEST_CASE("a sale charges its zone's price and a cancellation refunds it")
{
    const std::pair<int, const char *> rows[] = {
        {1, "row 1 is zone 1"},   {6, "row 6 is zone 1"},   {7, "row 7 is zone 2"},
        {12, "row 12 is zone 2"}, {13, "row 13 is zone 3"}, {18, "row 18 is zone 3"},
    };
    const char *verkauft[] = {texte::verkauft30, texte::verkauft20, texte::verkauft10};
    const char *storniert[] = {texte::storniert30, texte::storniert20, texte::storniert10};
    for (const auto &[reihe, name] : rows) {
        CAPTURE(std::string(name));
        const int zone = reihe <= 6 ? 0 : reihe <= 12 ? 1 : 2;
        Kasse kasse;
        CHECK(kasse.verkaufen(IntToStr(reihe), "4", "Anna") == one(verkauft[zone]));
        CHECK(gesamteinnahmen == zonePreis(reihe));
        CHECK(kasse.form->StringGrid1->Cells(4, reihe) == "X");

        CHECK(kasse.stornieren(IntToStr(reihe), "4") == one(storniert[zone]));
        CHECK(gesamteinnahmen == 0);
        CHECK(kasse.form->StringGrid1->Cells(4, reihe) == "");
    }
}

TEST_CASE("a sale shows one information box modal to the window, then charges and marks the seat")
{
    Kasse kasse;
    UnicodeString cellWhileOpen = "?";
    int takingsWhileOpen = -1;
    kasse.boxes.answer([&](HWND box) {
        cellWhileOpen = kasse.form->StringGrid1->Cells(3, 2);
        takingsWhileOpen = gesamteinnahmen;
        BoxWatcher::click(box, IDOK);
    });
    Kasse::enter(kasse.form->Edit1, "2");
    Kasse::enter(kasse.form->Edit2, "3");
    Kasse::enter(kasse.form->txtName, "Anna");
    Kasse::click(kasse.form->cmdPlatzVerkaufen);

    const SeenBox &box = onlyBox(kasse.boxes);
    CHECK(box.text == texte::verkauft30);
    CHECK(box.title == Application->Title());
    CHECK(box.icon == 0u);
    CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    CHECK(box.owner == kasse.form->Handle());
    CHECK_FALSE(box.ownerEnabled);
    CHECK(IsWindowEnabled(kasse.form->Handle()));

    CHECK(cellWhileOpen == "");
    CHECK(takingsWhileOpen == 0);
    CHECK(kasse.form->StringGrid1->Cells(3, 2) == "X");
    CHECK(besitzer[2][1] == AnsiString("Anna"));
    CHECK(gesamteinnahmen == 30);
    const Kasse::Stand stand = kasse.stand();
    CHECK(std::count(stand.zellen.begin(), stand.zellen.end(), UnicodeString("X")) == 1);
}

TEST_CASE("a sold seat and a free seat are refused and nothing changes")
{
    SUBCASE("selling a sold seat")
    {
        Kasse kasse;
        kasse.sell(5, 5, "Anna");
        const Kasse::Stand before = kasse.stand();
        CHECK(kasse.verkaufen("5", "5", "Bernd") == one(texte::bereitsVerkauft));
        CHECK(kasse.stand() == before);
        CHECK(kasse.besitzerAnzeigen("5", "5") == one(UnicodeString(texte::gehoert) + "Anna"));
    }
    struct Row
    {
        const char *name;
        bool stornieren;
        bool vorherVerkauft;
    };
    const Row rows[] = {
        {"cancel a free seat", true, false},
        {"cancel a cancelled seat", true, true},
        {"owner of a free seat", false, false},
        {"owner of a cancelled seat", false, true},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        Kasse kasse;
        if (row.vorherVerkauft) {
            kasse.sell(9, 2);
            CHECK(kasse.stornieren("9", "2").size() == 1);
        }
        const Kasse::Stand before = kasse.stand();
        const auto texts = row.stornieren ? kasse.stornieren("9", "2") : kasse.besitzerAnzeigen("9", "2");
        CHECK(texts == one(texte::nochNichtVerkauft));
        CHECK(kasse.stand() == before);
    }
}

TEST_CASE("rows and seats that do not exist are refused by every command")
{
    struct Row
    {
        const char *name;
        const char *reihe;
        const char *platz;
        const char *meldung;
    };
    const Row rows[] = {
        {"row 0", "0", "1", texte::falscheReihe},
        {"row -1", "-1", "1", texte::falscheReihe},
        {"row 19", "19", "1", texte::falscheReihe},
        {"row 2147483647", "2147483647", "1", texte::falscheReihe},
        {"row -2147483648", "-2147483648", "1", texte::falscheReihe},
        {"row $13 is 19", "$13", "1", texte::falscheReihe},
        {"row $FFFFFFFF is -1", "$FFFFFFFF", "1", texte::falscheReihe},
        {"seat 0", "1", "0", texte::falscherPlatz},
        {"seat -1", "18", "-1", texte::falscherPlatz},
        {"seat 11", "1", "11", texte::falscherPlatz},
        {"seat 2147483647", "1", "2147483647", texte::falscherPlatz},
        {"seat 0xB is 11", "1", "0xB", texte::falscherPlatz},
        {"row tested first", "19", "11", texte::falscheReihe},
    };
    Kasse kasse;
    kasse.sell(1, 1);
    const Kasse::Stand before = kasse.stand();
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        CHECK(kasse.verkaufen(row.reihe, row.platz, "Eve") == one(row.meldung));
        CHECK(kasse.stornieren(row.reihe, row.platz) == one(row.meldung));
        CHECK(kasse.besitzerAnzeigen(row.reihe, row.platz) == one(row.meldung));
        CHECK(kasse.stand() == before);
    }
}

TEST_CASE("a text that is no integer shows the error box and changes nothing")
{
    struct Row
    {
        const char *name;
        const char *reihe;
        const char *platz;
        const char *gezeigt;
    };
    const Row rows[] = {
        {"all empty", "", "", ""},
        {"row letters", "abc", "3", "abc"},
        {"row bad, seat bad too", "x", "y", "x"},
        {"row good, seat letters", "3", "drei", "drei"},
        {"row good, seat empty", "3", "", ""},
        {"trailing space", "3 ", "3", "3 "},
        {"overflow", "99999999999", "3", "99999999999"},
        {"umlauts", "drei½", "3", "drei½"},
    };
    Kasse kasse;
    kasse.sell(3, 3);
    const Kasse::Stand before = kasse.stand();
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        for (const auto &texts : {kasse.verkaufen(row.reihe, row.platz, "Eve"), kasse.stornieren(row.reihe, row.platz),
                                  kasse.besitzerAnzeigen(row.reihe, row.platz)})
            CHECK(texts == one(keinInteger(row.gezeigt)));
        CHECK(kasse.stand() == before);
        CHECK(kasse.form->Visible());
    }
    // The error box: error icon, the application's title, OK, modal to the window.
    kasse.boxes.answer([&](HWND box) { BoxWatcher::click(box, IDOK); });
    Kasse::enter(kasse.form->Edit1, "abc");
    Kasse::click(kasse.form->cmdPlatzVerkaufen);
    const SeenBox &box = onlyBox(kasse.boxes);
    CHECK(box.text == "'abc' ist kein gültiger Integerwert.");
    CHECK(box.icon == UINT(MB_ICONERROR));
    CHECK(box.title == Application->Title());
    CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    CHECK(box.owner == kasse.form->Handle());
    CHECK_FALSE(box.ownerEnabled);
}

TEST_CASE("the takings follow sales and cancellations, shown only when asked for")
{
    Kasse kasse;
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 0 EUR");
    kasse.sell(1, 1);
    kasse.sell(7, 1);
    kasse.sell(13, 1);
    CHECK(kasse.form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 0 EUR");
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 60 EUR");
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 60 EUR");
    CHECK(kasse.stornieren("7", "1").size() == 1);
    CHECK(kasse.form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 60 EUR");
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 40 EUR");

    // The label starts at x 260 and grows to show the whole text.
    TLabel *label = kasse.form->lblGesamteinnahmen;
    const TRect bounds = label->BoundsRect();
    CHECK(bounds.Left == 260);
    CHECK(bounds.Top == 458);
    CHECK(bounds.Width >= textExtent(label->Handle(), fontOf(label->Handle()), label->Caption()).cx);
    CHECK(bounds.Left + bounds.Width <= 413);
}

TEST_CASE("a seat sold, cancelled and sold again is charged again and has its new owner")
{
    Kasse kasse;
    kasse.sell(10, 6, "Anna");
    CHECK(kasse.stornieren("10", "6").size() == 1);
    CHECK(besitzer[5][9] == AnsiString("Anna")); // kept, but no longer shown
    kasse.sell(10, 6, "Bernd");
    CHECK(gesamteinnahmen == 20);
    CHECK(kasse.besitzerAnzeigen("10", "6") == one(UnicodeString(texte::gehoert) + "Bernd"));
}

TEST_CASE("every seat sold and cancelled once leaves the takings at 0")
{
    Kasse kasse;
    int erwartet = 0;
    for (int reihe = 1; reihe <= 18; ++reihe) {
        for (int platz = 1; platz <= 10; ++platz) {
            kasse.sell(reihe, platz, "R" + IntToStr(reihe) + "P" + IntToStr(platz));
            erwartet += zonePreis(reihe);
        }
    }
    CHECK(gesamteinnahmen == erwartet);
    CHECK(kasse.besitzerAnzeigen("18", "10") == one(UnicodeString(texte::gehoert) + "R18P10"));
    for (int reihe = 1; reihe <= 18; ++reihe)
        for (int platz = 1; platz <= 10; ++platz)
            REQUIRE(kasse.stornieren(IntToStr(reihe), IntToStr(platz)).size() == 1);
    CHECK(gesamteinnahmen == 0);
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 0 EUR");
}

TEST_CASE("an owner's name comes back with every character it was typed with")
{
    struct Row
    {
        const char *name;
        UnicodeString text;
    };
    const Row rows[] = {
        {"plain", "Anna Schmidt"},
        {"empty", ""},
        {"umlauts and sharp s", "Jürgen Größe"},
        {"Polish", "Łucja Wąż"},
        {"Greek", "Αθηνά Παππά"},
        {"CJK", "山田太郎"},
        {"emoji", "Theo 🎭🎟️"},
        {"markup and ampersands", "<b>Bold</b> &amp; &Co"},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        Kasse kasse;
        kasse.sell(4, 7, row.text);
        CHECK(UnicodeString(besitzer[6][3]) == row.text);
        CHECK(kasse.besitzerAnzeigen("4", "7") == one(UnicodeString(texte::gehoert) + row.text));
    }
}

TEST_CASE("a name too long for a box is shown shortened, and whole behind Details")
{
    Kasse kasse;
    const UnicodeString name(std::u16string(100000, u'ä'));
    kasse.sell(4, 7, name);
    const UnicodeString whole = UnicodeString(texte::gehoert) + name;
    UnicodeString details;
    std::wstring detailsClass;
    kasse.boxes.answer([&](HWND box) {
        // The Details button shows the whole text in a window the box owns.
        SendMessageW(GetDlgItem(box, IDHELP), BM_CLICK, 0, 0);
        for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
            if (GetWindow(window, GW_OWNER) == box && IsWindowVisible(window)) {
                detailsClass = ClassNameOf(window);
                details = WindowTextOf(FindWindowExW(window, nullptr, L"Edit", nullptr));
            }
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

TEST_CASE("neue Vorstellung asks first: Nein keeps everything, Ja clears it")
{
    SUBCASE("Nein")
    {
        Kasse kasse;
        kasse.sell(1, 1, "Anna");
        kasse.sell(18, 10, "Bernd");
        const Kasse::Stand before = kasse.stand();
        CHECK(kasse.neueVorstellung(IDNO) == one(texte::frage));
        CHECK(kasse.stand() == before);
    }
    SUBCASE("Ja")
    {
        Kasse kasse;
        kasse.sell(1, 1, "Anna");
        kasse.sell(12, 5, "Bernd");
        kasse.sell(18, 10, "Clara");
        kasse.gesamteinnahmenAnzeigen();

        CHECK(kasse.neueVorstellung(IDYES) == one(texte::frage));
        const Kasse::Stand stand = kasse.stand();
        CHECK(std::all_of(stand.zellen.begin(), stand.zellen.end(), [](const UnicodeString &c) { return c.IsEmpty(); }));
        CHECK(std::all_of(stand.namen.begin(), stand.namen.end(), [](const std::string &n) { return n.empty(); }));
        CHECK(gesamteinnahmen == 0);
        CHECK(kasse.besitzerAnzeigen("12", "5") == one(texte::nochNichtVerkauft));
        CHECK(kasse.form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 60 EUR");
        CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 0 EUR");
    }
    SUBCASE("Ja with nothing sold")
    {
        Kasse kasse;
        const Kasse::Stand before = kasse.stand();
        CHECK(kasse.neueVorstellung(IDYES) == one(texte::frage));
        CHECK(kasse.stand() == before);
    }
}

TEST_CASE("the question has no owner: the window takes a sale while it is open")
{
    Kasse kasse;
    std::vector<UnicodeString> whileOpen;
    SeenBox question;
    kasse.boxes.answer([&](HWND box) {
        question = kasse.boxes.seen.back();
        kasse.boxes.seen.clear();
        CHECK(IsWindowEnabled(kasse.form->Handle()));
        kasse.sell(7, 7, "Dora");
        whileOpen = {kasse.form->StringGrid1->Cells(7, 7), IntToStr(gesamteinnahmen)};
        BoxWatcher::click(box, IDYES);
    });
    Kasse::click(kasse.form->cmdNeueVorstellung);

    CHECK(question.title == texte::frageTitel);
    CHECK(question.text == texte::frage);
    CHECK(question.icon == 0u);
    CHECK(question.buttons == std::vector<UnicodeString>{"&Ja", "&Nein"});
    CHECK(question.owner == nullptr);
    CHECK(whileOpen == std::vector<UnicodeString>{"X", "20"});
    CHECK(kasse.form->StringGrid1->Cells(7, 7) == "");
    CHECK(besitzer[6][6] == AnsiString());
    CHECK(gesamteinnahmen == 0);
}

// A posted BM_CLICK (automation, voice control) reaches a button while a box
// keeps its window disabled: it must do what the mouse can do then, nothing.
// While only the question is open, commands run.
TEST_CASE("no command runs inside a modal box, however its click comes")
{
    SUBCASE("a burst of posted clicks sells the seat once")
    {
        Kasse kasse;
        Kasse::enter(kasse.form->Edit1, "2");
        Kasse::enter(kasse.form->Edit2, "3");
        Kasse::enter(kasse.form->txtName, "Anna");
        for (int i = 0; i < 49; ++i)
            PostMessageW(kasse.form->cmdPlatzVerkaufen->Handle(), BM_CLICK, 0, 0);
        Kasse::click(kasse.form->cmdPlatzVerkaufen);
        CHECK(kasse.boxes.takeTexts() == one(texte::verkauft30));
        CHECK(gesamteinnahmen == 30);
        const Kasse::Stand stand = kasse.stand();
        CHECK(std::count(stand.zellen.begin(), stand.zellen.end(), UnicodeString("X")) == 1);
    }

    SUBCASE("a second command while a box is open")
    {
        struct Row
        {
            const char *name;
            const char *erster;
            const char *zweiter;
            std::vector<UnicodeString> boxen;
            int einnahmen;
            int verkauft;
        };
        const std::vector<UnicodeString> preisBox = one(texte::verkauft30);
        const Row rows[] = {
            {"price box, sale again", "cmdPlatzVerkaufen", "cmdPlatzVerkaufen", preisBox, 60, 2},
            {"price box, cancel", "cmdPlatzVerkaufen", "cmdPlatzStornieren", preisBox, 60, 2},
            {"price box, owner query", "cmdPlatzVerkaufen", "cmdBesitzerAnzeigen", preisBox, 60, 2},
            {"price box, neue Vorstellung", "cmdPlatzVerkaufen", "cmdNeueVorstellung", preisBox, 60, 2},
            {"price box, takings", "cmdPlatzVerkaufen", "cmdGesamteinnahmenAnzeigen", preisBox, 60, 2},
            {"refund box, sale", "cmdPlatzStornieren", "cmdPlatzVerkaufen", one(texte::storniert30), 0, 0},
            {"error box, sale", "cmdBesitzerAnzeigen", "cmdPlatzVerkaufen", one(keinInteger("x")), 30, 1},
            {"question only, sale runs", "cmdNeueVorstellung", "cmdPlatzVerkaufen",
             {texte::frage, texte::verkauft30}, 60, 2},
        };
        for (const Row &row : rows) {
            CAPTURE(std::string(row.name));
            Kasse kasse;
            kasse.sell(1, 1);
            Kasse::enter(kasse.form->Edit1, "2");
            Kasse::enter(kasse.form->Edit2, "3");
            Kasse::enter(kasse.form->txtName, "Bernd");
            Kasse::enter(kasse.form->Edit6, "1");
            Kasse::enter(kasse.form->Edit7, "1");
            Kasse::enter(kasse.form->Edit3, "x");
            Kasse::enter(kasse.form->Edit4, "1");
            auto *first = dynamic_cast<TButton *>(kasse.form->FindComponent(row.erster));
            auto *second = dynamic_cast<TButton *>(kasse.form->FindComponent(row.zweiter));
            REQUIRE(first);
            REQUIRE(second);
            kasse.boxes.answer([&](HWND box) {
                Kasse::click(second);
                BoxWatcher::click(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
            });
            Kasse::click(first);
            CHECK(kasse.boxes.takeTexts() == row.boxen);
            CHECK(gesamteinnahmen == row.einnahmen);
            const Kasse::Stand stand = kasse.stand();
            CHECK(std::count(stand.zellen.begin(), stand.zellen.end(), UnicodeString("X")) == row.verkauft);
            CHECK(stand.einnahmenText == "");
        }
    }
}

TEST_CASE("one question at a time: asked again while it is open, the open box comes to the front")
{
    SUBCASE("the same question through MessageBoxA returns 0 at once")
    {
        Kasse kasse;
        int again = -1;
        HWND foreground = nullptr;
        HWND focusedIn = nullptr;
        std::size_t open = 0;
        kasse.boxes.answer([&](HWND box) {
            SetForegroundWindow(kasse.form->Handle());
            SetFocus(kasse.form->Edit1->Handle());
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
    }
    SUBCASE("neue Vorstellung clicked again asks no second question")
    {
        Kasse kasse;
        kasse.sell(2, 2);
        kasse.boxes.answer([&](HWND box) {
            Kasse::click(kasse.form->cmdNeueVorstellung);
            CHECK(OpenBoxes().size() == 1);
            CHECK(gesamteinnahmen == 30);
            BoxWatcher::click(box, IDYES);
        });
        Kasse::click(kasse.form->cmdNeueVorstellung);
        CHECK(kasse.boxes.takeTexts() == one(texte::frage));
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

TEST_CASE("the error box adds a full stop and shows the error icon")
{
    const std::pair<const char *, const char *> rows[] = {
        {"Fehler", "Fehler."}, {"Fehler!", "Fehler!"}, {"", ""}, {"Größe ändern", "Größe ändern."}};
    for (const auto &[message, shown] : rows) {
        CAPTURE(std::string(message));
        BoxWatcher boxes;
        const Exception exception(message);
        Application->ShowException(&exception);
        const SeenBox &box = onlyBox(boxes);
        CHECK(box.text == shown);
        CHECK(box.title == Application->Title());
        CHECK(box.icon == UINT(MB_ICONERROR));
        CHECK(box.buttons == std::vector<UnicodeString>{"OK"});
    }
}

TEST_CASE("an exception in a handler shows the error box and the program goes on")
{
    const std::pair<const char *, const char *> rows[] = {
        {"Exception", "Kaputt."},
        {"EConvertError", "'abc' ist kein gültiger Integerwert."},
        {"std::exception", ""},
        {"int", ""},
    };
    for (const auto &[art, shown] : rows) {
        CAPTURE(std::string(art));
        TWerfenForm *form = nullptr;
        Application->CreateForm(&form);
        form->Show();
        BoxWatcher boxes;
        form->art = art;
        Kasse::click(form->cmdWerfen);
        const SeenBox &box = onlyBox(boxes);
        CHECK(box.text == shown);
        CHECK(box.icon == UINT(MB_ICONERROR));
        CHECK(form->sender == form->cmdWerfen);

        // The window is still there and takes the next click.
        CHECK(form->Visible());
        form->art.clear();
        Kasse::click(form->cmdWerfen);
        CHECK(form->aufrufe == 2);
        CHECK(boxes.seen.size() == 1);
        delete form;
    }
}

TEST_CASE("the question box returns what was answered, with German buttons")
{
    const std::pair<int, const char *> rows[] = {{IDYES, "Ja"}, {IDNO, "Nein"}};
    for (const auto &[answer, name] : rows) {
        CAPTURE(std::string(name));
        BoxWatcher boxes;
        boxes.press(answer);
        CHECK(MessageBoxA(nullptr, "Wirklich löschen?", "Frage", MB_YESNO) == answer);
        const SeenBox &box = onlyBox(boxes);
        CHECK(box.title == "Frage");
        CHECK(box.text == "Wirklich löschen?");
        CHECK(box.icon == 0u);
        CHECK(box.buttons == std::vector<UnicodeString>{"&Ja", "&Nein"});
        CHECK(box.owner == nullptr);
    }
}

namespace {

// A real left click at a point of the screen, through the system's input queue.
void mouseClick(POINT at)
{
    INPUT clicks[3]{};
    for (INPUT &click : clicks)
        click.type = INPUT_MOUSE;
    clicks[0].mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    clicks[0].mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    REQUIRE(SendInput(3, clicks, sizeof(INPUT)) == 3);
}

POINT centreOf(HWND window)
{
    RECT frame;
    GetWindowRect(window, &frame);
    return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

} // namespace

TEST_CASE("real mouse clicks reach buttons in and outside the groups and the grid's cells")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(form->Handle());
    Application->ProcessMessages();

    mouseClick(centreOf(form->cmdGesamteinnahmenAnzeigen->Handle()));
    PumpUntil([&] { return !form->lblGesamteinnahmen->Caption().IsEmpty(); }, "the click on the window's button");
    CHECK(form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 0 EUR");

    // Through the group box, which lets the mouse pass to the controls it holds.
    Kasse::enter(form->Edit1, "2");
    Kasse::enter(form->Edit2, "9");
    mouseClick(centreOf(form->cmdPlatzVerkaufen->Handle()));
    PumpUntil([&] { return !kasse.boxes.seen.empty() && form->StringGrid1->Cells(9, 2) == "X"; },
              "the click on the sale button");
    CHECK(kasse.boxes.takeTexts() == one(texte::verkauft30));

    POINT cell{form->StringGrid1->CellRect(6, 11).Left + 10, form->StringGrid1->CellRect(6, 11).Top + 10};
    ClientToScreen(form->StringGrid1->Handle(), &cell);
    mouseClick(cell);
    PumpUntil([&] { return form->StringGrid1->Row() == 11; }, "the click on a seat");
    CHECK(form->StringGrid1->Col() == 6);
    CHECK(GetFocus() == form->StringGrid1->Handle());
    SetWindowPos(form->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// The stored layout, at 96 pixels per inch.
struct LayoutRow
{
    const char *name;
    const wchar_t *windowClass;
    const char *parent;
    TRect bounds;
    const char *caption;
};
const LayoutRow storedLayout[] = {
    {"lblGesamteinnahmen", L"Static", "Form1", {260, 458, 3, 13}, ""},
    {"grpPlaetze", L"Button", "Form1", {8, 27, 241, 425}, "Sitzplätze"},
    {"StringGrid1", L"TStringGrid", "grpPlaetze", {3, 16, 235, 406}, nullptr},
    {"grpKartenverkauf", L"Button", "Form1", {260, 39, 145, 153}, "Kartenverkauf"},
    {"Label1", L"Static", "grpKartenverkauf", {16, 17, 31, 13}, "Reihe:"},
    {"Label2", L"Static", "grpKartenverkauf", {16, 42, 27, 13}, "Platz:"},
    {"Label5", L"Static", "grpKartenverkauf", {16, 72, 31, 13}, "Name:"},
    {"cmdPlatzVerkaufen", L"Button", "grpKartenverkauf", {16, 115, 113, 25}, "Platz verkaufen"},
    {"Edit1", L"Edit", "grpKartenverkauf", {61, 15, 44, 21}, ""},
    {"Edit2", L"Edit", "grpKartenverkauf", {61, 40, 44, 21}, ""},
    {"txtName", L"Edit", "grpKartenverkauf", {16, 88, 121, 21}, ""},
    {"cmdNeueVorstellung", L"Button", "Form1", {260, 8, 145, 25}, "neue Vorstellung"},
    {"cmdGesamteinnahmenAnzeigen", L"Button", "Form1", {260, 427, 145, 25}, "Gesamteinnahmen anzeigen"},
    {"grpStornieren", L"Button", "Form1", {260, 309, 145, 105}, "Besitzername anzeigen"},
    {"Label3", L"Static", "grpStornieren", {16, 17, 31, 13}, "Reihe:"},
    {"Label4", L"Static", "grpStornieren", {16, 42, 27, 13}, "Platz:"},
    {"cmdBesitzerAnzeigen", L"Button", "grpStornieren", {16, 67, 113, 25}, "Besitzer anzeigen"},
    {"Edit3", L"Edit", "grpStornieren", {61, 15, 44, 21}, ""},
    {"Edit4", L"Edit", "grpStornieren", {61, 40, 44, 21}, ""},
    {"GroupBox1", L"Button", "Form1", {260, 198, 145, 105}, "Stornieren"},
    {"Label6", L"Static", "GroupBox1", {16, 17, 31, 13}, "Reihe:"},
    {"Label7", L"Static", "GroupBox1", {16, 42, 27, 13}, "Platz:"},
    {"cmdPlatzStornieren", L"Button", "GroupBox1", {16, 67, 113, 25}, "Platz stornieren"},
    {"Edit6", L"Edit", "GroupBox1", {61, 15, 44, 21}, ""},
    {"Edit7", L"Edit", "GroupBox1", {61, 40, 44, 21}, ""},
};

} // namespace

TEST_CASE("the window is the stored layout")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    RECT client;
    GetClientRect(form->Handle(), &client);
    CHECK(client.right == 413);
    CHECK(client.bottom == 485);
    CHECK(form->Caption() == texte::titel);
    CHECK(ClassNameOf(form->Handle()) == L"TForm1");
    const LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
    CHECK((style & WS_THICKFRAME) != 0);
    CHECK((style & WS_MINIMIZEBOX) != 0);
    CHECK((style & WS_MAXIMIZEBOX) != 0);
    CHECK((style & WS_SYSMENU) != 0);
    // The program's icon MAINICON in both sizes, from its resources.
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(form->Handle(), GCLP_HICON));
    const auto smallIcon = reinterpret_cast<HICON>(GetClassLongPtrW(form->Handle(), GCLP_HICONSM));
    CHECK(icon == LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    CHECK(smallIcon == LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    CHECK(icon);
    CHECK(smallIcon);
    CHECK(Application->MainForm() == form);

    int controls = 0;
    for (const TComponent *component : form->Components())
        controls += dynamic_cast<const TControl *>(component) != nullptr;
    CHECK(controls == 25);

    for (const LayoutRow &row : storedLayout) {
        CAPTURE(std::string(row.name));
        auto *control = dynamic_cast<TControl *>(form->FindComponent(row.name));
        REQUIRE(control);
        HWND window = control->Handle();
        CHECK(ClassNameOf(window) == row.windowClass);
        const HWND parent = GetParent(window);
        CHECK(parent == (std::string(row.parent) == "Form1" ? form->Handle()
                                                             : dynamic_cast<TControl *>(form->FindComponent(row.parent))->Handle()));
        if (row.caption)
            CHECK(WindowTextOf(window) == row.caption);

        // The stored font, Tahoma 8, and the rig really has that face.
        LOGFONTW font{};
        GetObjectW(fontOf(window), sizeof font, &font);
        CHECK(fromWide(font.lfFaceName) == "Tahoma");
        CHECK(font.lfHeight == -11);
        HDC dc = GetDC(window);
        const HGDIOBJ previous = SelectObject(dc, fontOf(window));
        wchar_t face[LF_FACESIZE] = L"";
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
        CHECK(fromWide(face) == "Tahoma");

        const TRect bounds = control->BoundsRect();
        const SIZE extent = textExtent(window, fontOf(window), WindowTextOf(window));
        if (dynamic_cast<TLabel *>(control)) {
            // Labels size themselves to their caption, from their stored place.
            CHECK(bounds.Left == row.bounds.Left);
            CHECK(bounds.Top == row.bounds.Top);
            if (*row.caption) {
                CHECK(bounds.Width == extent.cx);
                CHECK(bounds.Height == extent.cy);
                CHECK_MESSAGE(std::abs(bounds.Width - row.bounds.Width) <= 4, "the font is far from Tahoma's widths");
            }
        } else {
            CHECK(bounds == row.bounds);
        }
        // No caption is cut off in the font in use.
        if (dynamic_cast<TButton *>(control))
            CHECK(extent.cx <= bounds.Width - 2 * (GetSystemMetrics(SM_CXEDGE) + TButton::CaptionMargin));
        if (dynamic_cast<TGroupBox *>(control))
            CHECK(extent.cx <= bounds.Width - 16);
    }
}

namespace {

// A length of the stored layout at dpi, as Windows rounds it.
int at(int length, int dpi)
{
    return MulDiv(length, dpi, 96);
}

// The pixels per inch the rig was set up with (KASSE_DPI), 96 unless told.
int rigDpi()
{
    wchar_t value[16] = L"";
    const DWORD length = GetEnvironmentVariableW(L"KASSE_DPI", value, 16);
    return length > 0 && length < 16 ? _wtoi(value) : 96;
}

bool closeTo(int actual, int expected)
{
    return std::abs(actual - expected) <= 1;
}

// The whole window at dpi: client area, every control's place, the font, the
// cells, and no caption cut off in the font each control shows it in.
void checkScaled(TForm1 *form, int dpi)
{
    CAPTURE(dpi);
    RECT client;
    GetClientRect(form->Handle(), &client);
    CHECK(closeTo(client.right, at(413, dpi)));
    CHECK(closeTo(client.bottom, at(485, dpi)));

    for (const LayoutRow &row : storedLayout) {
        CAPTURE(std::string(row.name));
        auto *control = dynamic_cast<TControl *>(form->FindComponent(row.name));
        REQUIRE(control);
        HWND window = control->Handle();
        LOGFONTW font{};
        GetObjectW(fontOf(window), sizeof font, &font);
        CHECK(fromWide(font.lfFaceName) == "Tahoma");
        CHECK(font.lfHeight == at(-11, dpi));

        const TRect bounds = control->BoundsRect();
        CHECK(closeTo(bounds.Left, at(row.bounds.Left, dpi)));
        CHECK(closeTo(bounds.Top, at(row.bounds.Top, dpi)));
        const UnicodeString caption = WindowTextOf(window);
        const SIZE extent = textExtent(window, fontOf(window), caption);
        if (dynamic_cast<TLabel *>(control) && !caption.IsEmpty()) {
            // A label is as large as its caption, which is near the stored size scaled.
            CHECK(bounds.Width == extent.cx);
            CHECK(bounds.Height == extent.cy);
            CHECK(std::abs(bounds.Width - at(row.bounds.Width, dpi)) <= at(4, dpi));
        } else {
            CHECK(closeTo(bounds.Width, at(row.bounds.Width, dpi)));
            CHECK(closeTo(bounds.Height, at(row.bounds.Height, dpi)));
        }
        if (dynamic_cast<TButton *>(control)) {
            const int edge = GetSystemMetricsForDpi(SM_CXEDGE, UINT(dpi));
            CHECK(extent.cx <= bounds.Width - 2 * (edge + at(TButton::CaptionMargin, dpi)));
            CHECK(extent.cy <= bounds.Height - 2 * edge);
        }
        if (dynamic_cast<TGroupBox *>(control))
            CHECK(extent.cx <= bounds.Width - at(16, dpi));
    }

    // Cells of 20 px scaled, lines of whole pixels, all within the grid.
    TStringGrid *grid = form->StringGrid1;
    const TRect first = grid->CellRect(1, 1);
    const TRect last = grid->CellRect(10, 18);
    CHECK(first.Width == at(20, dpi));
    CHECK(first.Height == at(20, dpi));
    CHECK(last.Width == at(20, dpi));
    const int line = grid->CellRect(2, 1).Left - (first.Left + first.Width);
    CHECK(line == std::max(1, dpi / 96));
    RECT gridClient;
    GetClientRect(grid->Handle(), &gridClient);
    CHECK(last.Left + last.Width + line <= gridClient.right);
    CHECK(last.Top + last.Height + line <= gridClient.bottom);
}

// What Windows sends when the window comes onto a monitor of that DPI: the
// frame it suggests keeps the window's place and scales its client area.
// The message alone leaves the system's frame at the window's own DPI.
void moveToDpi(TForm1 *form, int dpi)
{
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    RECT suggested{0, 0, at(413, dpi), at(485, dpi)};
    AdjustWindowRectExForDpi(&suggested, DWORD(GetWindowLongW(form->Handle(), GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongW(form->Handle(), GWL_EXSTYLE)), GetDpiForWindow(form->Handle()));
    OffsetRect(&suggested, frame.left - suggested.left, frame.top - suggested.top);
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Application->ProcessMessages();
}

} // namespace

TEST_CASE("DPI: the window is made at the system's DPI, its stored layout scaled")
{
    Kasse kasse;
    const int dpi = rigDpi();
    HDC screen = GetDC(nullptr);
    CHECK(GetDeviceCaps(screen, LOGPIXELSX) == dpi);
    ReleaseDC(nullptr, screen);
    CHECK(GetDpiForWindow(kasse.form->Handle()) == UINT(dpi));
    CHECK(kasse.form->CurrentPPI() == unsigned(dpi));
    checkScaled(kasse.form, dpi);
    if (dpi == 144) {
        // The figures themselves, not only the rule.
        RECT client;
        GetClientRect(kasse.form->Handle(), &client);
        CHECK(closeTo(client.right, 620));
        CHECK(closeTo(client.bottom, 728));
        CHECK(kasse.form->StringGrid1->CellRect(1, 1).Width == 30);
    }
}

TEST_CASE("DPI: a move to a monitor of another DPI rescales everything, and the seats still work")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    TStringGrid *grid = form->StringGrid1;
    kasse.sell(3, 4);
    for (const int dpi : {120, 144, 192, 96, rigDpi()}) {
        moveToDpi(form, dpi);
        CHECK(form->CurrentPPI() == unsigned(dpi));
        checkScaled(form, dpi);

        // The mouse finds the cell drawn under it, and its tooltip.
        const TRect cell = grid->CellRect(6, 11);
        const LPARAM centre = MAKELPARAM(cell.Left + cell.Width / 2, cell.Top + cell.Height / 2);
        Kasse::post(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, centre);
        Kasse::post(grid->Handle(), WM_LBUTTONUP, 0, centre);
        CHECK(grid->Col() == 6);
        CHECK(grid->Row() == 11);
        Kasse::post(grid->Handle(), WM_MOUSEMOVE, 0, centre);
        CHECK(toolTipAt(grid, 4, 3) == "Reihe 3, Platz 4: 30 EUR, verkauft");
        CHECK(toolTipAt(grid, 10, 18) == "Reihe 18, Platz 10: 10 EUR, frei");

        // A sold seat shows its X inside its scaled cell.
        const TRect sold = grid->CellRect(4, 3);
        bool marked = false;
        for (int y = sold.Top; y < sold.Top + sold.Height; ++y)
            for (int x = sold.Left; x < sold.Left + sold.Width; ++x)
                marked = marked || pixel(grid->Handle(), x, y) == GetSysColor(COLOR_WINDOWTEXT);
        CHECK(marked);
    }
    CHECK(kasse.gesamteinnahmenAnzeigen() == "Gesamteinnahmen: 30 EUR");
    TLabel *label = form->lblGesamteinnahmen;
    CHECK(label->BoundsRect().Width == textExtent(label->Handle(), fontOf(label->Handle()), label->Caption()).cx);
}

TEST_CASE("Tab walks the stored tab order; each label comes just before the field it names")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    SetForegroundWindow(form->Handle());
    Application->ProcessMessages();
    CHECK(GetFocus() == form->StringGrid1->Handle());

    const std::vector<TControl *> order = {form->StringGrid1, form->cmdPlatzVerkaufen, form->Edit1, form->Edit2,
                                           form->txtName, form->cmdNeueVorstellung, form->cmdGesamteinnahmenAnzeigen,
                                           form->cmdBesitzerAnzeigen, form->Edit3, form->Edit4,
                                           form->cmdPlatzStornieren, form->Edit6, form->Edit7};
    for (std::size_t i = 1; i <= order.size(); ++i) {
        CAPTURE(i);
        Kasse::key(GetFocus(), VK_TAB);
        CHECK(GetFocus() == order[i % order.size()]->Handle());
    }

    const std::pair<TLabel *, TEdit *> buddies[] = {
        {form->Label1, form->Edit1}, {form->Label2, form->Edit2}, {form->Label5, form->txtName},
        {form->Label3, form->Edit3}, {form->Label4, form->Edit4}, {form->Label6, form->Edit6},
        {form->Label7, form->Edit7},
    };
    for (const auto &[label, field] : buddies) {
        CAPTURE(label->Name());
        CHECK(GetWindow(label->Handle(), GW_HWNDNEXT) == field->Handle());
    }
}

TEST_CASE("Enter in a field presses its group's button, Enter on a button presses that button")
{
    struct Row
    {
        const char *field;
        const char *meldung;
    };
    const Row rows[] = {
        {"Edit1", texte::verkauft20},        {"Edit2", texte::verkauft20},
        {"txtName", texte::verkauft20},      {"Edit6", texte::nochNichtVerkauft},
        {"Edit7", texte::nochNichtVerkauft}, {"Edit3", texte::nochNichtVerkauft},
        {"Edit4", texte::nochNichtVerkauft}, {"cmdBesitzerAnzeigen", texte::nochNichtVerkauft},
        {"cmdPlatzVerkaufen", texte::verkauft20},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.field));
        Kasse kasse;
        for (TEdit *edit : {kasse.form->Edit1, kasse.form->Edit3, kasse.form->Edit6})
            Kasse::enter(edit, "8");
        for (TEdit *edit : {kasse.form->Edit2, kasse.form->Edit4, kasse.form->Edit7})
            Kasse::enter(edit, "2");
        SetForegroundWindow(kasse.form->Handle());
        auto *control = dynamic_cast<TControl *>(kasse.form->FindComponent(row.field));
        Kasse::key(control->Handle(), VK_RETURN);
        CHECK(kasse.boxes.takeTexts() == one(row.meldung));
        Application->ProcessMessages();
        CHECK(kasse.boxes.takeTexts().empty());
    }
    SUBCASE("Enter on a button outside the groups")
    {
        Kasse kasse;
        Kasse::key(kasse.form->cmdGesamteinnahmenAnzeigen->Handle(), VK_RETURN);
        CHECK(kasse.form->lblGesamteinnahmen->Caption() == "Gesamteinnahmen: 0 EUR");
        CHECK(kasse.boxes.takeTexts().empty());
    }
}

TEST_CASE("the seat grid: 11 x 19 cells of 20 px, fixed first row and column, a cursor and a range")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    CHECK(grid->ColCount() == 11);
    CHECK(grid->RowCount() == 19);
    CHECK(grid->DefaultColWidth() == 20);
    CHECK(grid->DefaultRowHeight() == 20);
    CHECK(grid->CellRect(10, 18) == TRect{210, 378, 20, 20});
    RECT client;
    GetClientRect(grid->Handle(), &client);
    CHECK(client.right >= 11 * 21);
    CHECK(client.bottom >= 19 * 21);
    CHECK((GetWindowLongW(grid->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0);

    for (int row = 0; row < 19; ++row)
        for (int column = 0; column < 11; ++column)
            CHECK(grid->Cells(column, row).IsEmpty());

    // The cursor starts on the first normal cell; the fixed cells are out of its reach.
    CHECK(grid->Col() == 1);
    CHECK(grid->Row() == 1);
    CHECK_FALSE(grid->Selection());
    Kasse::key(grid->Handle(), VK_UP);
    Kasse::key(grid->Handle(), VK_LEFT);
    CHECK(grid->Col() == 1);
    CHECK(grid->Row() == 1);
    Kasse::key(grid->Handle(), VK_DOWN);
    Kasse::key(grid->Handle(), VK_RIGHT);
    CHECK(grid->Col() == 2);
    CHECK(grid->Row() == 2);
    CHECK(WindowTextOf(grid->Handle()) == "Reihe 2, Platz 2, frei");

    // A range with the mouse: pressed on one cell, let go on another.
    const auto at = [grid](int column, int row) {
        const TRect cell = grid->CellRect(column, row);
        return MAKELPARAM(cell.Left + 10, cell.Top + 10);
    };
    Kasse::post(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(3, 4));
    Kasse::post(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, at(5, 7));
    Kasse::post(grid->Handle(), WM_LBUTTONUP, 0, at(5, 7));
    REQUIRE(grid->Selection());
    CHECK(*grid->Selection() == TGridRect{3, 4, 5, 7});
    CHECK(GetFocus() == grid->Handle());
    // A fixed cell takes no click.
    Kasse::post(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at(0, 9));
    Kasse::post(grid->Handle(), WM_LBUTTONUP, 0, at(0, 9));
    CHECK(*grid->Selection() == TGridRect{3, 4, 5, 7});

    // Shift and the arrows from the keyboard, through the system's input: the range grows from the cursor.
    SetForegroundWindow(kasse.form->Handle());
    SetFocus(grid->Handle());
    Kasse::key(grid->Handle(), VK_HOME);
    const WORD keys[][2] = {{VK_SHIFT, 0}, {VK_DOWN, 0}, {VK_DOWN, KEYEVENTF_KEYUP}, {VK_RIGHT, 0},
                            {VK_RIGHT, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
    INPUT typed[std::size(keys)]{};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        typed[i].type = INPUT_KEYBOARD;
        typed[i].ki.wVk = keys[i][0];
        typed[i].ki.dwFlags = keys[i][1];
    }
    REQUIRE(SendInput(UINT(std::size(typed)), typed, sizeof(INPUT)) == std::size(typed));
    PumpUntil([grid] { return grid->Col() == 2 && grid->Row() == 8; }, "Shift+Down, Shift+Right");
    REQUIRE(grid->Selection());
    CHECK(*grid->Selection() == TGridRect{1, 7, 2, 8});
}

TEST_CASE("typing into the grid changes nothing")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    const Kasse::Stand before = kasse.stand();
    const TRect cell = grid->CellRect(4, 3);
    Kasse::post(grid->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.Left + 5, cell.Top + 5));
    for (const UINT key : {UINT('X'), UINT('7'), UINT(VK_F2), UINT(VK_DELETE), UINT(VK_BACK), UINT(VK_RETURN)})
        Kasse::key(grid->Handle(), key);
    Kasse::post(grid->Handle(), WM_CHAR, L'X', 1);
    CHECK(kasse.stand() == before);
    CHECK(kasse.boxes.seen.empty());
}

TEST_CASE("each seat has a tooltip with its price; the zones are tinted from the window colour")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    // The tools come with the mouse.
    Kasse::post(grid->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    HWND tip = toolTipOf(grid->Handle());
    REQUIRE(tip);
    CHECK(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) == 180);
    CHECK(toolTipAt(grid, 5, 2) == "Reihe 2, Platz 5: 30 EUR, frei");
    CHECK(toolTipAt(grid, 1, 9) == "Reihe 9, Platz 1: 20 EUR, frei");
    CHECK(toolTipAt(grid, 0, 3) == "(kein Tooltip)");
    kasse.sell(15, 10);
    CHECK(toolTipAt(grid, 10, 15) == "Reihe 15, Platz 10: 10 EUR, verkauft");
    CHECK(kasse.stornieren("15", "10").size() == 1);
    CHECK(toolTipAt(grid, 10, 15) == "Reihe 15, Platz 10: 10 EUR, frei");

    // The pixels: the system's window colour times each zone's hue, the fixed cells in button face.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const auto tint = [window](const TColor &hue) {
        return RGB(GetRValue(window) * hue.Red / 255, GetGValue(window) * hue.Green / 255,
                   GetBValue(window) * hue.Blue / 255);
    };
    const auto inside = [grid](int column, int row) {
        const TRect cell = grid->CellRect(column, row);
        return pixel(grid->Handle(), cell.Left + 2, cell.Top + 2);
    };
    CHECK(inside(4, 3) == tint(preiszonen[0].farbe));
    CHECK(inside(9, 8) == tint(preiszonen[1].farbe));
    CHECK(inside(2, 18) == tint(preiszonen[2].farbe));
    CHECK(inside(0, 5) == GetSysColor(COLOR_BTNFACE));
    CHECK(inside(6, 0) == GetSysColor(COLOR_BTNFACE));
    CHECK(inside(4, 3) != inside(9, 8));
    CHECK(inside(9, 8) != inside(2, 18));

    // A sold seat shows its X in the window's text colour.
    kasse.sell(3, 4);
    const TRect sold = grid->CellRect(4, 3);
    bool marked = false;
    for (int y = sold.Top; y < sold.Top + sold.Height; ++y)
        for (int x = sold.Left; x < sold.Left + sold.Width; ++x)
            marked = marked || pixel(grid->Handle(), x, y) == GetSysColor(COLOR_WINDOWTEXT);
    CHECK(marked);
}

namespace {

// What a screen reader learns of the grid, through oleacc as a reader asks.
struct Reader
{
    explicit Reader(HWND window)
    {
        REQUIRE(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                           reinterpret_cast<void **>(&object)) == S_OK);
        REQUIRE(object);
    }
    ~Reader()
    {
        if (object)
            object->Release();
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    static VARIANT child(LONG id)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    }
    LONG role(LONG id) const
    {
        VARIANT result;
        VariantInit(&result);
        CHECK(object->get_accRole(child(id), &result) == S_OK);
        return result.vt == VT_I4 ? result.lVal : -1;
    }
    LONG state(LONG id) const
    {
        VARIANT result;
        VariantInit(&result);
        CHECK(object->get_accState(child(id), &result) == S_OK);
        return result.vt == VT_I4 ? result.lVal : 0;
    }
    static UnicodeString text(HRESULT result, BSTR value)
    {
        CHECK(SUCCEEDED(result));
        const UnicodeString read = value ? fromWide(value) : UnicodeString("(nichts)");
        SysFreeString(value);
        return read;
    }
    UnicodeString name(LONG id) const
    {
        BSTR value = nullptr;
        const HRESULT result = object->get_accName(child(id), &value);
        return text(result, value);
    }
    UnicodeString description(LONG id) const
    {
        BSTR value = nullptr;
        const HRESULT result = object->get_accDescription(child(id), &value);
        return text(result, value);
    }
    // The child the navigation ends at; 0 for none.
    LONG navigate(LONG id, LONG direction) const
    {
        VARIANT end;
        VariantInit(&end);
        const HRESULT result = object->accNavigate(direction, child(id), &end);
        CHECK(SUCCEEDED(result));
        return end.vt == VT_I4 ? end.lVal : 0;
    }
    // The child at a point of the screen: CHILDID_SELF for the table, -1 for outside.
    LONG hit(POINT at) const
    {
        VARIANT found;
        VariantInit(&found);
        CHECK(SUCCEEDED(object->accHitTest(at.x, at.y, &found)));
        return found.vt == VT_I4 ? found.lVal : -1;
    }
    RECT location(LONG id) const
    {
        LONG left = 0, top = 0, width = 0, height = 0;
        CHECK(object->accLocation(&left, &top, &width, &height, child(id)) == S_OK);
        return {left, top, left + width, top + height};
    }

    IAccessible *object = nullptr;
};

// A seat's child id: rows of ten, from 1.
LONG seat(int reihe, int platz)
{
    return (reihe - 1) * 10 + platz;
}

// The events the grid raises, and what a reader asking at once hears then.
struct HeardEvent
{
    DWORD event;
    LONG object;
    LONG child;
    UnicodeString name;
};
std::vector<HeardEvent> heard;
HWND listenedTo = nullptr;

void CALLBACK listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (window != listenedTo)
        return;
    HeardEvent e{event, object, child, "(kein Objekt)"};
    IAccessible *accessible = nullptr;
    VARIANT which;
    VariantInit(&which);
    if (AccessibleObjectFromEvent(window, DWORD(object), DWORD(child), &accessible, &which) == S_OK && accessible) {
        BSTR name = nullptr;
        if (SUCCEEDED(accessible->get_accName(which, &name)))
            e.name = name ? fromWide(name) : UnicodeString();
        SysFreeString(name);
        accessible->Release();
    }
    heard.push_back(e);
}

// The events heard for the grid's cells (the window's own events left out).
std::vector<HeardEvent> cellEvents()
{
    std::vector<HeardEvent> cells;
    for (const HeardEvent &e : heard)
        if (e.object == LONG(OBJID_CLIENT) && e.child != CHILDID_SELF)
            cells.push_back(e);
    heard.clear();
    return cells;
}

} // namespace

TEST_CASE("screen reader: the grid is a table with a named cell per seat")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    Reader reader(grid->Handle());
    CHECK(reader.role(CHILDID_SELF) == ROLE_SYSTEM_TABLE);
    LONG count = 0;
    CHECK(reader.object->get_accChildCount(&count) == S_OK);
    CHECK(count == 180);

    // Each seat by its row and place, the zone's price in its description.
    const struct
    {
        int reihe, platz;
        const char *name;
        const char *description;
    } seats[] = {
        {1, 1, "Reihe 1, Platz 1, frei", "Reihe 1, Platz 1: 30 EUR, frei"},
        {7, 3, "Reihe 7, Platz 3, frei", "Reihe 7, Platz 3: 20 EUR, frei"},
        {18, 10, "Reihe 18, Platz 10, frei", "Reihe 18, Platz 10: 10 EUR, frei"},
    };
    for (const auto &s : seats) {
        CAPTURE(s.name);
        CHECK(reader.role(seat(s.reihe, s.platz)) == ROLE_SYSTEM_CELL);
        CHECK(reader.name(seat(s.reihe, s.platz)) == s.name);
        CHECK(reader.description(seat(s.reihe, s.platz)) == s.description);
        CHECK((reader.state(seat(s.reihe, s.platz)) & STATE_SYSTEM_READONLY) != 0);
        IDispatch *object = reinterpret_cast<IDispatch *>(1);
        CHECK(reader.object->get_accChild(Reader::child(seat(s.reihe, s.platz)), &object) == S_FALSE);
        CHECK(object == nullptr);
    }
    // No header row or column among them: each of the 180 is the seat it names.
    for (int reihe = 1; reihe <= 18; ++reihe)
        for (int platz = 1; platz <= 10; ++platz)
            CHECK(reader.name(seat(reihe, platz)) == "Reihe " + IntToStr(reihe) + ", Platz " + IntToStr(platz) + ", frei");
    // Ids outside the table are refused.
    BSTR none = nullptr;
    CHECK(reader.object->get_accName(Reader::child(181), &none) == E_INVALIDARG);
    CHECK(reader.object->get_accName(Reader::child(-5), &none) == E_INVALIDARG);
    CHECK(none == nullptr);

    // A sale and a cancellation change the cell's name.
    kasse.sell(7, 3);
    CHECK(reader.name(seat(7, 3)) == "Reihe 7, Platz 3, verkauft");
    CHECK(reader.description(seat(7, 3)) == "Reihe 7, Platz 3: 20 EUR, verkauft");
    CHECK(reader.name(seat(7, 4)) == "Reihe 7, Platz 4, frei");
    CHECK(kasse.stornieren("7", "3").size() == 1);
    CHECK(reader.name(seat(7, 3)) == "Reihe 7, Platz 3, frei");

    // Navigation through the table, and nothing beyond its edges.
    CHECK(reader.navigate(CHILDID_SELF, NAVDIR_FIRSTCHILD) == seat(1, 1));
    CHECK(reader.navigate(CHILDID_SELF, NAVDIR_LASTCHILD) == seat(18, 10));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_RIGHT) == seat(7, 4));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_LEFT) == seat(7, 2));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_UP) == seat(6, 3));
    CHECK(reader.navigate(seat(7, 3), NAVDIR_DOWN) == seat(8, 3));
    CHECK(reader.navigate(seat(7, 10), NAVDIR_NEXT) == seat(8, 1));
    CHECK(reader.navigate(seat(8, 1), NAVDIR_PREVIOUS) == seat(7, 10));
    CHECK(reader.navigate(seat(7, 1), NAVDIR_LEFT) == 0);
    CHECK(reader.navigate(seat(1, 5), NAVDIR_UP) == 0);
    CHECK(reader.navigate(seat(18, 10), NAVDIR_NEXT) == 0);

    // Where a cell is on the screen, and which cell is at a point.
    const TRect cell = grid->CellRect(3, 7);
    POINT corner{cell.Left, cell.Top};
    ClientToScreen(grid->Handle(), &corner);
    const RECT location = reader.location(seat(7, 3));
    CHECK(location.left == corner.x);
    CHECK(location.top == corner.y);
    CHECK(location.right - location.left == cell.Width);
    CHECK(location.bottom - location.top == cell.Height);
    CHECK(reader.hit({corner.x + cell.Width / 2, corner.y + cell.Height / 2}) == seat(7, 3));
    POINT header{grid->CellRect(0, 5).Left + 5, grid->CellRect(0, 5).Top + 5};
    ClientToScreen(grid->Handle(), &header);
    CHECK(reader.hit(header) == CHILDID_SELF);
    RECT frame;
    GetWindowRect(kasse.form->Handle(), &frame);
    CHECK(reader.hit({frame.right + 50, frame.bottom + 50}) == -1);
}

TEST_CASE("screen reader: the focus follows the cursor's cell, a sale announces the cell's new name")
{
    Kasse kasse;
    TStringGrid *grid = kasse.form->StringGrid1;
    Reader reader(grid->Handle());
    heard.clear();
    listenedTo = grid->Handle();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr, listen,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    REQUIRE(hook);
    SetForegroundWindow(kasse.form->Handle());
    SetFocus(kasse.form->Edit1->Handle());
    Application->ProcessMessages();
    heard.clear();

    // Focused: the cursor's cell is announced, then each cell the arrows move to.
    SetFocus(grid->Handle());
    PumpUntil([] { return !heard.empty(); }, "the focus events of the grid");
    std::vector<HeardEvent> events = cellEvents();
    REQUIRE(!events.empty());
    CHECK(events.back().event == DWORD(EVENT_OBJECT_FOCUS));
    CHECK(events.back().child == seat(1, 1));
    CHECK(events.back().name == "Reihe 1, Platz 1, frei");

    Kasse::key(grid->Handle(), VK_DOWN);
    Kasse::key(grid->Handle(), VK_RIGHT);
    Application->ProcessMessages();
    events = cellEvents();
    REQUIRE(events.size() == 2);
    CHECK(events[0].event == DWORD(EVENT_OBJECT_FOCUS));
    CHECK(events[0].child == seat(2, 1));
    CHECK(events[0].name == "Reihe 2, Platz 1, frei");
    CHECK(events[1].event == DWORD(EVENT_OBJECT_FOCUS));
    CHECK(events[1].child == seat(2, 2));
    CHECK(events[1].name == "Reihe 2, Platz 2, frei");
    VARIANT focus;
    VariantInit(&focus);
    CHECK(reader.object->get_accFocus(&focus) == S_OK);
    CHECK(focus.vt == VT_I4);
    CHECK(focus.lVal == seat(2, 2));
    CHECK((reader.state(seat(2, 2)) & STATE_SYSTEM_FOCUSED) != 0);
    CHECK((reader.state(seat(2, 3)) & STATE_SYSTEM_FOCUSED) == 0);

    // A sale: the sold seat's name changes, and only that seat's.
    kasse.sell(12, 8);
    Application->ProcessMessages();
    events = cellEvents();
    REQUIRE(events.size() == 1);
    CHECK(events[0].event == DWORD(EVENT_OBJECT_NAMECHANGE));
    CHECK(events[0].child == seat(12, 8));
    CHECK(events[0].name == "Reihe 12, Platz 8, verkauft");
    // Selling it again changes nothing, and says nothing.
    CHECK(kasse.verkaufen("12", "8", "Bernd") == one(texte::bereitsVerkauft));
    Application->ProcessMessages();
    CHECK(cellEvents().empty());

    // A reader may move the cursor itself.
    CHECK(reader.object->accSelect(SELFLAG_TAKEFOCUS, Reader::child(seat(5, 6))) == S_OK);
    CHECK(grid->Col() == 6);
    CHECK(grid->Row() == 5);
    Application->ProcessMessages();
    events = cellEvents();
    REQUIRE(!events.empty());
    CHECK(events.back().child == seat(5, 6));

    UnhookWinEvent(hook);
    listenedTo = nullptr;
}

TEST_CASE("screen reader: the takings label announces its text each time it is shown")
{
    Kasse kasse;
    HWND label = kasse.form->lblGesamteinnahmen->Handle();
    heard.clear();
    listenedTo = label;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, listen,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    REQUIRE(hook);
    const struct
    {
        const char *name;
        int sold;
        const char *spoken;
    } rows[] = {
        {"nothing sold", 0, "Gesamteinnahmen: 0 EUR"},
        {"a seat of zone 1 sold", 1, "Gesamteinnahmen: 30 EUR"},
        {"shown again unchanged", 0, "Gesamteinnahmen: 30 EUR"},
    };
    int platz = 0;
    for (const auto &row : rows) {
        CAPTURE(std::string(row.name));
        for (int i = 0; i < row.sold; ++i)
            kasse.sell(1, ++platz);
        Application->ProcessMessages();
        heard.clear();
        CHECK(kasse.gesamteinnahmenAnzeigen() == row.spoken);
        PumpUntil([] { return !heard.empty(); }, "the label's name change");
        REQUIRE(heard.size() == 1);
        CHECK(heard[0].object == LONG(OBJID_CLIENT));
        CHECK(heard[0].child == CHILDID_SELF);
        CHECK(heard[0].name == row.spoken);
    }
    UnhookWinEvent(hook);
    listenedTo = nullptr;
}

TEST_CASE("screen reader: an object held after its window is gone answers that it is disconnected")
{
    IAccessible *held = nullptr;
    {
        Kasse kasse;
        Reader reader(kasse.form->StringGrid1->Handle());
        held = reader.object;
        held->AddRef();
    }
    LONG count = -1;
    CHECK(FAILED(held->get_accChildCount(&count)));
    BSTR name = nullptr;
    CHECK(FAILED(held->get_accName(Reader::child(1), &name)));
    CHECK(name == nullptr);
    held->Release();
}

TEST_CASE("resizing the window leaves every control at its place; everything starts empty")
{
    Kasse kasse;
    TForm1 *form = kasse.form;
    std::vector<std::pair<TControl *, TRect>> before;
    for (TComponent *component : form->Components())
        if (auto *control = dynamic_cast<TControl *>(component))
            before.emplace_back(control, control->BoundsRect());
    for (const SIZE size : {SIZE{800, 700}, SIZE{200, 150}, SIZE{421, 512}}) {
        SetWindowPos(form->Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        Application->ProcessMessages();
        for (const auto &[control, bounds] : before) {
            CAPTURE(control->Name());
            CHECK(control->BoundsRect() == bounds);
        }
    }
    for (TComponent *component : form->Components()) {
        if (auto *edit = dynamic_cast<TEdit *>(component)) {
            CHECK(edit->Text().IsEmpty());
            CHECK(SendMessageW(edit->Handle(), EM_GETLIMITTEXT, 0, 0) >= 0x7FFFFFFE);
        }
    }
    CHECK(form->lblGesamteinnahmen->Caption().IsEmpty());
}

namespace {

// How the in-process WinMain below is closed: by a message of the test's choice once its window is up.
enum class Schliessen { Nachricht, Schliessfeld, AltF4 };
enum class Offen { Nichts, Frage, Preisbox };

thread_local Schliessen schliessen = Schliessen::Nachricht;
thread_local Offen offen = Offen::Nichts;

void closeForm1()
{
    HWND window = Form1->Handle();
    switch (schliessen) {
    case Schliessen::Nachricht:
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case Schliessen::Schliessfeld:
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Schliessen::AltF4:
        PostMessageW(window, WM_SYSKEYDOWN, VK_F4, LPARAM(1) | (LPARAM(1) << 29));
        break;
    }
}

void CALLBACK whenShown(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!Form1 || !Form1->Visible())
        return;
    KillTimer(nullptr, id);
    switch (offen) {
    case Offen::Nichts:
        closeForm1();
        break;
    case Offen::Frage:
        PostMessageW(Form1->cmdNeueVorstellung->Handle(), BM_CLICK, 0, 0);
        break;
    case Offen::Preisbox:
        SetWindowTextW(Form1->Edit1->Handle(), L"3");
        SetWindowTextW(Form1->Edit2->Handle(), L"4");
        PostMessageW(Form1->cmdPlatzVerkaufen->Handle(), BM_CLICK, 0, 0);
        break;
    }
}

} // namespace

TEST_CASE("closing the window ends WinMain with 0 in every state, the open question included")
{
    struct Row
    {
        const char *name;
        Schliessen wie;
        Offen was;
    };
    const Row rows[] = {
        {"WM_CLOSE", Schliessen::Nachricht, Offen::Nichts},
        {"close box", Schliessen::Schliessfeld, Offen::Nichts},
        {"Alt+F4", Schliessen::AltF4, Offen::Nichts},
        {"WM_CLOSE, question open", Schliessen::Nachricht, Offen::Frage},
        {"close box, question open", Schliessen::Schliessfeld, Offen::Frage},
        {"Alt+F4, question open", Schliessen::AltF4, Offen::Frage},
        {"WM_CLOSE, price box open", Schliessen::Nachricht, Offen::Preisbox},
    };
    for (const Row &row : rows) {
        CAPTURE(std::string(row.name));
        schliessen = row.wie;
        offen = row.was;
        gesamteinnahmen = 50;
        BoxWatcher boxes;
        boxes.answer([](HWND) { closeForm1(); });
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, whenShown);
        const DWORD start = GetTickCount();
        CHECK(WinMain(nullptr, nullptr, nullptr, 0) == 0);
        KillTimer(nullptr, timer);
        CHECK(GetTickCount() - start < 3000);
        CHECK_FALSE(Form1->Visible());
        CHECK(OpenBoxes().empty());
        if (row.was == Offen::Nichts)
            CHECK(boxes.seen.empty());
        else
            REQUIRE(boxes.seen.size() == 1);
        if (row.was == Offen::Frage) {
            // Closed unanswered, which is not "Ja": nothing was reset.
            CHECK(boxes.seen.front().title == texte::frageTitel);
            CHECK(gesamteinnahmen == 50);
        }
        if (row.was == Offen::Preisbox) {
            CHECK(boxes.seen.front().text == texte::verkauft30);
            CHECK(gesamteinnahmen == 80);
        }
        delete Form1;
        Form1 = nullptr;
    }
}

int main(int argc, char **argv)
{
    TApplication application;
    application.Initialize();
    doctest::Context context(argc, argv);
    return context.run();
}
