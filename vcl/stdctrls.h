// The controls of a form that every platform shows alike: each holds its
// state and rules here, and a native part of its platform shows it.
#pragma once

#include "vcl/classes.h"
#include "vcl/native.h"

#include <functional>
#include <memory>

// A control owns its state: its caption, whether it is enabled and visible,
// and its bounds in the layout's pixels (96 per inch). Set before its native
// part is made, the state is shown from the start; after, each change is
// pushed down to it. Nothing of this is read back from the native part.
class TControl : public TComponent, public TNativeEvents
{
public:
    explicit TControl(TComponent *Owner);

    // Where the layout or the program put it, in the layout's pixels; a label
    // with a caption is as large as its text from there.
    TRect BoundsRect() const { return controlBounds; }
    virtual void SetBounds(const TRect &newBounds);
    TComponent *Parent() const { return parent; }
    bool Enabled() const { return controlEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return controlVisible; }
    void SetVisible(bool value);
    // A label's, a button's or a group's caption; a field has none (its text is the user's).
    const UnicodeString &Caption() const { return controlCaption; }
    // Null until the control is made inside its parent.
    TNativeControl *Native() const { return native.get(); }
    TNativeParent *NativeContainer() const override { return native ? native->Container() : nullptr; }

protected:
    void CreateNative(TNativeKind kind, TComponent &parentControl, const TRect &at,
                      const UnicodeString &text = UnicodeString());
    // Before the control's own state goes, where its native part reads it.
    void DestroyNative() { native.reset(); }
    // A native part that a factory of its own kind makes (the grid's).
    void CreateNative(TComponent &parentControl, const TRect &at,
                      const std::function<std::unique_ptr<TNativeControl>(TNativeParent &)> &make);
    void SetCaptionText(const UnicodeString &text);

private:
    // The one place that refuses a parent without a window to make the native part in.
    TNativeParent &placeIn(TComponent &parentControl, const TRect &at, const UnicodeString &text);

    std::unique_ptr<TNativeControl> native;
    TComponent *parent = nullptr;
    TRect controlBounds;
    UnicodeString controlCaption;
    bool controlEnabled = true;
    bool controlVisible = true;
};

// A line of plain text ("&" is shown, not taken for a shortcut) that sizes
// itself to its caption from its stored place; an empty label keeps its
// stored size. A new caption is announced to screen readers.
class TLabel : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &at, const UnicodeString &text);
    void SetCaption(const UnicodeString &text);
    void SetBounds(const TRect &newBounds) override;
};

// An entry field without a length limit. Enter in a field of a group box
// presses the group's button, if it has exactly one, so a group's command
// needs no mouse; such a field takes every Enter, and only a plain one
// presses (EnterPresses).
class TEdit : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &at);
    // What the user typed, read from the native part once it is made.
    UnicodeString Text() const;
    void SetText(const UnicodeString &newText);

protected:
    bool NativeEnter(const TKeyPress &key) override;
    bool NativeWantsEnter() const override;

private:
    class TButton *groupButton() const;

    UnicodeString pendingText; // until the native part is made
};

// A frame with a caption round the controls placed in it.
class TGroupBox : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &at, const UnicodeString &text);
    void SetCaption(const UnicodeString &text) { SetCaptionText(text); }
};

// A click calls OnClick, inside the application's guard, unless a modal box
// is open (see vcl/modal.h). A plain Enter on a focused button presses it, as
// Space does; the button takes every Enter.
class TButton : public TControl
{
public:
    using TControl::TControl;

    void CreateIn(TComponent &parentControl, const TRect &at, const UnicodeString &text);
    void SetCaption(const UnicodeString &text) { SetCaptionText(text); }
    // What a click does: OnClick, guarded; nothing while a modal box is open.
    void Click();

    TNotifyEvent OnClick;

protected:
    void NativeClick() override;
    bool NativeEnter(const TKeyPress &key) override;
};
