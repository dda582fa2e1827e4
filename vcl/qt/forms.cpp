/*
 * Puts forms and the application on Qt. Callers get both through the factory functions, as owning
 * pointers to the native interfaces; a form's window is at once the widget shown and the container
 * for its controls' widgets. Requests come down through those interfaces, while the user's closing
 * of a window goes back up through the events object. A QApplication has to exist before either is
 * created, and Initialize sets fonts, icon and texts for the whole process.
 */
#include "vcl/forms.h"
#include "vcl/qt/accessible.h"
#include "vcl/qt/fonts.h"
#include "vcl/qt/peers.h"
#include "vcl/qt/qtstrings.h"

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

namespace {

// The window of a form: a top-level widget that its controls' widgets are children of.
class TQtFormWidget : public QWidget, public TNativeForm, public TNativeParent
{
    Q_OBJECT

public:
    TQtFormWidget(const TNativeFormShape &shape, TNativeFormEvents &input)
        : QWidget(nullptr), TNativeParent(static_cast<QWidget &>(*this)), events(input)
    {
        setObjectName(QString::fromStdString(shape.Name));
        if (shape.ClientWidth > 0 || shape.ClientHeight > 0)
            resize(shape.ClientWidth, shape.ClientHeight);
        setWindowTitle(ToQString(shape.Caption));
        // Family or size alone is enough. A size of 0 is not passed on, as Qt accepts only
        // positive ones, so the default size stays.
        if (!shape.Font.Family.empty() || shape.Font.PointSize > 0) {
            QFont face(QString::fromStdString(shape.Font.Family));
            if (shape.Font.PointSize > 0)
                face.setPointSize(shape.Font.PointSize);
            setFont(face);
        }
    }

    void Show() override { show(); }
    void Hide() override { hide(); }
    void SetCaption(const UnicodeString &caption) override { setWindowTitle(ToQString(caption)); }
    TNativeParent &Container() override { return *this; }
    bool TabOrderIsCreationOrder() const override { return false; }

    // Links neighbours pair by pair, front to back, as Qt needs it. A control without a widget is
    // skipped and the chain closes over it: A, none, C links A to C.
    void SetTabOrder(const std::vector<TComponent *> &controls) override
    {
        QWidget *previous = nullptr;
        for (const TComponent *control : controls) {
            QWidget *next = NativeWidget(control);
            if (previous && next)
                setTabOrder(previous, next);
            if (next)
                previous = next;
        }
    }

    void SetBuddy(TComponent &label, TComponent &control) override
    {
        auto *shown = qobject_cast<QLabel *>(NativeWidget(&label));
        QWidget *target = NativeWidget(&control);
        if (shown && target)
            shown->setBuddy(target);
    }

    // The cast to QWidget comes before the one to void: with several bases the addresses may
    // differ, and whoever casts back to QWidget needs that one.
    void *Window() const override { return static_cast<QWidget *>(const_cast<TQtFormWidget *>(this)); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Accepted, the close hides the widget, which ends with its form:
        // ending it at once or not is the same here.
        QWidget::closeEvent(event);
        events.NativeCloseAsked();
    }

private:
    // Held by reference: it must outlive the window.
    TNativeFormEvents &events;
};

class TQtApplication final : public TNativeApplication
{
public:
    TQtApplication() { InstallAccessibility(); }

    void Initialize() override
    {
        AddLayoutFonts();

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

    void ShowMainWindow(TNativeForm &mainForm) override { mainForm.Show(); }

    // Ignores the flag; the loop returns once Quit has been called.
    void RunLoop(const bool &) override { QApplication::exec(); }

    // Ends nested loops of the main thread too, such as an open box's; before any loop runs it has
    // no effect.
    void Quit(bool) override { QCoreApplication::exit(0); }

    // Returns true whether or not events were waiting.
    bool ProcessMessages() override
    {
        QCoreApplication::processEvents();
        return true;
    }
};

} // namespace

std::unique_ptr<TNativeForm> CreateNativeForm(TComponent &, const TNativeFormShape &shape, TNativeFormEvents &events)
{
    return std::make_unique<TQtFormWidget>(shape, events);
}

std::unique_ptr<TNativeApplication> CreateNativeApplication()
{
    return std::make_unique<TQtApplication>();
}

UnicodeString NativeProgramFileName()
{
    return FromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

#include <forms.moc>
