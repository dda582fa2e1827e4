// The boxes as Windows shows them: the details of a shortened text, one
// question at a time through MessageBoxA, a burst of posted clicks.
#include "helpers.h"

#include <algorithm>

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
    CHECK(box.text == BoxText(whole).Shown);
    CHECK(box.text.Length() < 1000);
    CHECK(box.buttons == std::vector<UnicodeString>{"OK", "&Details"});
    CHECK(detailsClass == L"TBoxDetails");
    CHECK(details.Length() == whole.Length());
    CHECK(details == whole);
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
        PostMessageW(kasse.form->cmdPlatzVerkaufen->Handle(), BM_CLICK, 0, 0);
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
