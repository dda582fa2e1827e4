// The box office's real window as its behaviour table drives it, on any
// platform: each backend's fixture fills the real fields, clicks the real
// buttons and reads and answers the real boxes. Nothing here names a platform.
#pragma once

#include "vcl/sysutils.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace boxoffice {

enum class Symbol { Keins, Fehler, Anderes };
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
    // No modal box holds the main window now.
    virtual bool windowTakesInput() = 0;
};

// A fresh main window from its stored layout, shown, with an empty box office;
// destroying the fixture closes it and checks that every box was answered.
std::unique_ptr<Fixture> OpenBoxOffice();

} // namespace boxoffice
