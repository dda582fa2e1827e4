// The native parts of controls, forms, the application object and boxes:
// the one interface a platform implements.
//
// A portable class (vcl/stdctrls.h, vcl/forms.h, vcl/boxes.h) holds its
// state and its rules; its native part only shows it. The class makes its
// native part through the platform's factory, tells it what changed, and
// hears of input through TNativeEvents or TNativeFormEvents. Nothing here
// names a platform type.
#pragma once

#include "vcl/formlayout.h"
#include "vcl/sysutils.h"
#include "vcl/textrules.h"

#include <memory>
#include <string>
#include <vector>

class TComponent;
class TControl;

// What a platform places the native parts of controls in: each platform
// defines it (around its window), the portable side only hands it on. A
// form's native part has one, and so has a control that holds others.
class TNativeParent;

// The keys the layer gives a meaning to; a native part reports every other key as Other.
enum class TKey
{
    Other,
    Enter, // the main one and the keypad's
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
};

// A key as the platform reports it: which key, the modifiers held, and
// whether it came again by itself while held down.
struct TKeyPress
{
    TKey Key = TKey::Other;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool AutoRepeat = false;
};

// Whether an Enter presses a button: only a plain one, once per press. With
// Ctrl, Shift or Alt it is another command in many programs, and a key held
// down would press again after the box it opened has closed.
bool EnterPresses(const TKeyPress &key);

// Input a native part reports back to its control.
class TNativeEvents
{
public:
    // A click, however it came: the mouse, Space, a screen reader's press, a posted click.
    virtual void NativeClick() {}
    // Enter on the focused control, with its modifiers, however it came;
    // true when the control took it (it then goes nowhere else).
    virtual bool NativeEnter(const TKeyPress &) { return false; }
    // Whether the control takes Enter, asked before the key comes (a dialog's
    // default button would take it otherwise).
    virtual bool NativeWantsEnter() const { return false; }

protected:
    ~TNativeEvents() = default;
};

// The native part of a control only shows what its control holds: the
// control owns its caption, whether it is enabled and visible, and where it
// is, and tells its native part when one changes. Only what the user edits is
// read back (EditedText).
class TNativeControl
{
public:
    virtual ~TNativeControl() = default;

    // A label's, a button's or a group's caption; a field's text that the program sets.
    virtual void SetText(const UnicodeString &text) = 0;
    // What the user typed into it: only a field has such a text.
    virtual UnicodeString EditedText() const { return UnicodeString(); }
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetVisible(bool visible) = 0;
    // The control's bounds changed (TControl::BoundsRect).
    virtual void SetBounds(const TRect &bounds) = 0;
    // As wide and as high as its text in its font, from where it is.
    virtual void FitToText() = 0;
    // Screen readers hear the text as the control's new name, wherever the focus is.
    virtual void AnnounceText(const UnicodeString &text) = 0;
    // What the native parts of the controls placed in it are made inside;
    // null for a control that holds none.
    virtual TNativeParent *Container() { return nullptr; }
};

enum class TNativeKind
{
    Label,
    Button,
    Edit,
    GroupBox,
};

// The platform's factory: the native part of control inside parent, the
// native part of the form or control it is placed in. It shows what control
// holds from the start (its caption, enabled, visible, at its bounds: the
// stored layout's pixels, 96 per inch), so a window is made once. Throws
// Exception when the platform cannot make it.
std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TControl &control, TNativeParent &parent,
                                                    TNativeEvents &events);

// The application object's part in a command: whether there is one, and its error box.
bool ApplicationRuns();
void ShowApplicationException(const Exception &exception);

// What a form's window does once a close was asked, as its form decides.
enum class TCloseAction
{
    Hide, // the window hides and stays, for the form and the code waiting below a nested loop
    End,  // the window ends now, with its controls' windows, as the platform's own close ends one
};

// What a form's native part reports back to its form.
class TNativeFormEvents
{
public:
    // A close was asked (the close box, Alt+F4, the window manager, another
    // program); the window does what the answer says.
    virtual TCloseAction NativeCloseAsked() { return TCloseAction::Hide; }

protected:
    ~TNativeFormEvents() = default;
};

// A form's window as its stored layout describes it: the client area in the
// layout's pixels (96 per inch) and the font its controls show their text in
// (no family: the platform's; no size: the platform's for that family).
struct TNativeFormShape
{
    std::string ClassName; // the form class, which a platform may name its window after
    std::string Name;
    UnicodeString Caption;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TLayoutFont Font;
};

// The top-level window of a form, made hidden; its form owns its caption
// and whether it is shown.
class TNativeForm
{
public:
    virtual ~TNativeForm() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetCaption(const UnicodeString &caption) = 0;
    // What the native parts of the form's controls are made inside.
    virtual TNativeParent &Container() = 0;
    // Whether Tab walks the controls of a parent in the order they were made;
    // the form then makes them in the stored tab order.
    virtual bool TabOrderIsCreationOrder() const = 0;
    // Tab walks these controls in this order.
    virtual void SetTabOrder(const std::vector<TComponent *> &controls) = 0;
    // A label that names a control for screen readers and gives it its shortcut.
    virtual void SetBuddy(TComponent &label, TComponent &control) = 0;
    // The platform's window, for the boxes it owns.
    virtual void *Window() const = 0;
    // The form goes, its controls after this: a platform whose child windows
    // go with their parent may end them all in one go here.
    virtual void Release() {}
};

// The platform's form window for form. Throws Exception when it cannot be made.
std::unique_ptr<TNativeForm> CreateNativeForm(TComponent &form, const TNativeFormShape &shape,
                                              TNativeFormEvents &events);

// The platform's part of the application object: its start and its message loop.
class TNativeApplication
{
public:
    virtual ~TNativeApplication() = default;

    // What the platform needs before the first window: its controls, fonts, the program's resources.
    virtual void Initialize() = 0;
    // Shows the main form's window as the platform shows a program's first window.
    virtual void ShowMainWindow(TNativeForm &mainForm) = 0;
    // Handles messages until terminated is set; returns at once if it is already.
    virtual void RunLoop(const bool &terminated) = 0;
    // Ends the loop, or keeps it from starting; the open boxes have ended already.
    virtual void Quit(bool loopRuns) = 0;
    // Handles every message waiting; false when one said that the program ends.
    virtual bool ProcessMessages() = 0;
};

std::unique_ptr<TNativeApplication> CreateNativeApplication();
// The program's file name without its folder, which its title comes from.
UnicodeString NativeProgramFileName();

// The native part of a message box.
enum class TBoxKind
{
    Info,     // no icon, OK
    Error,    // the error icon, OK
    Question, // no icon, Yes and No; Escape answers No
};

// The same on every platform: what a box holds up while it is open.
enum class TBoxOwner
{
    Program, // modal to every window of the program, its owner and an ownerless box included
    Window,  // modal to its owner
    None,    // blocks no window: the program keeps taking input while it is open
};

class TNativeBox
{
public:
    virtual ~TNativeBox() = default;

    // Where the platform's box breaks its lines.
    virtual const TBoxLines &Lines() const = 0;
    // Whether the box would lie within its screen's work area with this text.
    virtual bool Fits(const UnicodeString &text) = 0;
    // Shows text, with details (the whole of a shortened text; empty: none),
    // and waits for the answer: IDOK, IDYES or IDNO, 0 when it was ended.
    virtual int Run(const UnicodeString &text, const UnicodeString &details) = 0;
    // Brings the open box to the front with the focus; false when it is gone.
    virtual bool BringToFront() = 0;
    // Ends the open box as if it were closed: Run returns 0.
    virtual void End() = 0;
};

// Where the program's boxes belong: the main form's native window (null
// while there is none) and the application's title (empty likewise). The
// application object answers them (vcl/forms.cpp).
void *NativeMainWindow();
UnicodeString NativeApplicationTitle();

// The platform's box of kind, owned by owner (the platform's window; null for
// none) in the way given, with its caption.
std::unique_ptr<TNativeBox> CreateNativeBox(TBoxKind kind, TBoxOwner ownership, void *owner,
                                            const UnicodeString &caption);
