// The box office's behaviour table on Windows: the real Win32 window, its
// EDIT controls and buttons, and Windows' own message boxes.
#include "boxoffice/fixture.h"
#include "helpers.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace boxoffice;

// Ok leaves the switch and shares the final return, so a value that matches no case also answers
// IDOK and no path ends without a result.
int buttonId(Knopf knopf)
{
    switch (knopf) {
    case Knopf::Ja:
        return IDYES;
    case Knopf::Nein:
        return IDNO;
    case Knopf::Ok:
        break;
    }
    return IDOK;
}

// The modifiers held down in the thread's key state, where the program reads
// them, for as long as it lives.
class HeldModifiers
{
public:
    // Takes a copy of the thread's whole key table and changes the copy, so a modifier that is not
    // asked for keeps the state it had. If the REQUIRE stops the constructor, the destructor does
    // not run and cannot write back a table that was never filled.
    explicit HeldModifiers(Umschalter umschalter)
    {
        REQUIRE(GetKeyboardState(saved));
        BYTE state[256];
        std::copy(std::begin(saved), std::end(saved), std::begin(state));
        // The high bit means "down". It is or-ed in so that the low bit, the key's toggle state,
        // survives.
        if (umschalter.shift)
            state[VK_SHIFT] |= 0x80;
        if (umschalter.ctrl)
            state[VK_CONTROL] |= 0x80;
        if (umschalter.alt)
            state[VK_MENU] |= 0x80;
        SetKeyboardState(state);
    }
    // Puts back the whole table, which also undoes other key changes made in the thread's state
    // meanwhile.
    ~HeldModifiers() { SetKeyboardState(saved); }
    HeldModifiers(const HeldModifiers &) = delete;
    HeldModifiers &operator=(const HeldModifiers &) = delete;

private:
    BYTE saved[256];
};

// Drives one real window through the component names the shared table uses: a name is looked up on
// the form, and the action goes to the native control. A box runs its own loop inside the click
// that opens it, so answer() has to be called before that click; otherwise the watcher closes the
// box itself. What the boxes showed collects in kasse.boxes.seen until takeBoxes() empties it.
class Win32BoxOffice : public Fixture
{
public:
    void enter(std::string_view field, const UnicodeString &text) override
    {
        // The view need not end in a NUL, hence the std::string. The cast gives null for an
        // unknown name and for a component of another type alike, and the REQUIRE stops at both.
        auto *edit = dynamic_cast<TEdit *>(kasse.form->FindComponent(std::string(field).c_str()));
        REQUIRE(edit);
        Kasse::enter(edit, text);
    }

    void click(std::string_view button) override { Kasse::click(buttonNamed(button)); }

    // A posted BM_CLICK (automation, voice control) reaches a button while a
    // box keeps its window disabled, from inside the box's loop.
    void pressPastTheBox(std::string_view button) override { Kasse::click(buttonNamed(button)); }

    // Only queues the answer. The lambda runs later, from inside the box's loop, so it holds its
    // own copy of antwort.
    void answer(Antwort antwort) override
    {
        kasse.boxes.answer([this, antwort](HWND box) {
            const SeenBox *seen = nullptr;
            // Searched from the newest back: Windows may give a new box the handle of a closed
            // one, and then the later record is the right one. The last record alone would not do,
            // as a second box may have opened beside this one.
            for (auto it = kasse.boxes.seen.rbegin(); it != kasse.boxes.seen.rend() && !seen; ++it)
                if (it->handle == box)
                    seen = &*it;
            REQUIRE(seen);
            // The Box is a copy made before antwort runs, and seen is not read afterwards, so
            // antwort may open boxes or empty the list although that moves or ends the record.
            const Knopf knopf = antwort(shown(*seen));
            BoxWatcher::click(box, buttonId(knopf));
        });
    }

    std::vector<Box> takeBoxes() override
    {
        std::vector<Box> taken;
        for (const SeenBox &seen : kasse.boxes.seen)
            taken.push_back(shown(seen));
        kasse.boxes.seen.clear();
        return taken;
    }

    void activateWindow() override
    {
        SetForegroundWindow(NativeHandle(kasse.form));
        SetFocus(NativeHandle(kasse.form->Edit1));
    }

    // With exactly one box open, it must be both the foreground window and the root of the window
    // with the focus. Without any focus the root is null and the result false.
    bool openBoxInFront() override
    {
        const std::vector<HWND> open = OpenBoxes();
        return open.size() == 1 && GetForegroundWindow() == open.front()
            && GetAncestor(GetFocus(), GA_ROOT) == open.front();
    }

    int openBoxes() override { return int(OpenBoxes().size()); }

    UnicodeString cell(int column, int row) override { return kasse.form->StringGrid1->Cells(column, row); }
    int rowCount() override { return kasse.form->StringGrid1->RowCount(); }
    int colCount() override { return kasse.form->StringGrid1->ColCount(); }
    UnicodeString takingsLabel() override { return kasse.form->lblGesamteinnahmen->Caption(); }
    // Windows' box breaks at blanks and line ends only: a long word gets line breaks.
    UnicodeString boxShows(const UnicodeString &text) override
    {
        return BoxText(text, BoxTextRunLimit, BlankBoxLines).Shown;
    }
    UnicodeString applicationTitle() override { return Application->Title(); }
    // Row and seat count from 1, and the seat is the first index: owner(4, 7) reads
    // besitzer[6][3].
    std::string owner(int reihe, int platz) override { return besitzer[platz - 1][reihe - 1].Bytes(); }
    int takings() override { return gesamteinnahmen; }
    bool windowVisible() override { return kasse.form->Visible(); }
    bool windowTakesInput() override { return IsWindowEnabled(NativeHandle(kasse.form)); }

    UnicodeString windowCaption() override { return WindowTextOf(NativeHandle(kasse.form)); }
    std::pair<int, int> clientSize() override
    {
        RECT client;
        GetClientRect(NativeHandle(kasse.form), &client);
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        return {client.right, client.bottom};
    }

    std::vector<std::string> nativeControls() override
    {
        std::vector<std::string> names;
        for (const TComponent *component : kasse.form->Components())
            if (NativeHandle(component))
                names.push_back(component->Name());
        return names;
    }

    Steuerelement control(std::string_view name) override
    {
        TComponent *component = kasse.form->FindComponent(std::string(name).c_str());
        REQUIRE(component);
        const HWND window = NativeHandle(component);
        REQUIRE(window);
        Steuerelement seen;
        const std::wstring windowClass = ClassNameOf(window);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        if (windowClass == L"Static")
            seen.klasse = "TLabel";
        else if (windowClass == L"Button")
            seen.klasse = (style & BS_TYPEMASK) == BS_GROUPBOX ? "TGroupBox" : "TButton";
        else if (windowClass == L"Edit")
            seen.klasse = "TEdit";
        else if (windowClass == L"TStringGrid")
            seen.klasse = "TStringGrid";
        seen.eltern = nameOf(GetParent(window));
        seen.bounds = BoundsOf(window);
        // The grid's window text names the cursor's cell for readers.
        if (seen.klasse != "TStringGrid")
            seen.caption = WindowTextOf(window);
        if (seen.klasse == "TLabel") {
            const SIZE extent = textExtent(window, fontOf(window), seen.caption);
            seen.textWidth = extent.cx;
            seen.textHeight = extent.cy;
        }
        return seen;
    }

    void bringToFront() override
    {
        SetForegroundWindow(NativeHandle(kasse.form));
        Application->ProcessMessages();
    }

    std::string focused() override { return nameOf(GetFocus()); }

    void tab() override { Kasse::key(GetFocus(), VK_TAB); }

    // As the system sends it: the thread's key state holds the modifiers, with
    // Alt it is a system key, the keypad's Enter is an extended key, and held
    // down it comes again with the key already down.
    void key(std::string_view name, Taste taste, Umschalter umschalter, bool repeated) override
    {
        TComponent *component = kasse.form->FindComponent(std::string(name).c_str());
        REQUIRE(component);
        const HWND target = NativeHandle(component);
        REQUIRE(target);
        SetForegroundWindow(NativeHandle(kasse.form));
        SetFocus(target);
        REQUIRE(GetFocus() == target);
        // Both Enter keys share VK_RETURN; bit 24 of the flags tells the keypad's apart.
        const WPARAM code = taste == Taste::Leertaste ? VK_SPACE : VK_RETURN;
        // The low word is the repeat count, 1. The keypad's Enter with Alt, held down, gives 1 +
        // 0x01000000 + 0x20000000 + 0x40000000 = 0x61000001.
        const LPARAM flags = 1 | (taste == Taste::ZifferblockEnter ? LPARAM(1) << 24 : 0)
            | (umschalter.alt ? LPARAM(1) << 29 : 0) | (repeated ? LPARAM(1) << 30 : 0);
        {
            // Ends with the block, so messages still waiting at ProcessMessages below meet the old
            // key state again.
            const HeldModifiers held(umschalter);
            PostMessageW(target, umschalter.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, code, flags);
            // The two top bits say that the key was down and is now being released.
            Kasse::post(target, umschalter.alt ? WM_SYSKEYUP : WM_KEYUP, code, flags | LPARAM(0xC0000000));
        }
        Application->ProcessMessages();
    }

    // As the system sends it, the modifiers in the thread's key state; a
    // character key brings its character as the message loop would.
    void gridKey(Gittertaste taste, Umschalter umschalter) override
    {
        // Indexed by the value of Gittertaste, so the order here must follow the enumeration.
        // Letters and digits have their character as key code.
        static const UINT codes[] = {VK_UP,    VK_DOWN,   VK_LEFT,   VK_RIGHT, VK_HOME, VK_END,
                                     VK_PRIOR, VK_NEXT,   VK_SPACE,  VK_RETURN, VK_F2,  VK_DELETE,
                                     VK_BACK,  UINT('A'), UINT('X'), UINT('7')};
        const UINT code = codes[int(taste)];
        const HWND grid = NativeHandle(kasse.form->StringGrid1);
        SetForegroundWindow(NativeHandle(kasse.form));
        SetFocus(grid);
        REQUIRE(GetFocus() == grid);
        const HeldModifiers held(umschalter);
        PostMessageW(grid, WM_KEYDOWN, code, 1);
        // X comes as 'X' with Shift and as 'x' without; 7 and the space send their key code either
        // way.
        if (code == 'X' || code == '7' || code == VK_SPACE)
            PostMessageW(grid, WM_CHAR, umschalter.shift || code != 'X' ? code : L'x', 1);
        Kasse::post(grid, WM_KEYUP, code, LPARAM(0xC0000001));
    }

    void gridMouse(Maus maus, int column, int row, bool shift) override
    {
        TStringGrid *grid = kasse.form->StringGrid1;
        const HWND window = NativeHandle(grid);
        const TRect first = grid->CellRect(1, 1);
        // A column below 0 means a point left of the grid, one past the last a point far to the
        // right; rows work likewise. Otherwise the point lies half of cell (1, 1)'s size into the
        // cell: a left edge of 130 and a width of 64 give 162.
        const int x = column < 0 ? -30 : column >= grid->ColCount() ? 1000 : grid->CellRect(column, 1).Left + first.Width / 2;
        const int y = row < 0 ? -45 : row >= grid->RowCount() ? 5000 : grid->CellRect(1, row).Top + first.Height / 2;
        // Each coordinate travels as a signed 16-bit half: -30 becomes 0xFFE2 and is read back as
        // -30.
        const LPARAM at = MAKELPARAM(x & 0xFFFF, y & 0xFFFF);
        const WPARAM held = MK_LBUTTON | (shift ? MK_SHIFT : 0);
        switch (maus) {
        case Maus::Druecken:
            Kasse::post(window, WM_LBUTTONDOWN, held, at);
            break;
        case Maus::Ziehen:
            Kasse::post(window, WM_MOUSEMOVE, held, at);
            break;
        case Maus::Loslassen:
            // On release the button is no longer among those held, so its flag is taken out while
            // Shift stays.
            Kasse::post(window, WM_LBUTTONUP, held & ~WPARAM(MK_LBUTTON), at);
            // The grid follows the mouse beyond its window only while it is held.
            CHECK(GetCapture() == nullptr);
            break;
        // Windows sends the second press of a double click as WM_LBUTTONDBLCLK in place of another
        // WM_LBUTTONDOWN.
        case Maus::Doppelklick:
            Kasse::post(window, WM_LBUTTONDOWN, held, at);
            Kasse::post(window, WM_LBUTTONUP, held & ~WPARAM(MK_LBUTTON), at);
            Kasse::post(window, WM_LBUTTONDBLCLK, held, at);
            Kasse::post(window, WM_LBUTTONUP, held & ~WPARAM(MK_LBUTTON), at);
            break;
        }
    }

    std::pair<int, int> gridCursor() override
    {
        const TStringGrid *grid = kasse.form->StringGrid1;
        return {grid->Col(), grid->Row()};
    }

    std::optional<TGridRect> gridRange() override { return kasse.form->StringGrid1->Selection(); }

private:
    // The form's or a control's name for its native window; "" for any other.
    std::string nameOf(HWND window) const
    {
        // The null checks matter: a component without a native window has a null handle too, and
        // would otherwise lend its name to "no focus" or "no parent".
        if (window && window == NativeHandle(kasse.form))
            return kasse.form->Name();
        for (const TComponent *component : kasse.form->Components())
            if (window && NativeHandle(component) == window)
                return component->Name();
        return std::string();
    }

    TButton *buttonNamed(std::string_view name)
    {
        auto *button = dynamic_cast<TButton *>(kasse.form->FindComponent(std::string(name).c_str()));
        REQUIRE(button);
        return button;
    }

    Box shown(const SeenBox &seen) const
    {
        // Warning, information and question icons all count as Anderes.
        const Symbol symbol = seen.icon == 0 ? Symbol::Keins : seen.icon == UINT(MB_ICONERROR) ? Symbol::Fehler
                                                                                              : Symbol::Anderes;
        // The fifth value is true only for a box that has an owner and keeps it disabled, the
        // sixth only if that owner is the form.
        return {seen.title, seen.text, symbol, seen.buttons, seen.owner && !seen.ownerEnabled,
                seen.owner == NativeHandle(kasse.form)};
    }

    Kasse kasse;
};

} // namespace

// Each call builds a new window with its own box watcher; both last as long as the returned
// pointer's object.
std::unique_ptr<Fixture> boxoffice::OpenBoxOffice()
{
    return std::make_unique<Win32BoxOffice>();
}
