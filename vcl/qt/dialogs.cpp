#include "vcl/qt/dialogs.h"
#include "vcl/modal.h"
#include "vcl/qt/forms.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/textrules.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// What a window manager's title bar, and its borders on both sides, take at
// most, as far as a box whose frame is not known yet has to allow for them.
constexpr int frameAllowance = 48;
constexpr int bordersAllowance = 16;

QRect workArea(const QWidget &box)
{
    const QScreen *screen = box.parentWidget() ? box.parentWidget()->screen() : box.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The box's height without its frame when it is width wide.
int heightAt(QMessageBox &box, int width)
{
    QLayout *layout = box.layout();
    return layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : box.sizeHint().height();
}

// Qt's box keeps its text in a column of at most about 500 px and grows in
// height without a limit: one that would leave the work area gets a wider
// column, as narrow as still fits, and stays within the work area. Qt sizes
// its box anew when shown and whenever its layout changes (the details).
class TBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        fitToWorkArea();
    }

    bool event(QEvent *event) override
    {
        const bool result = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            fitToWorkArea();
        return result;
    }

private:
    void fitToWorkArea()
    {
        const QRect work = workArea(*this);
        const QRect frame = frameGeometry();
        const int frameHeight = std::max(frame.height() - height(), frameAllowance);
        const int frameWidth = std::max(frame.width() - width(), bordersAllowance);
        const int room = work.height() - frameHeight;
        if (height() > room) {
            int narrow = width(), wide = std::max(width(), work.width() - frameWidth);
            if (heightAt(*this, wide) <= room) {
                while (wide - narrow > 1) {
                    const int middle = narrow + (wide - narrow) / 2;
                    (heightAt(*this, middle) <= room ? wide : narrow) = middle;
                }
            }
            setFixedSize(wide, std::min(heightAt(*this, wide), room));
            adjustPosition(parentWidget());
        }
        // Qt places a box over its owner and allows less for the frame than a
        // title bar may take: on a small screen the box may hang off its foot.
        const QPoint at = pos();
        const int x = std::max(work.left(), std::min(at.x(), work.right() + 1 - width() - frameWidth));
        const int y = std::max(work.top(), std::min(at.y(), work.bottom() + 1 - height() - frameHeight));
        if (QPoint(x, y) != at)
            move(x, y);
    }
};

// Captions of the platform's buttons, German whatever the locale, and no icons on them.
void labelButtons(QMessageBox &box)
{
    const auto label = [&box](QMessageBox::StandardButton which, const QString &text) {
        if (QAbstractButton *button = box.button(which); button && button->text() != text)
            button->setText(text);
    };
    label(QMessageBox::Yes, QStringLiteral("&Ja"));
    label(QMessageBox::No, QStringLiteral("&Nein"));
    label(QMessageBox::Ok, QStringLiteral("OK"));
    for (QAbstractButton *button : box.buttons()) {
        if (!button->icon().isNull())
            button->setIcon(QIcon());
    }
}

// Names and field texts reach boxes: never read them as markup. A text the
// box cannot show whole at once is shown shortened, and whole in the box's
// details, where it can be read and copied.
void prepare(QMessageBox &box, const UnicodeString &title, const UnicodeString &text)
{
    box.setWindowTitle(ToQString(title));
    box.setTextFormat(Qt::PlainText);
    // Fonts differ in how wide they draw what the rule counts (some give every
    // combining mark a width of its own): measured, and broken more often
    // until the longest line fits the screen beside the icon.
    // The box may then grow as wide as the work area; a text taller than
    // that even so is shortened.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QRect work = workArea(box);
    const int room = work.width() - 160;
    const TBoxText shown = FitBoxText(text, UnicodeBoxLines, [&](const UnicodeString &candidate) {
        box.setText(ToQString(candidate));
        if (!label)
            return true;
        label->setWordWrap(true);
        return label->minimumSizeHint().width() <= room
               && heightAt(box, work.width() - frameAllowance) <= work.height() - frameAllowance;
    });
    if (!shown.Whole)
        box.setDetailedText(ToQString(text));
    labelButtons(box);
}

QWidget *mainForm()
{
    return Application ? Application->MainForm() : nullptr;
}

UnicodeString applicationTitle()
{
    return Application ? Application->Title() : UnicodeString();
}

void showModal(QMessageBox::Icon icon, const UnicodeString &text)
{
    TBox box(icon, QString(), QString(), QMessageBox::Ok, mainForm());
    prepare(box, applicationTitle(), text);
    box.setWindowModality(Qt::ApplicationModal);
    const TModalBoxOpen modal;
    box.exec();
}

// The ownerless boxes open now, each waiting in its own loop.
std::vector<QPointer<QMessageBox>> openQuestions;

QMessageBox *openQuestion(const QString &title, const QString &text)
{
    for (const QPointer<QMessageBox> &box : openQuestions) {
        if (box && box->windowTitle() == title && box->property("vcl.boxText").toString() == text)
            return box;
    }
    return nullptr;
}

} // namespace

void ShowMessage(const UnicodeString &text)
{
    showModal(QMessageBox::NoIcon, text);
}

void ShowErrorBox(const UnicodeString &text)
{
    showModal(QMessageBox::Critical, text);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const UnicodeString boxText(text ? text : "");
    const UnicodeString boxCaption(caption ? caption : "");
    if (!owner) {
        if (QMessageBox *open = openQuestion(ToQString(boxCaption), ToQString(boxText))) {
            open->raise();
            open->activateWindow();
            if (QAbstractButton *focus = open->defaultButton() ? open->defaultButton() : open->buttons().value(0))
                focus->setFocus(Qt::ActiveWindowFocusReason);
            return 0;
        }
    }

    const bool yesNo = (type & 0xF) == MB_YESNO;
    TBox box(QMessageBox::NoIcon, QString(), QString(),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    prepare(box, boxCaption, boxText);
    if (yesNo)
        box.setEscapeButton(QMessageBox::No);

    if (owner) {
        box.setWindowModality(Qt::WindowModal);
        const TModalBoxOpen modal;
        box.exec();
    } else {
        // A loop of our own instead of exec(), which would block every window.
        box.setWindowModality(Qt::NonModal);
        // A window of its own, not a dialog: X11 would register an ownerless dialog as
        // transient for the program's hidden leader window, and the window manager would
        // then keep it above the main window and hand it the focus when a box closes.
        box.setWindowFlags((box.windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
        box.setProperty("vcl.boxText", ToQString(boxText));
        openQuestions.emplace_back(&box);
        QEventLoop loop;
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        box.show();
        loop.exec(QEventLoop::DialogExec);
        std::erase_if(openQuestions, [&box](const QPointer<QMessageBox> &open) { return !open || open == &box; });
    }

    if (!yesNo)
        return IDOK;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
}
