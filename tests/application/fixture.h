// The application object's boxes and guard as their table drives them, on
// any platform: each backend's fixture watches and answers the real boxes
// and clicks a form's real button. Nothing here names a platform.
#pragma once

#include "boxoffice/fixture.h"

#include <memory>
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
};

// Watches every box from now until it is destroyed, which checks that every
// answer was used.
std::unique_ptr<Fixture> WatchBoxes();

} // namespace application
