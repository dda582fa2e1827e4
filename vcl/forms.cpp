#include "vcl/forms.h"
#include "vcl/dialogs.h"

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
#include <QMetaMethod>
#include <QTranslator>

#include <algorithm>

TApplication *Application = nullptr;

TApplication::TApplication()
    : title(TitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
{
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

    // The program's resources: its icon in every size it has, and its version.
    QIcon icon;
    const QDir mainIcon(QStringLiteral(":/MAINICON"));
    for (const QString &file : mainIcon.entryList(QDir::Files))
        icon.addFile(mainIcon.filePath(file));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    QFile version(QStringLiteral(":/VERSION"));
    if (version.open(QIODevice::ReadOnly))
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version.readAll().trimmed()));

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
    UnicodeString text = exception->Message;
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    ShowErrorBox(text);
}

UnicodeString TApplication::TitleFromFileName(const QString &fileName)
{
    const QString name = fileName.section(u'.', 0, 0);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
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

int TForm::handlerIndex(const QString &handler) const
{
    const QMetaObject *meta = metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Slot && method.parameterCount() == 1
            && QLatin1StringView(method.name()) == handler)
            return i;
    }
    return -1;
}

bool TForm::HasHandler(const QString &handler) const
{
    return handlerIndex(handler) >= 0;
}

void TForm::CallHandler(const QString &handler, TObject *sender)
{
    const int index = handlerIndex(handler);
    if (index < 0) {
        qWarning("%s has no handler %s", metaObject()->className(), qPrintable(handler));
        return;
    }
    void *arguments[] = {nullptr, &sender};
    try {
        // qt_metacall is moc's code, compiled with ours: the handler runs with no
        // frame of Qt's libraries between it and this guard.
        qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments);
    } catch (const Exception &exception) {
        Application->ShowException(&exception);
    } catch (...) {
        const Exception replacement{UnicodeString()};
        Application->ShowException(&replacement);
    }
}

void TForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}
