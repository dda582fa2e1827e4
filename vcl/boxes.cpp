#include "vcl/boxes.h"

#include "vcl/dialogs.h"
#include "vcl/modal.h"

#include <algorithm>
#include <vector>

namespace {

struct TOpenBox
{
    TBoxOwner ownership;
    UnicodeString caption;
    UnicodeString text; // whole, as asked
    TNativeBox *native;
};

// Innermost last: boxes opened from inside another box's loop come after it.
// Boxes open on the GUI thread, the only one.
std::vector<TOpenBox *> openBoxes;

} // namespace

UnicodeString BoxButtonCaption(TBoxButton button)
{
    switch (button) {
    case TBoxButton::Ok: return "OK";
    case TBoxButton::Yes: return "&Ja";
    case TBoxButton::No: return "&Nein";
    case TBoxButton::Details: return "&Details";
    }
    return {};
}

int ShowBox(TBoxKind kind, TBoxOwner ownership, void *owner, const UnicodeString &caption,
            const UnicodeString &text)
{
    if (ownership == TBoxOwner::None) {
        for (const TOpenBox *open : openBoxes) {
            if (open->ownership == TBoxOwner::None && open->caption == caption && open->text == text
                && open->native->BringToFront())
                return 0;
        }
    }
    const std::unique_ptr<TNativeBox> native = CreateNativeBox(kind, ownership, owner, caption);
    const TBoxText shown = FitBoxText(text, native->Lines(),
                                      [&native](const UnicodeString &candidate) { return native->Fits(candidate); });

    TOpenBox open{ownership, caption, text, native.get()};
    struct Registration
    {
        TOpenBox *box;
        explicit Registration(TOpenBox *opened) : box(opened) { openBoxes.push_back(opened); }
        ~Registration() { std::erase(openBoxes, box); }
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
    } registration(&open);
    // Every box runs a loop of its own; one with an owner holds up the commands.
    const TNestedLoop loop(ownership != TBoxOwner::None);
    return native->Run(shown.Shown, shown.Whole ? UnicodeString() : text);
}

void ShowMessage(const UnicodeString &text)
{
    ShowBox(TBoxKind::Info, TBoxOwner::Program, NativeMainWindow(), NativeApplicationTitle(), text);
}

void ShowErrorBox(const UnicodeString &text)
{
    ShowBox(TBoxKind::Error, TBoxOwner::Program, NativeMainWindow(), NativeApplicationTitle(), text);
}

void EndOpenBoxes()
{
    for (TOpenBox *open : std::vector<TOpenBox *>(openBoxes))
        open->native->End();
}

int VclMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return ShowBox((type & 0xF) == MB_YESNO ? TBoxKind::Question : TBoxKind::Info,
                   owner ? TBoxOwner::Window : TBoxOwner::None, owner, UnicodeString(caption ? caption : ""),
                   UnicodeString(text ? text : ""));
}
