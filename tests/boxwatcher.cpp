/*
 * Watches the whole application for message boxes through an event filter on qApp, so a
 * QApplication must exist before the watcher is made and until it is destroyed. When a box is
 * shown, its texts and buttons are recorded at once and the next queued answer is taken. A zero
 * timer then adds the measurements and runs that answer inside the box's own event loop. A box
 * with no answer waiting is closed by the watcher.
 */
#include "boxwatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

BoxWatcher::BoxWatcher()
{
    qApp->installEventFilter(this);
}

BoxWatcher::~BoxWatcher()
{
    qApp->removeEventFilter(this);
}

void BoxWatcher::answer(Answer answer)
{
    answers.push_back(std::move(answer));
}

void BoxWatcher::press(QMessageBox::StandardButton button)
{
    answer([button](QMessageBox *box) { click(box, button); });
}

void BoxWatcher::click(QMessageBox *box, QMessageBox::StandardButton button)
{
    // This is null when the box lacks the button; QVERIFY2 then fails the test and returns before
    // the click.
    QAbstractButton *target = box->button(button);
    QVERIFY2(target, "the box has no such button");
    QTest::mouseClick(target, Qt::LeftButton);
}

QStringList BoxWatcher::takeTexts()
{
    QStringList texts;
    for (const Box &box : seen)
        texts << box.text;
    seen.clear();
    return texts;
}

bool BoxWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!box)
        return false;

    // The size, font and timing fields keep their defaults until the timer below has run.
    Box seenBox{box->windowTitle(), box->text(), box->detailedText(), box->icon(), {},
                box->windowModality() == Qt::ApplicationModal};
    for (QAbstractButton *button : box->buttons())
        seenBox.buttons << button->text();
    seen << seenBox;

    // The answer is taken on showing, not in the timer, so a second box opened by this answer gets
    // the next one in the queue.
    Answer next;
    if (!answers.empty()) {
        next = std::move(answers.front());
        answers.pop_front();
    }
    // Answered once the box runs its own loop.
    QTimer::singleShot(0, box, [this, box, next, index = seen.size() - 1] {
        // Laid out and sized by now.
        if (index < seen.size()) {
            seen[index].width = box->frameGeometry().width();
            seen[index].screenWidth = box->screen()->availableGeometry().width();
            seen[index].frame = box->frameGeometry();
            seen[index].workArea = box->screen()->availableGeometry();
            if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                seen[index].font = label->font();
                seen[index].textFits = label->heightForWidth(label->width()) <= label->height();
            }
            seen[index].shownAfter = clock.isValid() ? clock.elapsed() : -1;
            seen[index].transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        }
        if (next) {
            next(box);
            return;
        }
        // An information box is closed with OK; a question nobody answered is a fault of the test.
        if (box->button(QMessageBox::Yes))
            ++unanswered;
        box->close();
    });
    // The filter only looks on: false lets the Show event reach the box.
    return false;
}
