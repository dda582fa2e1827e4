#include "vcl/boxes.h"
#include "vcl/dialogs.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/textrules.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// What a window manager's title bar, and its borders on both sides, take at
// most, as far as a box whose frame is not known yet has to allow for them.
constexpr int frameAllowance = 48;
constexpr int bordersAllowance = 16;
// And what the frame, the icon and the margins take beside a box's text at most.
constexpr int besideAllowance = 160;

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
// height without a limit: the layer fits it to the work area (vcl/boxes.h,
// FitBoxToWorkArea). Qt sizes its box anew when shown and whenever its
// layout changes (the details), and places it over its owner with less
// room for the frame than a title bar may take.
class TQtMessageBox : public QMessageBox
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
        // The frame as far as it is known; a title bar not yet known is allowed for.
        const QRect frame = frameGeometry();
        TBoxMeasure measure;
        const QRect work = workArea(*this);
        measure.Work = {work.x(), work.y(), work.width(), work.height()};
        measure.FrameWidth = std::max(frame.width() - width(), bordersAllowance);
        measure.FrameHeight = std::max(frame.height() - height(), frameAllowance);
        measure.Frame = {pos().x(), pos().y(), width() + measure.FrameWidth, height() + measure.FrameHeight};
        measure.ClientHeightAt = [this](int clientWidth) { return heightAt(*this, clientWidth); };
        const TRect fitted = FitBoxToWorkArea(measure);
        const QSize size(fitted.Width - measure.FrameWidth, fitted.Height - measure.FrameHeight);
        if (size != this->size())
            setFixedSize(size);
        if (const QPoint at(fitted.Left, fitted.Top); at != pos())
            move(at);
    }
};

// Captions of the platform's buttons, German whatever the locale, and no icons on them.
void labelButtons(QMessageBox &box)
{
    const auto label = [&box](QMessageBox::StandardButton which, TBoxButton caption) {
        if (QAbstractButton *button = box.button(which)) {
            if (const QString text = ToQString(BoxButtonCaption(caption)); button->text() != text)
                button->setText(text);
        }
    };
    label(QMessageBox::Yes, TBoxButton::Yes);
    label(QMessageBox::No, TBoxButton::No);
    label(QMessageBox::Ok, TBoxButton::Ok);
    for (QAbstractButton *button : box.buttons()) {
        if (!button->icon().isNull())
            button->setIcon(QIcon());
    }
}

// Names and field texts reach boxes: never read them as markup.
class TQtBox final : public TNativeBox
{
public:
    TQtBox(TBoxKind kind, TBoxOwner how, QWidget *owner, const UnicodeString &caption)
        : ownership(how), yesNo(kind == TBoxKind::Question),
          box(kind == TBoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, QString(), QString(),
              yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner)
    {
        box.setWindowTitle(ToQString(caption));
        box.setTextFormat(Qt::PlainText);
        label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        work = workArea(box);
    }

    const TBoxLines &Lines() const override { return UnicodeBoxLines; }

    // Fonts differ in how wide they draw what the rule counts (some give every
    // combining mark a width of its own): measured, and broken more often
    // until the box fits (vcl/boxes.h, BoxTextFits). Lines that fit beside the
    // icon unbroken make the box as tall as they are: no need to lay the text
    // out for breaking (a text document of its own), as Qt would not either.
    bool Fits(const UnicodeString &text) override
    {
        box.setText(ToQString(text));
        if (!label)
            return true;
        label->setWordWrap(false);
        TBoxTextMeasure measure;
        measure.Work = {work.x(), work.y(), work.width(), work.height()};
        measure.FrameWidth = frameAllowance;
        measure.FrameHeight = frameAllowance;
        measure.Beside = besideAllowance;
        measure.Unbroken = std::pair{label->sizeHint().width(), box.sizeHint().height()};
        measure.WidestLineAt = [this](int) {
            label->setWordWrap(true);
            return label->minimumSizeHint().width();
        };
        measure.ClientHeightAt = [this](int clientWidth) {
            label->setWordWrap(true);
            return heightAt(box, clientWidth);
        };
        return BoxTextFits(measure);
    }

    int Run(const UnicodeString &text, const UnicodeString &details) override
    {
        if (const QString shown = ToQString(text); box.text() != shown)
            box.setText(shown);
        if (!details.IsEmpty())
            box.setDetailedText(ToQString(details));
        labelButtons(box);
        if (yesNo)
            box.setEscapeButton(QMessageBox::No);

        if (ownership != TBoxOwner::None) {
            box.setWindowModality(ownership == TBoxOwner::Program ? Qt::ApplicationModal : Qt::WindowModal);
            box.exec();
        } else {
            // A loop of our own instead of exec(), which would block every window.
            box.setWindowModality(Qt::NonModal);
            // A window of its own, not a dialog: X11 would register an ownerless dialog as
            // transient for the program's hidden leader window, and the window manager would
            // then keep it above the main window and hand it the focus when a box closes.
            box.setWindowFlags((box.windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
            QEventLoop loop;
            QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
            box.show();
            loop.exec(QEventLoop::DialogExec);
        }

        if (ended)
            return 0;
        if (!yesNo)
            return IDOK;
        return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
    }

    bool BringToFront() override
    {
        box.raise();
        box.activateWindow();
        if (QAbstractButton *focus = box.defaultButton() ? box.defaultButton() : box.buttons().value(0))
            focus->setFocus(Qt::ActiveWindowFocusReason);
        return true;
    }

    void End() override
    {
        ended = true;
        box.done(0);
    }

private:
    TBoxOwner ownership;
    bool yesNo;
    bool ended = false;
    TQtMessageBox box;
    QLabel *label = nullptr;
    QRect work;
};

} // namespace

std::unique_ptr<TNativeBox> CreateNativeBox(TBoxKind kind, TBoxOwner ownership, void *owner,
                                            const UnicodeString &caption)
{
    return std::make_unique<TQtBox>(kind, ownership, static_cast<QWidget *>(owner), caption);
}
