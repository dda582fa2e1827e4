// Sees every message box a test provokes, keeps what it said and answers it
// with a real click, from the box's own event loop.
#pragma once

#include <QElapsedTimer>
#include <QWindow>
#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>

class BoxWatcher : public QObject
{
public:
    struct Box
    {
        QString title;
        QString text;
        // The whole text, when the main line could show it only shortened.
        QString details;
        QMessageBox::Icon icon;
        QStringList buttons;
        bool blocksMainWindow;
        // The box's width as shown, and the width its screen offers.
        int width = 0;
        int screenWidth = 0;
        // The box's frame and its screen's work area.
        QRect frame{};
        QRect workArea{};
        // The font its text is drawn in, and whether the text has all the
        // height it needs.
        QFont font{};
        bool textFits = false;
        // Milliseconds from clock's start until the box ran its own loop.
        qint64 shownAfter = -1;
        // The window a compositor places the box over; null for none.
        QWindow *transientParent = nullptr;
    };
    using Answer = std::function<void(QMessageBox *)>;

    BoxWatcher();
    ~BoxWatcher() override;

    // Answers for the next boxes, in order of appearance.
    void answer(Answer answer);
    void press(QMessageBox::StandardButton button);

    static void click(QMessageBox *box, QMessageBox::StandardButton button);

    QList<Box> seen;
    QElapsedTimer clock;
    // Questions that came with no answer waiting; they were closed with their escape button.
    int unanswered = 0;
    int pendingAnswers() const { return int(answers.size()); }

    // The texts of the boxes seen since the last call.
    QStringList takeTexts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::deque<Answer> answers;
};
