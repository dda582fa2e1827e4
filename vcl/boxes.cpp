/*
 * Shows message boxes on top of a native box made for each call. ShowBox first looks for the same
 * ownerless question already open, then makes the native box, shortens the text to what fits,
 * registers the box and blocks in its loop until there is an answer. ShowMessage, ShowErrorBox and
 * VclMessageBoxA just choose kind, owner and title for it. The shared state is openBoxes, which
 * lets EndOpenBoxes reach boxes whose calls are still waiting. FitBoxToWorkArea and BoxTextFits
 * keep no state and calculate from the measurements handed in.
 */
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
    // Borrowed from the unique_ptr in ShowBox, so it is valid only while the box is registered.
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
        // If BringToFront fails, the search goes on and, with no other match, a second box is
        // opened.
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
    // The destructor takes the box off the list even when Run throws. Declared after native and
    // open, it runs before they are destroyed, so the list holds no dangling pointer.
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
    // An empty second argument means that the text is shown whole and needs no details.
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

TRect FitBoxToWorkArea(const TBoxMeasure &box)
{
    const TRect &work = box.Work;
    TRect fitted = box.Frame;
    const int room = work.Height - box.FrameHeight;
    if (box.Frame.Height - box.FrameHeight > room) {
        const int laidOut = box.Frame.Width - box.FrameWidth;
        // The search keeps narrow too tall and wide fitting. With 400 and 1900 it tries 1150 next
        // and stops when the two are neighbours. If even the full width is too tall, the search is
        // skipped and the height is cut to room below.
        int narrow = laidOut, wide = std::max(laidOut, work.Width - box.FrameWidth);
        int height = box.ClientHeightAt(wide);
        if (height <= room) {
            // The narrowest width at which it fits: the height falls as the width grows.
            while (wide - narrow > 1) {
                const int middle = narrow + (wide - narrow) / 2;
                if (const int at = box.ClientHeightAt(middle); at <= room) {
                    wide = middle;
                    height = at;
                } else {
                    narrow = middle;
                }
            }
        }
        fitted.Width = wide + box.FrameWidth;
        fitted.Height = std::min(height, room) + box.FrameHeight;
        // Over the same point as the platform placed it (over its owner, or the screen's middle).
        fitted.Left = box.Frame.Left + (box.Frame.Width - fitted.Width) / 2;
        fitted.Top = box.Frame.Top + (box.Frame.Height - fitted.Height) / 2;
    }
    // The outer max wins when the box is larger than the work area: 1200 wide in 1000 from 0, it
    // starts at 0 rather than -200, so its left and top edges stay visible.
    fitted.Left = std::max(work.Left, std::min(fitted.Left, work.Left + work.Width - fitted.Width));
    fitted.Top = std::max(work.Top, std::min(fitted.Top, work.Top + work.Height - fitted.Height));
    return fitted;
}

bool BoxTextFits(const TBoxTextMeasure &box)
{
    const int textRoom = box.Work.Width - box.Beside;
    const int heightRoom = box.Work.Height - box.FrameHeight;
    if (textRoom <= 0 || heightRoom <= 0)
        return false;
    // Failing here is not yet a no, since the text may still fit once broken into lines.
    if (box.Unbroken && box.Unbroken->first <= textRoom && box.Unbroken->second <= heightRoom)
        return true;
    return box.WidestLineAt(textRoom) <= textRoom && box.ClientHeightAt(box.Work.Width - box.FrameWidth) <= heightRoom;
}

void EndOpenBoxes()
{
    // Walks a copy, because a box unregistering during the walk would invalidate the iterators of
    // openBoxes.
    for (TOpenBox *open : std::vector<TOpenBox *>(openBoxes))
        open->native->End();
}

int VclMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // The low four bits select the buttons, so flags above them don't matter: 0x24 & 0xF is 4, a
    // question. Other button sets become an information box.
    return ShowBox((type & 0xF) == MB_YESNO ? TBoxKind::Question : TBoxKind::Info,
                   owner ? TBoxOwner::Window : TBoxOwner::None, owner, UnicodeString(caption ? caption : ""),
                   UnicodeString(text ? text : ""));
}
