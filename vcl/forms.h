// The application object and forms, written once for every platform.
//
// The platform's entry makes the one TApplication, then calls the program's
// WinMain. CreateForm builds a form from its stored layout: its window
// (vcl/native.h, TNativeForm) and its controls, in the layout's tab order,
// with the labels' buddies; a button of the layout names its click handler
// (OnClick), a method the form publishes, and the layer calls it inside the
// one guard that turns any exception into the error box.
#pragma once

#include "vcl/classes.h"
#include "vcl/formclass.h"
#include "vcl/formlayout.h"
#include "vcl/native.h"
#include "vcl/sysutils.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

class TForm;

class TApplication : public TComponent
{
public:
    // The one application object; it is Application while it lives.
    TApplication();
    ~TApplication() override;

    // What the platform needs before the first window (its controls, fonts,
    // the program's icon and version, its own texts in German).
    void Initialize();

    // Creates a form owned by the application from its stored layout; the
    // first one is the main form.
    template <class T>
    void CreateForm(T **reference);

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
    // How many message loops run inside the program's own (boxes', ProcessMessages).
    int NestedLoops() const;

private:
    friend class TForm;
    void release(TForm *form);

    std::unique_ptr<TNativeApplication> native;
    TForm *mainForm = nullptr;
    UnicodeString title;
    bool terminated = false;
    bool running = false;
};

extern TApplication *Application;

// A form's controls come from its stored layout: make forms with
// TApplication::CreateForm or TForm::Create, which build them. The form owns
// its controls as components; its window is its native part.
class TForm : public TComponent, public TNativeFormEvents
{
public:
    // A form whose owner is the application is destroyed with it.
    explicit TForm(TComponent *Owner);
    ~TForm() override;

    // A form of class T with the window and the controls of its stored layout.
    template <class T>
    static T *Create(TComponent *Owner)
    {
        T *form = new T(Owner);
        try {
            form->LoadLayout(typeid(T), form);
        } catch (...) {
            delete form;
            throw;
        }
        return form;
    }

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

    // The form owns whether it is shown and its caption; its window shows them.
    void Show();
    void Hide();
    bool Visible() const { return formVisible; }
    const UnicodeString &Caption() const { return formCaption; }
    void SetCaption(const UnicodeString &text);
    // Null until the layout is loaded.
    TNativeForm *Native() const { return native.get(); }
    TNativeParent *NativeContainer() const override { return native ? &native->Container() : nullptr; }

protected:
    // Called once the controls of the stored layout are there.
    virtual void Loaded() {}

    // Closing asks nothing: the window goes, and with the main form the program.
    TCloseAction NativeCloseAsked() override;

private:
    friend class TApplication; // shows the main form as the platform shows a first window

    TApplication *application = nullptr;
    std::unique_ptr<TNativeForm> native;
    UnicodeString formCaption;
    bool formVisible = false;
    std::map<std::string, TNotifyEvent, std::less<>> publishedMethods;
};

template <class T>
void TApplication::CreateForm(T **reference)
{
    T *form = TForm::Create<T>(this);
    *reference = form;
    if (!mainForm)
        mainForm = form;
}

struct TLayoutControl;

// A control of the stored layout, made with its properties and the layout's
// defaults inside parent (the form or a group box) and owned by form; null
// for a class the layer lacks.
TComponent *CreateControl(const TLayoutControl &control, TComponent &parent, TForm *form);
