// The native part of a control: the one interface a platform implements.
//
// A portable control (vcl/stdctrls.h) holds its state and its rules; its
// native part only shows it. The control makes its native part through the
// platform's factory, tells it what changed, and hears of input through
// TNativeEvents. Nothing here names a platform type.
#pragma once

#include "vcl/formlayout.h"
#include "vcl/sysutils.h"
#include "vcl/textrules.h"

#include <memory>

class TComponent;

// Input a native part reports back to its control.
class TNativeEvents
{
public:
    // A click, however it came: the mouse, Space, a screen reader's press, a posted click.
    virtual void NativeClick() {}
    // Enter without modifiers on the focused control; true when the control took it.
    virtual bool NativeEnter() { return false; }
    // Whether the control takes Enter, asked before the key comes (a dialog's
    // default button would take it otherwise).
    virtual bool NativeWantsEnter() const { return false; }

protected:
    ~TNativeEvents() = default;
};

class TNativeControl
{
public:
    virtual ~TNativeControl() = default;

    virtual void SetText(const UnicodeString &text) = 0;
    virtual UnicodeString Text() const = 0;
    // As wide and as high as its text in its font, from where it is.
    virtual void FitToText() = 0;
    // Screen readers hear the text as the control's new name, wherever the focus is.
    virtual void AnnounceText(const UnicodeString &text) = 0;
    virtual bool Enabled() const = 0;
};

enum class TNativeKind
{
    Label,
    Button,
    Edit,
    GroupBox,
};

// The platform's factory: the native part of control, at bounds (the stored
// layout's pixels, 96 per inch) inside parent, a form or a control that holds
// others, showing text from the start (a window made with its text is made
// once). Throws Exception when the platform cannot make it.
std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TComponent &control, TComponent &parent,
                                                    const TRect &bounds, const UnicodeString &text,
                                                    TNativeEvents &events);

// The application object's part in a command: whether there is one, and its error box.
bool ApplicationRuns();
void ShowApplicationException(const Exception &exception);

// The native part of a message box.
enum class TBoxKind
{
    Info,     // no icon, OK
    Error,    // the error icon, OK
    Question, // no icon, Yes and No; Escape answers No
};

enum class TBoxOwner
{
    Program, // modal to every window of the program
    Window,      // modal to its owner
    None,        // blocks no window: the program keeps taking input while it is open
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
// while there is none) and the application's title (empty likewise).
void *NativeMainWindow();
UnicodeString NativeApplicationTitle();

// The platform's box of kind, owned by owner (the platform's window; null for
// none) in the way given, with its caption.
std::unique_ptr<TNativeBox> CreateNativeBox(TBoxKind kind, TBoxOwner ownership, void *owner,
                                            const UnicodeString &caption);
