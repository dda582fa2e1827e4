#include "vcl/qt/forms.h"
#include "vcl/qt/accessible.h"
#include "vcl/qt/controls.h"
#include "vcl/qt/dialogs.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/textrules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

TApplication *Application = nullptr;

TApplication::TApplication()
    : title(TitleFromFileName(FromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName())))
{
    Application = this;
    InstallAccessibility();
}

TApplication::~TApplication()
{
    while (!forms.empty())
        delete forms.back();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // Stored layouts are measured in Tahoma. Debian's free Tahoma (fonts-wine)
    // lies outside fontconfig's folders; without it, a face of nearly the same
    // widths keeps captions inside their controls.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));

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
    auto *german = new QTranslator(this);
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

void TApplication::adopt(TForm *form)
{
    forms.push_back(form);
}

void TApplication::release(TForm *form)
{
    forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
    if (mainForm == form)
        mainForm = nullptr;
}

TForm::TForm(TComponent *Owner) : QWidget(nullptr), owner(qobject_cast<TApplication *>(Owner))
{
    if (owner)
        owner->adopt(this);
}

TForm::~TForm()
{
    if (owner)
        owner->release(this);
}

namespace {

using Clicks = std::vector<std::pair<TButton *, std::string>>;

// Makes the controls below parentLayout and notes the handler each button names.
void createControls(const TLayoutControl &parentLayout, QWidget *parent, Clicks &clicks)
{
    for (const TLayoutControl &child : parentLayout.Children) {
        QWidget *widget = CreateControl(child, parent);
        if (!widget)
            throw Exception(UnicodeString("Die Steuerelementklasse ") + child.ClassName.c_str() + " gibt es nicht");
        if (const TLayoutProperty *handler = child.Property("OnClick"))
            if (auto *button = qobject_cast<TButton *>(widget))
                clicks.emplace_back(button, handler->Text);
        createControls(child, widget, clicks);
    }
}

void linkBuddies(const TLayoutControl &parentLayout, TForm *form)
{
    for (const TLayoutControl &child : parentLayout.Children) {
        if (const TLayoutProperty *buddy = child.Property("buddy")) {
            auto *label = qobject_cast<QLabel *>(form->FindComponent(child.Name.c_str()));
            auto *target = qobject_cast<QWidget *>(form->FindComponent(buddy->Text.c_str()));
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
    createControls(form, this, clicks);
    linkBuddies(form, this);
    QWidget *previous = nullptr;
    for (const std::string &name : layout.TabOrder) {
        auto *next = qobject_cast<QWidget *>(FindComponent(name.c_str()));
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

TComponent *TForm::FindComponent(const char *name) const
{
    return findChild<QObject *>(QString::fromUtf8(name));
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
