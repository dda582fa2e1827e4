// The box office's real window as its behaviour table drives it, on any
// platform: each backend's fixture fills the real fields, clicks the real
// buttons and reads and answers the real boxes. Nothing here names a platform.
#pragma once

#include "vcl/formlayout.h"
#include "vcl/grids.h"
#include "vcl/sysutils.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boxoffice {

enum class Symbol { Keins, Fehler, Anderes };
enum class Taste { Enter, ZifferblockEnter, Leertaste };
// Keys as the seat grid gets them: the ones that move its cursor, and some
// that would edit a cell in a grid that allowed it.
enum class Gittertaste { Hoch, Runter, Links, Rechts, Pos1, Ende, BildHoch, BildRunter, Leertaste, Enter, F2, Entf, Ruecktaste, A, X, Sieben };
enum class Maus { Druecken, Ziehen, Loslassen, Doppelklick };

// The modifiers held with a key.
struct Umschalter
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// A control of the window as its native window shows it.
struct Steuerelement
{
    // The layer's class the native window is one of (a group box, a label, ...).
    std::string klasse;
    // The name of the control or form whose native window holds it.
    std::string eltern;
    // Within its parent, in the native window's pixels (the stored layout's at 96 per inch).
    TRect bounds;
    UnicodeString caption;
    // For a label, what its caption takes in its font, as the platform measures it.
    int textWidth = 0;
    int textHeight = 0;
};
enum class Knopf { Ok, Ja, Nein };

struct Box
{
    UnicodeString title;
    UnicodeString text;
    Symbol symbol = Symbol::Keins;
    // Their captions as shown, mnemonics included.
    std::vector<UnicodeString> buttons;
    // The main window takes no input while the box is open.
    bool blocksWindow = false;
    // The box belongs to the main window (placed over it, closed with it).
    bool ownedByWindow = false;
};

// Runs inside the box's own loop, with the box as it is shown; returns the
// button to click then.
using Antwort = std::function<Knopf(const Box &)>;

class Fixture
{
public:
    virtual ~Fixture() = default;

    // The form's field of that name gets the text, as typed or pasted.
    virtual void enter(std::string_view field, const UnicodeString &text) = 0;
    // A click on the form's button of that name as the mouse gives it;
    // returns once its handler has run and the boxes it opened are answered.
    virtual void click(std::string_view button) = 0;
    // A press that reaches the button past a modal box's hold on the window,
    // as a screen reader or an automation tool sends it; returns once handled.
    virtual void pressPastTheBox(std::string_view button) = 0;

    // Answers for the next boxes, in the order they appear. A box with none
    // is closed with OK, a question with Nein, which counts as unanswered.
    virtual void answer(Antwort antwort) = 0;
    // The boxes seen since the last call.
    virtual std::vector<Box> takeBoxes() = 0;
    // Makes the main window the active one, as a click on it would.
    virtual void activateWindow() = 0;
    // The one box open now is the active window (where the platform lets the
    // program decide; a Wayland compositor decides for itself).
    virtual bool openBoxInFront() = 0;
    virtual int openBoxes() = 0;

    virtual UnicodeString cell(int column, int row) = 0;
    virtual int rowCount() = 0;
    virtual int colCount() = 0;
    virtual UnicodeString takingsLabel() = 0;
    // What the platform's box shows of a text in its main line (its own
    // rule for where a line without blanks breaks).
    virtual UnicodeString boxShows(const UnicodeString &text) = 0;
    // The application's title, the caption of its own boxes.
    virtual UnicodeString applicationTitle() = 0;
    // The form unit's owner table and takings.
    virtual std::string owner(int reihe, int platz) = 0;
    virtual int takings() = 0;
    virtual bool windowVisible() = 0;

    // The window's caption and the size of its client area.
    virtual UnicodeString windowCaption() = 0;
    virtual std::pair<int, int> clientSize() = 0;
    // The names of every control that has a native window of its own.
    virtual std::vector<std::string> nativeControls() = 0;
    // Fails the case when the control has no native window.
    virtual Steuerelement control(std::string_view name) = 0;
    // The window in front, as it is when it has just started, no control
    // focused by the test.
    virtual void bringToFront() = 0;
    // The name of the control that has the keyboard focus ("" for none).
    virtual std::string focused() = 0;
    // Tab as the keyboard sends it to the focused control.
    virtual void tab() = 0;
    // The control gets the focus, then the key as the keyboard sends it with
    // those modifiers held, or repeated while it is held down; returns once
    // it is handled and the boxes it opened are answered.
    virtual void key(std::string_view control, Taste taste, Umschalter umschalter = {}, bool repeated = false) = 0;
    // The grid gets the focus, then the key as the keyboard sends it with
    // those modifiers held; returns once it is handled.
    virtual void gridKey(Gittertaste taste, Umschalter umschalter = {}) = 0;
    // The left button over the middle of the grid's cell (column, row): pressed
    // (with Shift held or not), moved while held, let go or double-clicked. A
    // column or row of -1 lies beyond the grid's left or top edge, ColCount or
    // RowCount beyond its right or bottom one.
    virtual void gridMouse(Maus maus, int column, int row, bool shift = false) = 0;
    // The portable grid's cursor (column, row) and range; the fixture checks
    // that the native grid shows the same.
    virtual std::pair<int, int> gridCursor() = 0;
    virtual std::optional<TGridRect> gridRange() = 0;
    // No modal box holds the main window now.
    virtual bool windowTakesInput() = 0;
};

// A fresh main window from its stored layout, shown, with an empty box office;
// destroying the fixture closes it and checks that every box was answered.
std::unique_ptr<Fixture> OpenBoxOffice();

} // namespace boxoffice
