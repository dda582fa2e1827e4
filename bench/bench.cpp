// Side-by-side timings: each measurement of the program is paired with a bare
// Qt reference doing the same visible work, runs interleaved, medians compared.
#include "bare.h"
#include "UnitKulissenhof.h"
#include "vcl/qt/peers.h"
#include "vcl/qt/qtstrings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Takes its own copy, so sorting leaves the caller's pairs aligned. An even count averages the two
// middle values: 4, 1, 3, 2 gives 2.5. At least one value is needed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs both alternately, each `rounds` times after `warmup`, and prints medians and their ratio.
double compare(const char *what, const char *unit, double scale, int warmup, int rounds,
               const std::function<double()> &ours, const std::function<double()> &reference)
{
    // These results are dropped, so one-time costs such as filling caches stay out of the medians.
    for (int i = 0; i < warmup; ++i) {
        ours();
        reference();
    }
    // Taking turns lets a slow drift of the machine fall on both sides alike. The order within a
    // pair is fixed, ours first, and the takings measurement relies on it.
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(ours());
        b.push_back(reference());
    }
    // The spread comes from the ratio of each pair, while the printed ratio divides the two
    // medians, so the latter need not equal the median of the pairs. A ratio of 0.900 means ours
    // took 90 % of the reference's time. The scale only affects the printed times: 1e-6 turns
    // nanoseconds into milliseconds.
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    const double ma = median(a), mb = median(b);
    std::printf("%-44s %10.2f %s %10.2f %s   ratio %.3f  (pairs %.2f to %.2f)\n", what, ma * scale, unit, mb * scale,
                unit, ma / mb, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    return ma / mb;
}

// Waits for the window's first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *watchedWindow) : window(watchedWindow) { window->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the event before the widget does, so the flag is set just ahead of the
        // actual painting. Returning false lets the paint go on. The waiting loop looks at the
        // flag only after processEvents has returned, when the paint has been handled.
        if (watched == window && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget *window;
};

// The filter has to be in place before show(), or an early paint could be missed. The loop polls
// without a timeout and ends only with a paint event. Qt drops the filter by itself when the local
// object is destroyed.
void showUntilPainted(QWidget *window)
{
    FirstPaint paint(window);
    window->show();
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The time covers creating the form as well as showing it. The clock is read before the delete, so
// tearing down is not counted.
double formToFirstPaint()
{
    QElapsedTimer clock;
    clock.start();
    auto *form = TForm::Create<TForm1>(nullptr);
    showUntilPainted(NativeWidget(form));
    const double total = double(clock.nsecsElapsed());
    delete form;
    return total;
}

// Covers the same span as formToFirstPaint: construction, filling and first paint, without the
// destruction.
double bareToFirstPaint()
{
    QElapsedTimer clock;
    clock.start();
    auto *window = new QWidget;
    buildBareWindow(window);
    showUntilPainted(window);
    const double total = double(clock.nsecsElapsed());
    delete window;
    return total;
}

// Closes every message box as soon as it is shown.
class Answerer : public QObject
{
public:
    Answerer() { qApp->installEventFilter(this); }
    ~Answerer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The Show event arrives while the box is still being opened, so the closing is queued and
        // runs from the event loop afterwards. With the box as context object, Qt discards the
        // call if the box is destroyed first.
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        return false;
    }
};

// Notes when a message box has finished its first paint, from a clock started
// before the click, then answers it with its No button, or else its OK button.
class PaintedBox : public QObject
{
public:
    PaintedBox() { qApp->installEventFilter(this); }
    ~PaintedBox() override { qApp->removeEventFilter(this); }
    QElapsedTimer clock;
    double painted = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        // A box can get several paint events before the queued call runs. The flag lets only the
        // first one queue an answer, and it is cleared after the click so that the next box is
        // timed too.
        if (box && event->type() == QEvent::Paint && !answering) {
            answering = true;
            // Queued: runs once this paint, the children's and the flush are done.
            QMetaObject::invokeMethod(box, [this, box] {
                painted = double(clock.nsecsElapsed());
                // No comes first so that the question about a new performance is declined and the
                // sold seats and takings stay as they are for the following rounds.
                QAbstractButton *answer = box->button(QMessageBox::No);
                if (!answer)
                    answer = box->button(QMessageBox::Ok);
                answer->click();
                answering = false;
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool answering = false;
};

// Waits for a widget's next paint.
class NextPaint : public QObject
{
public:
    // Create this before triggering the change, so that a paint delivered during the click itself
    // is counted. The destructor takes the filter off because the watched widget lives on for the
    // next round.
    explicit NextPaint(QWidget *watchedWidget) : widget(watchedWidget) { widget->installEventFilter(this); }
    ~NextPaint() override { widget->removeEventFilter(this); }
    void wait()
    {
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget && event->type() == QEvent::Paint)
            done = true;
        return false;
    }

private:
    QWidget *widget;
    bool done = false;
};

// The click runs the handler at once, and the handler blocks in its modal box until the watch has
// answered it. By the time click() returns, the painted time is therefore set. A value still at 0
// means no box appeared, and the run is aborted rather than recording a false time.
[[gnu::noinline]] double clickToBox(PaintedBox &watch, TButton *button)
{
    watch.painted = 0;
    watch.clock.start();
    NativeWidget(button)->click();
    if (watch.painted == 0)
        qFatal("no box was painted");
    return watch.painted;
}

// Timed like clickToBox, with the same watch answering the box while exec() blocks. The clock
// starts before the box is constructed, so building it counts as well.
[[gnu::noinline]] double bareBox(PaintedBox &watch, QWidget *parent, const char *title, const QString &text,
               QMessageBox::StandardButtons buttons)
{
    watch.painted = 0;
    watch.clock.start();
    // What the program's box must do too: plain text, German captions whatever the locale.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(title), QString(), buttons, parent);
    // The format is chosen while the text is still empty, so Qt never has to examine the real text
    // for rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    // Callers that ask for Yes must ask for No as well, since the No button is used without a
    // check.
    if (QAbstractButton *yes = box.button(QMessageBox::Yes)) {
        yes->setText(QStringLiteral("&Ja"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
        box.setEscapeButton(QMessageBox::No);
    }
    box.exec();
    return watch.painted;
}

// The takings shown in the label: each time another sum, so that it repaints.
double takings(TForm1 *form, int sum)
{
    // Sets the global directly instead of selling seats; the button's handler reads it and writes
    // the caption.
    gesamteinnahmen = sum;
    QWidget *label = NativeWidget(form->lblGesamteinnahmen);
    NextPaint paint(label);
    QElapsedTimer clock;
    clock.start();
    NativeWidget(form->cmdGesamteinnahmenAnzeigen)->click();
    paint.wait();
    return double(clock.nsecsElapsed());
}

// The sum must differ from the one shown before: with an unchanged text there may be no repaint,
// and wait() would not return.
double bareTakings(QLabel *label, int sum)
{
    NextPaint paint(label);
    QElapsedTimer clock;
    clock.start();
    label->setText(QStringLiteral("Gesamteinnahmen: %1 EUR").arg(sum));
    // The label starts out 3 px wide, so it has to grow to show the text.
    label->adjustSize();
    paint.wait();
    return double(clock.nsecsElapsed());
}

// The texts that once froze a box, or ran it off the screen.
std::vector<std::pair<const char *, QString>> oddTexts()
{
    // The two megabyte texts hold 1 << 20 = 1048576 UTF-16 units each. The long name is 24
    // characters repeated 416 times, which makes 9984, just under the 10000 of its title.
    return {
        {"20000 combining marks", "A" + QStringLiteral("\u0301").repeated(20000)},
        {"100000 combining marks", "A" + QStringLiteral("\u0301").repeated(100000)},
        {"5000 Hangul jamo", QStringLiteral("\u1100").repeated(5000)},
        {"emoji ZWJ chain", QStringLiteral("👩\u200D").repeated(3000) + QStringLiteral("👧")},
        {"bidi overrides", QStringLiteral("\u202Eשלום\u202C").repeated(3000)},
        {"lone surrogates", (QString(QChar(0xD800)) + "x").repeated(3000)},
        {"a megabyte without a space", QString(1 << 20, u'm')},
        {"a megabyte of spaces", QString(1 << 20, u' ')},
        {"a name of 10000 characters", QStringLiteral("Müller, Rollstuhlplatz, ").repeated(416)},
    };
}

// The error box for a field holding text, and the owner box for a name of
// text, each from the call to the box running its own loop and closed.
double oddBoxes(const QString &text)
{
    // Both boxes are modal, so an Answerer must exist or the calls block. The result is the mean
    // of the two, hence the division by 2.
    QElapsedTimer clock;
    clock.start();
    const EConvertError error("'" + FromQString(text) + "' ist kein gültiger Integerwert");
    Application->ShowException(&error);
    ShowMessage(AnsiString("Dieser Platz gehört ") + AnsiString(FromQString(text)));
    return double(clock.nsecsElapsed()) / 2;
}

// Keeps the compiler from dropping conversions whose results nobody reads.
volatile long sink;

// The typical numbers all lie within the rows 1 to 18. The others are the two limits of a 32-bit
// int and two padded numbers that come to 12 and 9.
const QStringList typicalTexts = {"1", "7", "10", "18", "3", "12"};
const QStringList worstTexts = {"-2147483648", "2147483647", "   +0000000000000000012", "000000000000000000000000009"};

// The same digits as std::from_chars takes them: no spaces, no "+".
std::vector<QByteArray> fromCharsForm(const QStringList &texts)
{
    // Turns "   +0000000000000000012" into "0000000000000000012": the zeros stay, so both sides
    // read the same digits. A minus sign is kept, as from_chars accepts it.
    std::vector<QByteArray> out;
    for (const QString &text : texts)
        out.push_back(text.trimmed().remove(u'+').toLatin1());
    return out;
}

// Converting up front keeps the cost of making the strings out of the timed loop.
std::vector<UnicodeString> layerForm(const QStringList &texts)
{
    std::vector<UnicodeString> out;
    for (const QString &text : texts)
        out.push_back(FromQString(text));
    return out;
}

// One conversion is too short to time alone, so 2000 passes are timed and divided: six texts make
// 12000 conversions, and the result is nanoseconds for one. The sum stays small, as the worst
// texts add up to 20 a pass and 40000 in total.
double strToIntBatch(const std::vector<UnicodeString> &texts)
{
    QElapsedTimer clock;
    clock.start();
    long sum = 0;
    for (int i = 0; i < 2000; ++i)
        for (const UnicodeString &text : texts)
            sum += StrToInt(text);
    const double elapsed = double(clock.nsecsElapsed());
    sink = sum;
    return elapsed / (2000.0 * texts.size());
}

// Same passes, summing and division as strToIntBatch, so that the ratio reflects the conversions
// and not the loops.
double fromCharsBatch(const std::vector<QByteArray> &texts)
{
    QElapsedTimer clock;
    clock.start();
    long sum = 0;
    for (int i = 0; i < 2000; ++i) {
        for (const QByteArray &text : texts) {
            int value = 0;
            std::from_chars(text.constData(), text.constData() + text.size(), value);
            sum += value;
        }
    }
    const double elapsed = double(clock.nsecsElapsed());
    sink = sum;
    return elapsed / (2000.0 * texts.size());
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt needs its application object before any widget is made. Being declared first, it is also
    // destroyed last.
    QApplication qt(argc, argv);
    TApplication application;
    application.Initialize();
    // An unset, zero or unreadable variable gives 0 and so falls back to 41. Clicks use three
    // times as many rounds, 123 by default, and the conversions five times as many, 205.
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 41;

    std::printf("%-44s %13s %13s\n", "", "Kulissenhof", "bare Qt");
    compare("window created and shown to its first paint", "ms", 1e-6, 5, rounds, formToFirstPaint, bareToFirstPaint);

    {
        std::unique_ptr<TForm1> form(TForm::Create<TForm1>(nullptr));
        showUntilPainted(NativeWidget(form.get()));
        // Sale, owner query and cancellation each have their own fields, and all three are aimed
        // at row 3, seat 4. Row 3 lies in the zone of rows 1 to 6, which is why the reference
        // boxes below speak of 30 EUR.
        NativeWidget(form->Edit1)->setText("3");
        NativeWidget(form->Edit2)->setText("4");
        NativeWidget(form->txtName)->setText("Anna");
        NativeWidget(form->Edit3)->setText("3");
        NativeWidget(form->Edit4)->setText("4");
        NativeWidget(form->Edit6)->setText("3");
        NativeWidget(form->Edit7)->setText("4");
        PaintedBox watch;
        const auto plain = [&](QWidget *parent, const char *title, const char *text,
                               QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
            // The text is converted once, when the reference is made, and not inside the timed
            // call. The values are copied into the returned function because it outlives this
            // call; only the watch is shared by reference.
            return [&watch, parent, title, buttons, box = QString::fromUtf8(text)] {
                return bareBox(watch, parent, title, box, buttons);
            };
        };
        // Each command finds the seat as a cashier would: sold before the owner query and the cancellation.
        compare("click to box painted: sale", "ms", 1e-6, 10, rounds * 3, [&] {
            // Only the sale is timed. Cancelling straight afterwards frees the seat again;
            // otherwise the next round would time the message that the seat is already sold.
            const double time = clickToBox(watch, form->cmdPlatzVerkaufen);
            clickToBox(watch, form->cmdPlatzStornieren);
            return time;
        }, plain(NativeWidget(form.get()), "Kulissenhof", "Karte eingebucht. Dies kostet 30 EUR."));
        // Leaves the seat sold for the next two measurements. The owner query does not change it.
        clickToBox(watch, form->cmdPlatzVerkaufen);
        compare("click to box painted: owner query", "ms", 1e-6, 10, rounds * 3,
                [&] { return clickToBox(watch, form->cmdBesitzerAnzeigen); },
                plain(NativeWidget(form.get()), "Kulissenhof", "Dieser Platz gehört Anna"));
        compare("click to box painted: cancellation", "ms", 1e-6, 10, rounds * 3, [&] {
            // The reverse of the sale: the cancellation is timed, then the seat is sold again for
            // the next round.
            const double time = clickToBox(watch, form->cmdPlatzStornieren);
            clickToBox(watch, form->cmdPlatzVerkaufen);
            return time;
        }, plain(NativeWidget(form.get()), "Kulissenhof", "Karte storniert. 30EUR werden zurückgegeben."));
        // The reference has no parent window here, matching the null window the program passes for
        // this question.
        compare("click to box painted: question (No)", "ms", 1e-6, 10, rounds * 3,
                [&] { return clickToBox(watch, form->cmdNeueVorstellung); },
                plain(nullptr, "Frage", "Achtung! Dadurch werden alle Daten zurückgesetzt! OK?",
                      QMessageBox::Yes | QMessageBox::No));
    }

    {
        std::unique_ptr<TForm1> form(TForm::Create<TForm1>(nullptr));
        showUntilPainted(NativeWidget(form.get()));
        QWidget bare;
        buildBareWindow(&bare);
        showUntilPainted(&bare);
        // The bare window's last label stands for the takings.
        QLabel *label = bare.findChildren<QLabel *>(Qt::FindDirectChildrenOnly).constLast();
        // Both sides share this sum. Ours runs first and raises it by 10, then the reference shows
        // the same amount, so each label gets a new text every round: 10, 20, 30 and so on.
        int sum = 0;
        compare("click to label painted: takings", "ms", 1e-6, 10, rounds * 3,
                [&] { return takings(form.get(), sum += 10); }, [&] { return bareTakings(label, sum); });
    }

    {
        // The main window stands behind the boxes, as in the program.
        std::unique_ptr<TForm1> form(TForm::Create<TForm1>(nullptr));
        showUntilPainted(NativeWidget(form.get()));
        // The PaintedBox of the earlier block has been destroyed by now, so no second filter tries
        // to answer the same box.
        Answerer answerer;
        double slowest = 0;
        const char *slowestText = "";
        for (const auto &[name, text] : oddTexts()) {
            // There is no bare Qt counterpart here; the median of seven runs is printed on its
            // own.
            std::vector<double> times;
            for (int i = 0; i < 7; ++i)
                times.push_back(oddBoxes(text));
            const double ms = median(times) * 1e-6;
            std::printf("  box with %-34s %10.2f ms\n", name, ms);
            if (ms > slowest)
                slowest = ms, slowestText = name;
        }
        // The goal is only printed next to the result. Exceeding it does not change the exit code.
        std::printf("%-44s %10.2f ms  (%s; goal <= 200 ms)\n", "slowest box over the odd texts", slowest, slowestText);
    }

    // Both forms of the texts are prepared before compare starts, so neither side is charged for
    // it. The digits are captured by reference and must live until both comparisons are done.
    const std::vector<QByteArray> typicalDigits = fromCharsForm(typicalTexts), worstDigits = fromCharsForm(worstTexts);
    compare("StrToInt, typical rows and seats", "ns", 1, 20, rounds * 5, [typical = layerForm(typicalTexts)] { return strToIntBatch(typical); },
            [&] { return fromCharsBatch(typicalDigits); });
    compare("StrToInt, long and padded numbers", "ns", 1, 20, rounds * 5, [worst = layerForm(worstTexts)] { return strToIntBatch(worst); },
            [&] { return fromCharsBatch(worstDigits); });
    return 0;
}
