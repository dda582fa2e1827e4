// The application object's boxes and guard as their table drives them, on
// any platform: each backend's fixture watches and answers the real boxes
// and clicks a form's real button. Nothing here names a platform.
#pragma once

#include "boxoffice/fixture.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TButton;
class TForm;

namespace application {

using boxoffice::Antwort;
using boxoffice::Box;
using boxoffice::Knopf;
using boxoffice::Symbol;

class Fixture
{
public:
    virtual ~Fixture() = default;

    // Answers for the next boxes, in the order they appear. A box with none
    // is closed with OK, a question with Nein.
    virtual void answer(Antwort antwort) = 0;
    // The boxes seen since the last call; which window a box belongs to is
    // each platform's own test for now (ownedByWindow and blocksWindow unset).
    virtual std::vector<Box> takeBoxes() = 0;
    // A click on the button as the mouse gives it; returns once its handler has run.
    virtual void click(TButton *button) = 0;
    // The form's native window is shown.
    virtual bool shown(TForm *form) = 0;

    // What is open in the program's window when its close is asked for.
    enum class Offen { Nichts, Frage, Preisbox };
    // The ways the platform asks a window to close, the first one the close
    // request a window manager or the task bar sends (then its close box, a key).
    virtual std::vector<std::string> closeWays() = 0;
    struct Ende
    {
        int code = -1;
        // From the close request to WinMain's return.
        long milliseconds = -1;
        // Windows and boxes still shown after it.
        int shownAfter = -1;
    };
    // Runs WinMain as the program does; once its window is up, opens what
    // is asked for (the question of "neue Vorstellung", the price box of row
    // 3, seat 4) and asks for a close that way, from inside that box's loop.
    virtual Ende runAndClose(Offen offen, std::size_t way) = 0;
};

// Watches every box from now until it is destroyed, which checks that every
// answer was used.
std::unique_ptr<Fixture> WatchBoxes();

} // namespace application
