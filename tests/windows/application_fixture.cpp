// The application object's table on Windows: Windows' own message boxes,
// watched and answered from their own loops, and a form's real button.
#include "application/fixture.h"
#include "helpers.h"

namespace {

using namespace application;

Symbol symbol(UINT icon)
{
    return icon == 0 ? Symbol::Keins : icon == UINT(MB_ICONERROR) ? Symbol::Fehler : Symbol::Anderes;
}

class Win32Boxes : public Fixture
{
public:
    ~Win32Boxes() override
    {
        CHECK_MESSAGE(boxes.unanswered == 0, "a question went unanswered");
        CHECK_MESSAGE(boxes.pendingAnswers() == 0, "an answer was left unused");
    }

    void answer(Antwort antwort) override
    {
        boxes.answer([this, antwort](HWND box) {
            const SeenBox *seen = nullptr;
            for (auto it = boxes.seen.rbegin(); it != boxes.seen.rend() && !seen; ++it)
                if (it->handle == box)
                    seen = &*it;
            REQUIRE(seen);
            const Knopf knopf = antwort({seen->title, seen->text, symbol(seen->icon), seen->buttons});
            BoxWatcher::click(box, knopf == Knopf::Ja ? IDYES : knopf == Knopf::Nein ? IDNO : IDOK);
        });
    }

    std::vector<Box> takeBoxes() override
    {
        std::vector<Box> taken;
        for (const SeenBox &seen : boxes.seen)
            taken.push_back({seen.title, seen.text, symbol(seen.icon), seen.buttons});
        boxes.seen.clear();
        return taken;
    }

    void click(TButton *button) override { Kasse::click(button); }
    bool shown(TForm *form) override { return IsWindowVisible(NativeHandle(form)); }

private:
    BoxWatcher boxes;
};

} // namespace

std::unique_ptr<Fixture> application::WatchBoxes()
{
    return std::make_unique<Win32Boxes>();
}
