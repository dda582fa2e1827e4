// The box office's behaviour table on Windows: the real Win32 window, its
// EDIT controls and buttons, and Windows' own message boxes.
#include "boxoffice/fixture.h"
#include "kasse.h"

namespace {

using namespace boxoffice;

// Ok leaves the switch and shares the return below it, so the function has a result on every path,
// and a value outside the enumerators gives IDOK too.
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

class Win32BoxOffice : public Fixture
{
public:
    void enter(std::string_view field, const UnicodeString &text) override
    {
        // A string_view need not end in NUL, hence the std::string. The cast gives null for an
        // unknown name and for a component of another type, and REQUIRE stops the test before
        // either is used.
        auto *edit = dynamic_cast<TEdit *>(kasse.form->FindComponent(std::string(field).c_str()));
        REQUIRE(edit);
        Kasse::enter(edit, text);
    }

    void click(std::string_view button) override { Kasse::click(buttonNamed(button)); }

    // A posted BM_CLICK (automation, voice control) reaches a button while a
    // box keeps its window disabled, from inside the box's loop.
    void pressPastTheBox(std::string_view button) override { Kasse::click(buttonNamed(button)); }

    void answer(Antwort antwort) override
    {
        // The lambda runs later, inside the box's loop, so antwort is captured by value, and this
        // fixture must still exist then.
        kasse.boxes.answer([this, antwort](HWND box) {
            const SeenBox *seen = nullptr;
            // Newest first, because Windows may reuse the handle of a destroyed box and an older
            // record can carry the same one. The watcher files the record before it calls the
            // answer, so the search finds it.
            for (auto it = kasse.boxes.seen.rbegin(); it != kasse.boxes.seen.rend() && !seen; ++it)
                if (it->handle == box)
                    seen = &*it;
            REQUIRE(seen);
            const Knopf knopf = antwort(shown(*seen));
            BoxWatcher::click(box, buttonId(knopf));
        });
    }

    std::vector<Box> takeBoxes() override
    {
        // Converts before clearing, so a second call returns just the boxes seen since the first.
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

    bool openBoxInFront() override
    {
        const std::vector<HWND> open = OpenBoxes();
        // The count is tested first, so front() never reads an empty list. With no focus in this
        // thread GetFocus gives null, which matches no box.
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
    // The seat comes first in besitzer and both indexes start at 0: row 15, seat 10 is
    // besitzer[9][14].
    std::string owner(int reihe, int platz) override { return besitzer[platz - 1][reihe - 1].Bytes(); }
    int takings() override { return gesamteinnahmen; }
    bool windowVisible() override { return kasse.form->Visible(); }
    bool windowTakesInput() override { return IsWindowEnabled(NativeHandle(kasse.form)); }

private:
    TButton *buttonNamed(std::string_view name)
    {
        auto *button = dynamic_cast<TButton *>(kasse.form->FindComponent(std::string(name).c_str()));
        REQUIRE(button);
        return button;
    }

    Box shown(const SeenBox &seen) const
    {
        // An icon the watcher did not recognise is also 0 and counts as Keins; a warning becomes
        // Anderes.
        const Symbol symbol = seen.icon == 0 ? Symbol::Keins : seen.icon == UINT(MB_ICONERROR) ? Symbol::Fehler
                                                                                              : Symbol::Anderes;
        // The fifth value means modal: a box without an owner is recorded with ownerEnabled true,
        // and the test for an owner keeps it false here as well.
        return {seen.title, seen.text, symbol, seen.buttons, seen.owner && !seen.ownerEnabled,
                seen.owner == NativeHandle(kasse.form)};
    }

    Kasse kasse;
};

} // namespace

std::unique_ptr<Fixture> boxoffice::OpenBoxOffice()
{
    return std::make_unique<Win32BoxOffice>();
}
