/*
 * Shows message boxes with QMessageBox. Each box goes through prepare, which sets title, shortened
 * text and German captions before the box is run. ShowMessage and ShowErrorBox block the whole
 * application, while MessageBoxA blocks its owner or, without one, no window, and turns the button
 * pressed into a Windows result.
 */
#include "vcl/dialogs.h"
#include "vcl/forms.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>

namespace {

// Captions of the platform's buttons, German whatever the locale, and no icons on them.
void labelButtons(QMessageBox &box)
{
    const auto label = [&box](QMessageBox::StandardButton which, const QString &text) {
        // button() gives null for a standard button the box does not have, so one list of captions
        // serves every box.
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

// Names and field texts reach boxes: never read them as markup.
void prepare(QMessageBox &box, const UnicodeString &title, const UnicodeString &text)
{
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(BoxText(text));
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
    QMessageBox box(icon, QString(), QString(), QMessageBox::Ok, mainForm());
    prepare(box, applicationTitle(), text);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// The grapheme boundary at or before position.
qsizetype boundaryBefore(const UnicodeString &text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    // Without an earlier boundary the finder reports -1, which becomes 0.
    return qMax<qsizetype>(finder.position(), 0);
}

} // namespace

UnicodeString BoxText(const UnicodeString &text)
{
    if (text.size() <= BoxTextLimit)
        return text;
    const qsizetype half = BoxTextLimit / 2;
    // Keeps the start and the end of a long text. With a limit of 1000, a text of 1500 keeps up to
    // 500 from the start and continues at 1000; both cuts move back to a grapheme boundary, so no
    // composed character or surrogate pair is split.
    const qsizetype headEnd = boundaryBefore(text, half);
    const qsizetype tailStart = boundaryBefore(text, text.size() - half);
    return text.left(headEnd) + u'…' + text.mid(tailStart);
}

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
    const bool yesNo = (type & 0xF) == MB_YESNO;
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    prepare(box, QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text));
    // Escape and the close button count as No.
    if (yesNo)
        box.setEscapeButton(QMessageBox::No);

    if (owner) {
        box.setWindowModality(Qt::WindowModal);
        box.exec();
    } else {
        // A loop of our own instead of exec(), which would block every window.
        box.setWindowModality(Qt::NonModal);
        QEventLoop loop;
        // Connected before the box is shown, so that no way of closing it can leave the loop
        // running.
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        box.show();
        loop.exec(QEventLoop::DialogExec);
    }

    if (!yesNo)
        return IDOK;
    // Only a click on Yes gives IDYES.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
}
