// The window at the scale factor CTest runs it with (QT_SCALE_FACTOR): the
// grid's lines all equally wide, its frame whole, no caption clipped.
#include "kasse.h"

#include <QStyleOptionViewItem>
#include <QTableView>

#include <cmath>

class TestScaling : public QObject
{
    Q_OBJECT

private slots:
    void gridLinesAreEven();
    void gridFrameIsWhole();
    void noCaptionIsClipped();
};

namespace {

// Asks the view's own style for the colour, so the comparison follows whatever style draws the
// grid. The hint comes back as an int and is read as an RGBA value.
QColor gridLineColour(TStringGrid *grid)
{
    QTableView *view = NativeWidget(grid);
    QStyleOptionViewItem option;
    option.initFrom(view);
    return QColor::fromRgba(QRgb(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
}

// Widths of the runs of line-coloured pixels along a row or column of the image.
QList<int> runs(const QImage &image, QColor line, bool across, int at)
{
    QList<int> widths;
    int run = 0;
    const int length = across ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        const QColor c = across ? image.pixelColor(i, at) : image.pixelColor(at, i);
        if (c == line) {
            ++run;
        } else if (run) {
            widths << run;
            run = 0;
        }
    }
    // A run that reaches the image's edge has no following pixel to close it; without this the
    // right or bottom frame line would be missing from the list.
    if (run)
        widths << run;
    return widths;
}

// The grid as the window shows it: the whole window's pixels, cut to the
// device pixels that lie wholly inside the grid.
QImage gridImage(Kasse &kasse)
{
    TStringGrid *grid = kasse.form->StringGrid1;
    QTableView *view = NativeWidget(grid);
    grid->SetCells(4, 9, "X");
    // A highlighted cell would bring other colours into the picture than the plain grid has.
    view->clearSelection();
    QCoreApplication::processEvents();
    const QImage window = kasse.window()->grab().toImage();
    const double ratio = kasse.window()->devicePixelRatioF();
    const QPoint origin = view->mapTo(kasse.window(), QPoint(0, 0));
    // Rounding inwards drops device pixels shared with the grid's surroundings: at ratio 1.25 an
    // origin of 13 gives 16.25 and so 17. The 1e-6 keeps a product that lands a hair above a whole
    // number from losing a pixel.
    const int left = int(std::ceil(origin.x() * ratio - 1e-6)), top = int(std::ceil(origin.y() * ratio - 1e-6));
    const int right = int(std::floor((origin.x() + view->width()) * ratio + 1e-6));
    const int bottom = int(std::floor((origin.y() + view->height()) * ratio + 1e-6));
    return window.copy(left, top, right - left, bottom - top);
}

} // namespace

void TestScaling::gridLinesAreEven()
{
    Kasse kasse;
    const QImage image = gridImage(kasse);
    const double ratio = kasse.window()->devicePixelRatioF();
    qInfo("scale %.2f", ratio);
    const QColor line = gridLineColour(kasse.form->StringGrid1);
    // The ratio is cut to a whole number, so 1.5 still expects lines one pixel wide and 2 expects
    // two; qMax keeps the width at one for ratios under 1.
    const int expected = qMax(1, int(ratio));

    // Across row 12 and down column 7, away from the cursor and the mark.
    const int y = int((2 + 12 * 21 + 10) * ratio);
    // A column takes 21 logical pixels, 20 for the cell and 1 for its line, so 2 + 7 * 21 + 10 =
    // 159 falls inside column 7; at ratio 1.5 that is device pixel 238.
    const int x = int((2 + 7 * 21 + 10) * ratio);
    const QList<int> vertical = runs(image, line, true, y);
    const QList<int> horizontal = runs(image, line, false, x);
    // Each of the 11 columns adds a line and the frame adds its two edges; a line that vanished or
    // merged with a neighbour would change the count.
    QCOMPARE(vertical.size(), 2 + 11);
    QCOMPARE(horizontal.size(), 2 + 19);
    for (const QList<int> &widths : {vertical, horizontal})
        for (int width : widths)
            QVERIFY2(width == expected, qPrintable(QStringLiteral("line widths %1").arg(
                                            [&] { QStringList l; for (int w : widths) l << QString::number(w); return l.join(' '); }())));
}

void TestScaling::gridFrameIsWhole()
{
    Kasse kasse;
    const QImage image = gridImage(kasse);
    const QColor line = gridLineColour(kasse.form->StringGrid1);
    for (int x = 0; x < image.width(); ++x) {
        QCOMPARE(image.pixelColor(x, 0), line);
        QCOMPARE(image.pixelColor(x, image.height() - 1), line);
    }
    for (int y = 0; y < image.height(); ++y) {
        QCOMPARE(image.pixelColor(0, y), line);
        QCOMPARE(image.pixelColor(image.width() - 1, y), line);
    }
}

void TestScaling::noCaptionIsClipped()
{
    Kasse kasse;
    for (QPushButton *button : kasse.window()->findChildren<QPushButton *>())
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->objectName()));
    for (QLabel *label : kasse.window()->findChildren<QLabel *>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName()));
    for (QGroupBox *group : kasse.window()->findChildren<QGroupBox *>())
        QVERIFY2(group->fontMetrics().horizontalAdvance(group->title()) + 12 <= group->width(), qPrintable(group->objectName()));
    for (QWidget *control : kasse.window()->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
            continue;
        // Geometry is in the parent's coordinates, so it is compared with the parent's rect, which
        // starts at 0, 0, and not with the window's.
        const QRect inParent = control->parentWidget()->rect();
        QVERIFY2(inParent.contains(control->geometry()), qPrintable(control->objectName()));
    }
}

KASSE_TEST_MAIN(TestScaling)
#include <tst_scaling.moc>
