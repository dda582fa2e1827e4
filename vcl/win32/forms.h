// The application object and forms, on the Win32 API.
//
// The layer's wWinMain makes the one TApplication, then calls the program's
// WinMain. CreateForm builds a form's window and its controls from the stored
// layout; a button of the layout names its click handler (OnClick), a method
// the form publishes, and the layer calls it inside the one guard that turns
// any exception into the error box. Every window procedure, hook and callback
// of the layer catches everything itself: nothing unwinds through Windows.
#pragma once

#include "vcl/classes.h"
#include "vcl/formclass.h"
#include "vcl/formlayout.h"
#include "vcl/sysutils.h"
#include "vcl/win32/wintypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// A component with a window. Standard controls (EDIT, BUTTON, STATIC) keep
// their own window class and are subclassed; windows of the layer's own
// classes (forms, the grid) are made with the object as create parameter.
// Either way every message reaches HandleMessage first. A child's
// WM_COMMAND and WM_NOTIFY come to its parent, which hands them back to the
// child's own object (Reflected), so that each window handles its own.
class TWinControl : public TComponent
{
public:
    explicit TWinControl(TComponent *Owner);
    ~TWinControl() override;

    HWND Handle() const { return handle; }
    // The object of one of the layer's windows; null for any other window.
    static TWinControl *FromHandle(HWND window);
    TWinControl *Parent() const { return parent; }
    // Position within the parent's client area and size, in pixels.
    TRect BoundsRect() const;
    // Where the stored layout put it: pixels at 96 per inch.
    TRect StoredBounds() const { return stored; }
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

    // A window of a standard class, subclassed unless it needs nothing of HandleMessage.
    void CreateStandardWindow(const wchar_t *className, const UnicodeString &text, DWORD style, DWORD exStyle,
                              const TRect &bounds, TWinControl *parentControl, bool subclass = true);
    // A window of one of the layer's own classes (see RegisterOwnClass).
    void CreateOwnWindow(const wchar_t *className, const UnicodeString &text, DWORD style, DWORD exStyle,
                         const TRect &bounds, TWinControl *parentControl, HWND owner = nullptr);
    static void RegisterOwnClass(const wchar_t *className, unsigned classStyle, int background);

    // The font the form's controls show their text in.
    HFONT Font() const;
    // The place of a child window at its DPI: the stored bounds scaled.
    virtual TRect PlacedBounds() const;
    // Moves and sizes the window to PlacedBounds.
    void Place();

private:
    friend struct TWindowProcedures;
    unsigned formDpi() const;

    HWND handle = nullptr;
    TWinControl *parent = nullptr;
    bool ownClass = false;
    WNDPROC classProcedure = nullptr; // of a subclassed standard control
    TRect stored;
    unsigned dpi = 96;
};

// The window of a control: the control itself where it is still one, else its native part.
TWinControl *WindowOf(const TComponent *control);

class TForm;

class TApplication : public TComponent
{
public:
    // The one application object; it is Application while it lives.
    TApplication();
    ~TApplication() override;

    // Common controls, the window classes of the layer, the program's icon.
    void Initialize();

    // Creates a form owned by the application from its stored layout; the
    // first one is the main form.
    template <class T>
    void CreateForm(T **reference)
    {
        T *form = new T(this);
        *reference = form;
        form->LoadLayout(typeid(T), form);
        if (!mainForm)
            mainForm = form;
    }

    // Shows the main form and runs the message loop until it is closed.
    void Run();
    // Ends the message loop, or keeps Run from starting one.
    void Terminate();
    // Handles every message waiting, as the message loop would, and returns.
    void ProcessMessages();

    // The error box: the message with a full stop, error icon, OK.
    void ShowException(const Exception *exception);

    // Calls handler inside the one guard: whatever it throws ends in ShowException.
    void Guard(const std::function<void()> &handler);

    TForm *MainForm() const { return mainForm; }
    UnicodeString Title() const { return title; }
    bool Terminated() const { return terminated; }

private:
    friend class TForm;
    void release(TForm *form);
    void dispatch(void *message);

    TForm *mainForm = nullptr;
    UnicodeString title;
    bool terminated = false;
    bool running = false;
};

extern TApplication *Application;

class TForm : public TWinControl
{
public:
    // A form whose owner is the application is destroyed with it.
    explicit TForm(TComponent *Owner);
    ~TForm() override;

    // Makes the window and the controls of the stored layout of formClass;
    // object is the form as that class, for the layout's binder.
    void LoadLayout(const std::type_info &formClass, void *object);

    // For the binder: a field pointed at the control of that name.
    template <class T>
    void BindControl(T *&field, const char *controlName)
    {
        field = dynamic_cast<T *>(FindComponent(controlName));
        if (!field)
            throw Exception(UnicodeString("Das Steuerelement ") + controlName + " fehlt im Fensterlayout");
    }
    // For the binder: a method that buttons can name as their OnClick.
    template <class F>
    void PublishMethod(const char *methodName, F *form, void (F::*method)(TObject *Sender))
    {
        publishedMethods[methodName] = [form, method](TObject *sender) { (form->*method)(sender); };
    }

    // The published method of that name; empty when there is none.
    TNotifyEvent MethodAddress(const std::string &methodName) const;

    void Show();
    void Hide();
    bool Visible() const;
    // Font, frame and every control at that DPI; the client area stays the stored one scaled.
    void ChangeScale(unsigned newDpi) override;
    UnicodeString Caption() const;
    // The stored font of the layout at the form's DPI, which every control of the form shows.
    HFONT FormFont() const { return font.get(); }

protected:
    // Called once the controls of the stored layout are there.
    virtual void Loaded() {}

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct FontDeleter
    {
        void operator()(HFONT font) const;
    };

    // Font, frame and every control at that DPI; the frame at suggested, if given.
    void scaleTo(unsigned newDpi, const tagRECT *suggested);

    TApplication *application = nullptr;
    std::unique_ptr<HFONT__, FontDeleter> font;
    std::wstring fontFace;
    int fontHeight = 0; // at 96 pixels per inch
    int clientWidth = 0;
    int clientHeight = 0;
    HWND lastFocus = nullptr;
    std::map<std::string, TNotifyEvent, std::less<>> publishedMethods;
};
