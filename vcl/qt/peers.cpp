/*
 * Implements the portable controls' native parts as Qt widgets: a label, a button, a line edit and
 * a group box, each a widget and a TNativeControl in one object. CreateNativeControl picks the
 * class, fills in the caption and state its control already holds, and hands the part back to be
 * owned. From then on changes come down through the TNativeControl overrides, while clicks and
 * Enter go up through TNativeEvents. The NativeWidget overloads lead the other way, from a
 * portable control to the widget that shows it.
 */
#include "vcl/qt/peers.h"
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

// An Enter that the control's press takes, reported with what is held with it;
// any other key goes on to the widget.
bool takesEnter(QKeyEvent &event, TNativeEvents &events)
{
    const TKeyPress key = KeyPressOf(event);
    // NativeEnter is asked only when the key is Enter. If it declines, false sends the key to the
    // widget's own handler as if nothing had happened.
    if (key.Key != TKey::Enter || !events.NativeEnter(key))
        return false;
    // Acceptance stops Qt from offering the key to the parent widget next.
    event.accept();
    return true;
}

// What every control's widget does the same way with its control's state.
template <class Widget>
class TQtControlWidget : public Widget, public TNativeControl
{
public:
    using Widget::Widget;

    void SetEnabled(bool enabled) override { Widget::setEnabled(enabled); }
    void SetVisible(bool visible) override { Widget::setVisible(visible); }
    void SetBounds(const TRect &bounds) override
    {
        Widget::setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }
};

class TQtLabelWidget : public TQtControlWidget<QLabel>
{
public:
    // By QLabel's default, a caption that looks like markup, such as one with <b> in it, would be
    // rendered as rich text instead of being shown as written.
    explicit TQtLabelWidget(QWidget *parent) : TQtControlWidget(parent) { setTextFormat(Qt::PlainText); }

    void SetText(const UnicodeString &text) override { setText(ToQString(text)); }
    void FitToText() override
    {
        // Remembered so that the Polish event can repeat the fit with the final font.
        fitted = true;
        adjustSize();
    }
    void AnnounceText(const UnicodeString &text) override { Announce(this, ToQString(text)); }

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
    bool fitted = false;
};

class TQtButtonWidget : public TQtControlWidget<QPushButton>
{
public:
    TQtButtonWidget(QWidget *parent, TNativeEvents &input) : TQtControlWidget(parent), events(input)
    {
        // Qt emits clicked for the mouse and for Space alike, so both reach the control by this
        // one path.
        connect(this, &QPushButton::clicked, this, [this] { this->events.NativeClick(); });
    }

    void SetText(const UnicodeString &text) override { setText(ToQString(text)); }
    void FitToText() override { adjustSize(); }
    void AnnounceText(const UnicodeString &) override {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base handler must not see an Enter that was taken: QPushButton can click by itself
        // on Enter, and clicked would then run the command a second time.
        if (!takesEnter(*event, events))
            QPushButton::keyPressEvent(event);
    }

private:
    // Only a reference: the control behind it has to outlive this widget.
    TNativeEvents &events;
};

// Named for screen readers: the layer's accessible interface for fields knows it by its class.
class TQtEditWidget : public TQtControlWidget<QLineEdit>
{
    Q_OBJECT

public:
    TQtEditWidget(QWidget *parent, TNativeEvents &input) : TQtControlWidget(parent), events(input)
    {
        // QLineEdit otherwise cuts its text at 32767 characters, for SetText as well as for
        // typing.
        setMaxLength(std::numeric_limits<int>::max());
    }

    void SetText(const UnicodeString &text) override { setText(ToQString(text)); }
    // Read from the widget on each call, since TEdit keeps no copy of the text once its native
    // part exists.
    UnicodeString EditedText() const override { return FromQString(text()); }
    void FitToText() override {}
    void AnnounceText(const UnicodeString &) override {}

protected:
    // Before the line edit, which would signal any Enter, whatever is held with it.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!takesEnter(*event, events))
            QLineEdit::keyPressEvent(event);
    }

private:
    TNativeEvents &events;
};

class TQtGroupBoxWidget : public TQtControlWidget<QGroupBox>, public TNativeParent
{
public:
    // Bases are built in the order they are declared, so the QGroupBox part is complete when
    // TNativeParent takes its reference to it.
    explicit TQtGroupBoxWidget(QWidget *parent) : TQtControlWidget(parent), TNativeParent(static_cast<QWidget &>(*this)) {}

    void SetText(const UnicodeString &text) override { setTitle(ToQString(text)); }
    void FitToText() override {}
    void AnnounceText(const UnicodeString &) override {}
    // Controls placed in the group become children of this widget, so their bounds count from the
    // group's top left corner.
    TNativeParent *Container() override { return this; }

protected:
    // The caption sits on the frame line, where the stored positions of the
    // controls inside expect it, not above the frame as Qt's styles put it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int captionLeft = 8;
        // A title 50 pixels wide in a font 16 high gives a box at x 8, 54 wide and 16 high: two
        // spare pixels on either side of the centred text.
        const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
        // The top edge runs through the middle of the caption: a font height of 16 puts it at 8.5.
        // The half pixels lay the one-pixel pen on pixel centres, so that antialiasing does not
        // blur straight lines over two rows.
        const QRectF frame = QRectF(rect()).adjusted(0.5, metrics.height() / 2 + 0.5, -0.5, -0.5);

        painter.save();
        // Leaves a gap in the frame line behind the caption, which has no background of its own to
        // cover it.
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRoundedRect(frame, 2, 2);
        // Lifts the clip again. It excludes exactly the caption's box, so the text drawn next
        // would be invisible under it.
        painter.restore();

        style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }
};

} // namespace

QWidget *NativeWidget(const TComponent *control)
{
    // The const_cast is needed because callers get a widget they may change. A null control fails
    // all three casts and ends at the null below.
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
    // Null for a null label, for one not made yet, and for a native part that is no QLabel; the
    // overloads below follow the same rule.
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

void ShowControlState(QWidget &widget, const TControl &control)
{
    // Lets QObject::findChild find the widget by its control's name.
    widget.setObjectName(QString::fromStdString(control.Name()));
    const TRect bounds = control.BoundsRect();
    widget.setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    // Only departures from a widget's defaults are applied, here and for visibility. This suits a
    // new widget; it does not enable or show one again.
    if (!control.Enabled())
        widget.setEnabled(false);
    if (!control.Visible())
        widget.setVisible(false);
}

// Reads bounds and caption from the control, so TControl::placeIn must have stored them before
// this is called.
std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TControl &control, TNativeParent &parent,
                                                    TNativeEvents &events)
{
    QWidget *parentWidget = &parent.Widget();
    QWidget *widget = nullptr;
    // Holds the same object as widget does, seen as a TNativeControl. Qt's parent would delete it
    // too, so the native part has to go before its parent widget; its destructor then detaches it.
    std::unique_ptr<TNativeControl> native;
    switch (kind) {
    case TNativeKind::Label: {
        auto *label = new TQtLabelWidget(parentWidget);
        native.reset(label);
        widget = label;
        break;
    }
    case TNativeKind::Button: {
        auto *button = new TQtButtonWidget(parentWidget, events);
        native.reset(button);
        widget = button;
        break;
    }
    case TNativeKind::Edit: {
        auto *field = new TQtEditWidget(parentWidget, events);
        native.reset(field);
        widget = field;
        break;
    }
    case TNativeKind::GroupBox: {
        auto *group = new TQtGroupBoxWidget(parentWidget);
        native.reset(group);
        widget = group;
        break;
    }
    }
    if (!control.Caption().IsEmpty())
        native->SetText(control.Caption());
    // Sets the stored size even for a label with a caption; TLabel::CreateIn fits it to its text
    // afterwards.
    ShowControlState(*widget, control);
    return native;
}

#include <peers.moc>
