// The application object and forms.
//
// The layer's main() makes the QApplication and the one TApplication, then
// calls the program's WinMain. A form's buttons name their click handler in
// the stored layout (property OnClick); TForm calls that slot by name inside
// the one guard that turns any exception into the error box.
#pragma once

#include "vcl/sysutils.h"

#include <QWidget>

#include <vector>

using TObject = QObject;
using TComponent = QObject;

class TForm;

class TApplication : public QObject
{
    Q_OBJECT

public:
    TApplication();
    ~TApplication() override;

    // Fonts, the program's icon and version from its resources, Qt's texts in German.
    void Initialize();

    // Creates a form owned by the application; the first one is the main form.
    template <class T>
    void CreateForm(T **reference)
    {
        T *form = new T(this);
        *reference = form;
        if (!mainForm)
            mainForm = form;
    }

    // Shows the main form and runs the message loop until it is closed.
    void Run();
    // Ends the message loop, or keeps Run from starting one.
    void Terminate();

    // The error box: the message with a full stop, error icon, OK.
    void ShowException(const Exception *exception);

    TForm *MainForm() const { return mainForm; }
    UnicodeString Title() const { return title; }

    // The program file's name up to its first ".", lower case after the first character.
    static UnicodeString TitleFromFileName(const QString &fileName);

private:
    friend class TForm;
    void adopt(TForm *form);
    void release(TForm *form);

    std::vector<TForm *> forms;
    TForm *mainForm = nullptr;
    UnicodeString title;
    bool terminated = false;
};

extern TApplication *Application;

class TForm : public QWidget
{
    Q_OBJECT

public:
    // A form whose owner is the application is destroyed with it.
    explicit TForm(TComponent *Owner);
    ~TForm() override;

    // Calls the published method named handler with sender; whatever it throws
    // ends up in Application->ShowException.
    void CallHandler(const QString &handler, TObject *sender);

    // Whether the form has a published method of that name taking the sender.
    bool HasHandler(const QString &handler) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int handlerIndex(const QString &handler) const;

    TApplication *owner = nullptr;
};
