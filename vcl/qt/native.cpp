/*
 * Makes the Qt widgets behind labels, buttons, edit fields and group boxes, and finds the widget
 * that belongs to a component. CreateNativeControl looks up the parent's widget, builds the child
 * inside it and returns it through the toolkit-neutral interface. From then on text goes down
 * through that interface, while clicks and Enter come back up through TNativeEvents. Because each
 * widget class is both a Qt widget and a TNativeControl, a dynamic_cast across the two bases leads
 * from one to the other.
 */
#include "vcl/qt/native.h"
#include "vcl/forms.h"
#include "vcl/qt/accessible.h"
#include "vcl/qt/keys.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/stdctrls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <limits>
#include <QPushButton>

namespace {

class TLabelWidget : public QLabel, public TNativeControl
{
public:
    // Plain text, since QLabel by default guesses the format and would render a caption that looks
    // like markup.
    explicit TLabelWidget(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    void SetText(const UnicodeString &text) override { setText(ToQString(text)); }
    UnicodeString Text() const override { return FromQString(text()); }
    void FitToText() override
    {
        fitted = true;
        adjustSize();
    }
    void AnnounceText(const UnicodeString &text) override { Announce(this, ToQString(text)); }
    // Qt also reports a widget as disabled while one of its ancestors is, so this can be false
    // though the control itself was never switched off.
    bool Enabled() const override { return isEnabled(); }

protected:
    bool event(QEvent *event) override
    {
        // The font is final only once the label is polished: a fit asked for
        // before is done again then. A label never fitted keeps its size.
        if (event->type() == QEvent::Polish && fitted)
            adjustSize();
        return QLabel::event(event);
    }

private:
    // Set by the first fit and never cleared; it tells the Polish event to measure again.
    bool fitted = false;
};

class TButtonWidget : public QPushButton, public TNativeControl
{
public:
    TButtonWidget(QWidget *parent, TNativeEvents &input) : QPushButton(parent), events(input)
    {
        // Qt emits clicked for the mouse and for the Space key alike, so both arrive as one
        // NativeClick.
        connect(this, &QPushButton::clicked, this, [this] { this->events.NativeClick(); });
    }

    void SetText(const UnicodeString &text) override { setText(ToQString(text)); }
    UnicodeString Text() const override { return FromQString(text()); }
    void FitToText() override { adjustSize(); }
    void AnnounceText(const UnicodeString &) override {}
    bool Enabled() const override { return isEnabled(); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and the keypad's Enter both map to TKey::Enter. Other keys never reach
        // NativeEnter, and an Enter it declines goes on to QPushButton like any other key.
        if (const TKeyPress key = KeyPressOf(*event); key.Key == TKey::Enter && events.NativeEnter(key)) {
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    // Held by reference: the receiver must outlive the widget.
    TNativeEvents &events;
};

// Named for screen readers: the layer's accessible interface for fields knows it by its class.
class TEditWidget : public QLineEdit, public TNativeControl
{
    Q_OBJECT

public:
    TEditWidget(QWidget *parent, TNativeEvents &input) : QLineEdit(parent), events(input)
    {
        // QLineEdit's default limit of 32767 characters would silently cut longer texts, those
        // given to SetText included.
        setMaxLength(std::numeric_limits<int>::max());
    }

    void SetText(const UnicodeString &text) override { setText(ToQString(text)); }
    UnicodeString Text() const override { return FromQString(text()); }
    void FitToText() override {}
    void AnnounceText(const UnicodeString &) override {}
    bool Enabled() const override { return isEnabled(); }

protected:
    // Before the line edit, which would signal any Enter, whatever is held with it.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (const TKeyPress key = KeyPressOf(*event); key.Key == TKey::Enter && events.NativeEnter(key)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    TNativeEvents &events;
};

class TGroupBoxWidget : public QGroupBox, public TNativeControl
{
public:
    using QGroupBox::QGroupBox;

    void SetText(const UnicodeString &text) override { setTitle(ToQString(text)); }
    UnicodeString Text() const override { return FromQString(title()); }
    void FitToText() override {}
    void AnnounceText(const UnicodeString &) override {}
    bool Enabled() const override { return isEnabled(); }

protected:
    // The caption sits on the frame line, where the stored positions of the
    // controls inside expect it, not above the frame as Qt's styles put it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int captionLeft = 8;
        // The caption starts 8 units in and is 4 wider than its text. With a text width of 50 and
        // a font height of 16 it covers x from 8 to 62 and y from 0 to 16.
        const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
        // The top edge runs through the middle of the caption: a height of 16 puts it at 8.5. The
        // halves centre the one-unit pen on a pixel row, so that antialiasing does not smear it
        // over two.
        const QRectF frame = QRectF(rect()).adjusted(0.5, metrics.height() / 2 + 0.5, -0.5, -0.5);

        painter.save();
        // Leaves a gap in the frame line where the caption stands, as nothing is painted behind
        // the text.
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRoundedRect(frame, 2, 2);
        // Lifts the clip before the caption is drawn; it excludes exactly that rectangle and would
        // swallow the text.
        painter.restore();

        style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }
};

} // namespace

// Tries the component itself as a widget first, then the native part of a control, then that of a
// form. Null in gives null out, because dynamic_cast passes null through; a component without a
// widget gives null too.
QWidget *NativeWidget(const TComponent *control)
{
    if (auto *widget = dynamic_cast<QWidget *>(const_cast<TComponent *>(control)))
        return widget;
    if (auto *portable = dynamic_cast<const TControl *>(control))
        return dynamic_cast<QWidget *>(portable->Native());
    if (auto *form = dynamic_cast<const TForm *>(control))
        return dynamic_cast<QWidget *>(form->Native());
    return nullptr;
}

QLabel *NativeWidget(const TLabel *label)
{
    // Null both for no label and for a native part that is not a QLabel.
    return label ? dynamic_cast<QLabel *>(label->Native()) : nullptr;
}

QPushButton *NativeWidget(const TButton *button)
{
    return button ? dynamic_cast<QPushButton *>(button->Native()) : nullptr;
}

QLineEdit *NativeWidget(const TEdit *edit)
{
    return edit ? dynamic_cast<QLineEdit *>(edit->Native()) : nullptr;
}

QGroupBox *NativeWidget(const TGroupBox *group)
{
    return group ? dynamic_cast<QGroupBox *>(group->Native()) : nullptr;
}

std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TComponent &control, TComponent &parent,
                                                    const TRect &bounds, const UnicodeString &text,
                                                    TNativeEvents &events)
{
    // The parent's widget must exist already, so parents are created before their children. The
    // check comes before any allocation.
    QWidget *parentWidget = NativeWidget(&parent);
    if (!parentWidget)
        throw Exception(UnicodeString("Das Steuerelement ") + control.Name().c_str() + " hat kein Fenster, in dem es liegen kann");
    QWidget *widget = nullptr;
    // Both pointers name the same object, seen through its two bases. The unique_ptr owns it
    // although Qt's parent also deletes its children: release it before the parent widget goes,
    // which takes it off the parent's list, or it is deleted twice.
    std::unique_ptr<TNativeControl> native;
    switch (kind) {
    case TNativeKind::Label: {
        auto *label = new TLabelWidget(parentWidget);
        native.reset(label);
        widget = label;
        break;
    }
    case TNativeKind::Button: {
        auto *button = new TButtonWidget(parentWidget, events);
        native.reset(button);
        widget = button;
        break;
    }
    case TNativeKind::Edit: {
        auto *field = new TEditWidget(parentWidget, events);
        native.reset(field);
        widget = field;
        break;
    }
    case TNativeKind::GroupBox: {
        auto *group = new TGroupBoxWidget(parentWidget);
        native.reset(group);
        widget = group;
        break;
    }
    }
    if (!text.IsEmpty())
        native->SetText(text);
    widget->setObjectName(QString::fromStdString(control.Name()));
    // The bounds count from the parent widget's top left corner. A label keeps them until
    // FitToText is called.
    widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    return native;
}

#include <native.moc>
