#include "vcl/qt/native.h"
#include "vcl/qt/accessible.h"
#include "vcl/qt/qtstrings.h"
#include "vcl/stdctrls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

class TLabelWidget : public QLabel, public TNativeControl
{
public:
    explicit TLabelWidget(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    void SetText(const UnicodeString &text) override { setText(ToQString(text)); }
    UnicodeString Text() const override { return FromQString(text()); }
    void FitToText() override { adjustSize(); }
    void AnnounceText(const UnicodeString &text) override { Announce(this, ToQString(text)); }
    bool Enabled() const override { return isEnabled(); }

protected:
    bool event(QEvent *event) override
    {
        // The font is final only once the label is polished.
        if (event->type() == QEvent::Polish)
            adjustSize();
        return QLabel::event(event);
    }
};

class TButtonWidget : public QPushButton, public TNativeControl
{
public:
    TButtonWidget(QWidget *parent, TNativeEvents &events) : QPushButton(parent), events(events)
    {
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
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()
            && events.NativeEnter()) {
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    TNativeEvents &events;
};

} // namespace

QWidget *NativeWidget(const TComponent *control)
{
    if (auto *widget = dynamic_cast<QWidget *>(const_cast<TComponent *>(control)))
        return widget;
    if (auto *portable = dynamic_cast<const TControl *>(control))
        return dynamic_cast<QWidget *>(portable->Native());
    return nullptr;
}

QLabel *NativeWidget(const TLabel *label)
{
    return label ? dynamic_cast<QLabel *>(label->Native()) : nullptr;
}

QPushButton *NativeWidget(const TButton *button)
{
    return button ? dynamic_cast<QPushButton *>(button->Native()) : nullptr;
}

std::unique_ptr<TNativeControl> CreateNativeControl(TNativeKind kind, TComponent &control, TComponent &parent,
                                                    const TRect &bounds, TNativeEvents &events)
{
    QWidget *parentWidget = NativeWidget(&parent);
    if (!parentWidget)
        throw Exception(UnicodeString("Das Steuerelement ") + control.Name().c_str() + " hat kein Fenster, in dem es liegen kann");
    QWidget *widget = nullptr;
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
    }
    widget->setObjectName(QString::fromStdString(control.Name()));
    widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    return native;
}
