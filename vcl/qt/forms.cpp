#include "vcl/qt/forms.h"
#include "vcl/qt/accessible.h"
#include "vcl/qt/controls.h"
#include "vcl/qt/dialogs.h"
#include "vcl/qt/fonts.h"
#include "vcl/qt/native.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/textrules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

TApplication *Application = nullptr;

TApplication::TApplication()
    : TComponent(nullptr), title(TitleFromFileName(FromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName())))
{
    Application = this;
    InstallAccessibility();
}

TApplication::~TApplication()
{
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    SubstituteLayoutFonts();

    // The program's resources: its icon in every size it has, its version and its desktop entry.
    QIcon icon;
    const QDir mainIcon(QStringLiteral(":/MAINICON"));
    for (const QString &file : mainIcon.entryList(QDir::Files))
        icon.addFile(mainIcon.filePath(file));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    QFile version(QStringLiteral(":/VERSION"));
    if (version.open(QIODevice::ReadOnly))
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version.readAll().trimmed()));
    // The desktop entry's name, which Wayland gets as the window's app id.
    QFile desktopFile(QStringLiteral(":/DESKTOPFILE"));
    if (desktopFile.open(QIODevice::ReadOnly))
        QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopFile.readAll().trimmed()));

    // Qt's own texts (the context menu of an entry field) in the language of the program.
    auto *german = new QTranslator(QCoreApplication::instance());
    if (german->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(german);
}

void TApplication::Run()
{
    if (!mainForm)
        return;
    terminated = false;
    mainForm->show();
    // A close request handled while the window was being shown came before any loop ran.
    if (!terminated)
        QApplication::exec();
}

void TApplication::Terminate()
{
    terminated = true;
    // Boxes without an owner would keep their own loops running.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != mainForm && window->isVisible())
            window->close();
    }
    QCoreApplication::exit(0);
}

void TApplication::ShowException(const Exception *exception)
{
    ShowErrorBox(ExceptionBoxText(exception->Message));
}

void TApplication::Guard(const std::function<void()> &handler)
{
    CallGuarded(handler, [this](const Exception &exception) { ShowException(&exception); });
}

void TApplication::release(TForm *form)
{
    if (mainForm == form)
        mainForm = nullptr;
}

TForm::TForm(TComponent *Owner)
    : QWidget(nullptr), TComponent(Owner), application(dynamic_cast<TApplication *>(Owner))
{
}

TForm::~TForm()
{
    // The controls go while the form is still a whole widget.
    DestroyComponents();
    if (application)
        application->release(this);
}

namespace {

using Clicks = std::vector<std::pair<TButton *, std::string>>;

// Makes the controls below parentLayout and notes the handler each button names.
void createControls(const TLayoutControl &parentLayout, TComponent &parent, TForm *form, Clicks &clicks)
{
    for (const TLayoutControl &child : parentLayout.Children) {
        TComponent *control = CreateControl(child, parent, form);
        if (!control)
            throw Exception(UnicodeString("Die Steuerelementklasse ") + child.ClassName.c_str() + " gibt es nicht");
        if (const TLayoutProperty *handler = child.Property("OnClick"))
            if (auto *button = dynamic_cast<TButton *>(control))
                clicks.emplace_back(button, handler->Text);
        createControls(child, *control, form, clicks);
    }
}

void linkBuddies(const TLayoutControl &parentLayout, TForm *form)
{
    for (const TLayoutControl &child : parentLayout.Children) {
        if (const TLayoutProperty *buddy = child.Property("buddy")) {
            auto *label = qobject_cast<QLabel *>(NativeWidget(form->FindComponent(child.Name.c_str())));
            QWidget *target = NativeWidget(form->FindComponent(buddy->Text.c_str()));
            if (label && target)
                label->setBuddy(target);
        }
        linkBuddies(child, form);
    }
}

} // namespace

void TForm::LoadLayout(const std::type_info &formClass, void *object)
{
    const TFormLayout &layout = StoredLayout(formClass);
    const TLayoutControl &form = layout.Form;
    setObjectName(QString::fromStdString(form.Name));
    if (const TLayoutProperty *geometry = form.Property("geometry"))
        resize(geometry->Rect.Width, geometry->Rect.Height);
    setWindowTitle(ToQString(form.String("windowTitle")));
    if (const TLayoutProperty *font = form.Property("font")) {
        QFont face(QString::fromStdString(font->Font.Family));
        if (font->Font.PointSize > 0)
            face.setPointSize(font->Font.PointSize);
        setFont(face);
    }

    Clicks clicks;
    createControls(form, *this, this, clicks);
    linkBuddies(form, this);
    QWidget *previous = nullptr;
    for (const std::string &name : layout.TabOrder) {
        QWidget *next = NativeWidget(FindComponent(name.c_str()));
        if (previous && next)
            setTabOrder(previous, next);
        if (next)
            previous = next;
    }

    FindFormClass(formClass)->Bind(object);
    for (const auto &[button, handler] : clicks) {
        button->OnClick = MethodAddress(handler);
        if (!button->OnClick)
            throw Exception(UnicodeString("Die Methode ") + handler.c_str() + " fehlt");
    }
    Loaded();
}

TNotifyEvent TForm::MethodAddress(const std::string &name) const
{
    const auto found = publishedMethods.find(name);
    return found == publishedMethods.end() ? TNotifyEvent() : found->second;
}

void TForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

bool ApplicationRuns()
{
    return Application != nullptr;
}

void ShowApplicationException(const Exception &exception)
{
    if (Application)
        Application->ShowException(&exception);
}
