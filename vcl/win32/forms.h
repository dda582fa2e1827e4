// The windows of the layer on the Win32 API: the base of every native part,
// and the native part of a form, its top-level window. Every window
// procedure, hook and callback of the layer catches everything itself:
// nothing unwinds through Windows.
#pragma once

#include "vcl/classes.h"
#include "vcl/formlayout.h"
#include "vcl/native.h"
#include "vcl/sysutils.h"
#include "vcl/wintypes.h"

#include <memory>
#include <string>
#include <vector>

struct tagSIZE;
class TControl;

// A component with a window. Standard controls (EDIT, BUTTON, STATIC) keep
// their own window class and are subclassed; windows of the layer's own
// classes (forms, the grid) are made with the object as create parameter.
// Either way every message reaches HandleMessage first. A child's
// WM_COMMAND and WM_NOTIFY come to its parent, which hands them back to the
// child's own object (Reflected), so that each window handles its own.
class TWin32Window : public TComponent
{
public:
    // The window of control, a child window in its parent's; without a
    // control, a top-level window (a form's, a box's details).
    explicit TWin32Window(TControl *control);
    ~TWin32Window() override;

    HWND Handle() const { return handle; }
    // The object of one of the layer's windows; null for any other window.
    static TWin32Window *FromHandle(HWND window);
    // The portable control it shows, which holds its caption, state and
    // bounds; null for a top-level window.
    const TControl *Control() const { return portable; }
    // The DPI the control is drawn for, its form's, and a length of the
    // stored layout in pixels at that DPI.
    unsigned CurrentPPI() const { return dpi; }
    int Scaled(int length) const;

    // The form moved to a monitor of that DPI or was made on one: the
    // control takes its scaled place and the form's new font.
    virtual void ChangeScale(unsigned newDpi);

protected:
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification of this window that its parent received; true when handled, with its result.
    virtual bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    // What the window would do without us: its class's procedure.
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

    // The window of a standard class for the control, inside parent, with its
    // caption, enabled and visible as the control is, at its place;
    // subclassed unless it needs nothing of HandleMessage.
    void CreateStandardWindow(const wchar_t *className, DWORD style, DWORD exStyle, HWND parent,
                              bool subclass = true);
    // A window of one of the layer's own classes (see RegisterOwnClass): a
    // control's inside parent, shown as CreateStandardWindow shows it, or a
    // top-level one at bounds, owned by owner.
    void CreateOwnWindow(const wchar_t *className, const UnicodeString &text, DWORD style, DWORD exStyle,
                         const TRect &bounds, HWND parent, HWND owner = nullptr);
    // Top-level windows' classes carry the program's icon; a child's needs none.
    static void RegisterOwnClass(const wchar_t *className, unsigned classStyle, int background, bool icon = true);

    // The font the form's controls show their text in.
    HFONT Font() const;
    // The place of a child window at its DPI: its control's bounds scaled.
    virtual TRect PlacedBounds() const;
    // Moves and sizes the window to PlacedBounds; false if it is there already.
    bool Place();
    // The control's window went with its parent's: a window not subclassed
    // hears nothing of its end.
    static void WindowGone(TWin32Window &control) { control.handle = nullptr; }

private:
    friend struct TWindowProcedures;
    unsigned formDpi() const;
    // A control's window shows whether it is enabled and visible from the start.
    DWORD withState(DWORD style) const;

    HWND handle = nullptr;
    const TControl *portable = nullptr;
    bool ownClass = false;
    WNDPROC classProcedure = nullptr; // of a subclassed standard control
    TRect placedAt; // where the window was made or last placed
    unsigned dpi = 96;
};

// What the native parts are made inside on Windows: a window, their parent.
class TNativeParent
{
public:
    explicit TNativeParent(const TWin32Window &window) : parentWindow(window) {}
    HWND ParentHandle() const { return parentWindow.Handle(); }

private:
    const TWin32Window &parentWindow;
};

// The window of a control or a form: the control itself where it is still
// one, else its native part; null before it is made.
TWin32Window *WindowOf(const TComponent *control);

// The top-level window of a form, of a window class named after the form's
// class. Its client area is the stored size at its monitor's DPI; it makes
// the form's font at that DPI, which every control of the form shows, and
// scales font, frame and controls again when it moves to a monitor of
// another DPI. Tab walks its controls in the order they were made.
class TWin32FormWindow : public TWin32Window, public TNativeForm, public TNativeParent
{
public:
    TWin32FormWindow(TComponent &form, const TNativeFormShape &shape, TNativeFormEvents &events);
    ~TWin32FormWindow() override;

    void Show() override;
    void Hide() override;
    void SetCaption(const UnicodeString &caption) override;
    TNativeParent &Container() override { return *this; }
    bool TabOrderIsCreationOrder() const override { return true; }
    void SetTabOrder(const std::vector<TComponent *> &) override {}
    // A reader names a field after the static just before it in tab order.
    void SetBuddy(TComponent &, TComponent &) override {}
    void *Window() const override { return Handle(); }
    // The form's window and its controls' windows in one go: one by one, each
    // would be hidden and its place in the form worked out anew first (under
    // Wine some 30 ms at the end). Their objects, still there, hear of it as
    // any window does.
    void Release() override;

    // Font, frame and every control at that DPI; the client area stays the stored one scaled.
    void ChangeScale(unsigned newDpi) override;
    // The stored font of the layout at the form's DPI.
    HFONT FormFont() const { return font.get(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct FontDeleter
    {
        void operator()(HFONT font) const;
    };

    // Font, frame and every control at that DPI; the frame at suggested, if given.
    void scaleTo(unsigned newDpi, const tagRECT *suggested);
    // The window's size for the stored client size at that DPI.
    tagSIZE frameAt(unsigned atDpi, DWORD style, DWORD exStyle) const;

    TComponent &form;
    TNativeFormEvents &events;
    std::unique_ptr<HFONT__, FontDeleter> font;
    std::wstring fontFace;
    int fontHeight = 0; // at 96 pixels per inch
    int clientWidth = 0;
    int clientHeight = 0;
    HWND lastFocus = nullptr;
};

// The window of the form that component is or belongs to; null for none.
TWin32FormWindow *FormWindowOf(const TComponent *component);
