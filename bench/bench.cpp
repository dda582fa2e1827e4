// Side-by-side timings: each measurement of the program is paired with a bare
// Qt reference doing the same visible work, runs interleaved, medians compared.
#include "bare.h"
#include "UnitKulissenhof.h"
#include "vcl/qt/qtstrings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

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
    for (int i = 0; i < warmup; ++i) {
        ours();
        reference();
    }
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(ours());
        b.push_back(reference());
    }
    const double ma = median(a), mb = median(b);
    std::printf("%-44s %10.2f %s %10.2f %s   ratio %.3f\n", what, ma * scale, unit, mb * scale, unit, ma / mb);
    return ma / mb;
}

// Waits for the window's first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : window(window) { window->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget *window;
};

void showUntilPainted(QWidget *window)
{
    FirstPaint paint(window);
    window->show();
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double formToFirstPaint()
{
    QElapsedTimer clock;
    clock.start();
    auto *form = new TForm1(nullptr);
    showUntilPainted(form);
    const double total = double(clock.nsecsElapsed());
    delete form;
    return total;
}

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
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
        return false;
    }
};

double saleAndCancellation(TForm1 *form)
{
    QElapsedTimer clock;
    clock.start();
    form->cmdPlatzVerkaufen->click();
    form->cmdPlatzStornieren->click();
    return double(clock.nsecsElapsed());
}

double twoBareBoxes(QWidget *parent)
{
    QElapsedTimer clock;
    clock.start();
    for (const char *text : {"Karte eingebucht. Dies kostet 30 EUR.", "Karte storniert. 30EUR werden zurückgegeben."}) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kulissenhof"), QString::fromUtf8(text), QMessageBox::Ok,
                        parent);
        box.exec();
    }
    return double(clock.nsecsElapsed());
}

// Keeps the compiler from dropping conversions whose results nobody reads.
volatile long sink;

const QStringList typicalTexts = {"1", "7", "10", "18", "3", "12"};
const QStringList worstTexts = {"-2147483648", "2147483647", "   +0000000000000000012", "000000000000000000000000009"};

// The same digits as std::from_chars takes them: no spaces, no "+".
std::vector<QByteArray> fromCharsForm(const QStringList &texts)
{
    std::vector<QByteArray> out;
    for (const QString &text : texts)
        out.push_back(text.trimmed().remove(u'+').toLatin1());
    return out;
}

std::vector<UnicodeString> layerForm(const QStringList &texts)
{
    std::vector<UnicodeString> out;
    for (const QString &text : texts)
        out.push_back(FromQString(text));
    return out;
}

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
    QApplication qt(argc, argv);
    TApplication application;
    application.Initialize();
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 41;

    std::printf("%-44s %13s %13s\n", "", "Kulissenhof", "bare Qt");
    compare("window created and shown to its first paint", "ms", 1e-6, 5, rounds, formToFirstPaint, bareToFirstPaint);

    {
        TForm1 form(nullptr);
        showUntilPainted(&form);
        form.Edit1->setText("3");
        form.Edit2->setText("4");
        form.txtName->setText("Anna");
        form.Edit6->setText("3");
        form.Edit7->setText("4");
        Answerer answerer;
        compare("a sale and a cancellation, boxes answered", "ms", 1e-6, 10, rounds * 3,
                [&] { return saleAndCancellation(&form); }, [&] { return twoBareBoxes(&form); });
    }

    const std::vector<QByteArray> typicalDigits = fromCharsForm(typicalTexts), worstDigits = fromCharsForm(worstTexts);
    compare("StrToInt, typical rows and seats", "ns", 1, 20, rounds * 5, [typical = layerForm(typicalTexts)] { return strToIntBatch(typical); },
            [&] { return fromCharsBatch(typicalDigits); });
    compare("StrToInt, long and padded numbers", "ns", 1, 20, rounds * 5, [worst = layerForm(worstTexts)] { return strToIntBatch(worst); },
            [&] { return fromCharsBatch(worstDigits); });
    return 0;
}
