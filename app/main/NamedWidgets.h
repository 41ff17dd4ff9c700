#pragma once
// Controls are created with their name, which the language file and the tests find them by.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QString>
#include <type_traits>
#include <utility>

template <class W, class... A>
W* Make(QWidget* parent, const char* name, A&&... args) {
    auto* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(name);
    // A label would take a text that looks like markup for markup: a band, a name or a file
    // name from a log draws as it is written.
    if constexpr (std::is_base_of_v<QLabel, W>) w->setTextFormat(Qt::PlainText);
    return w;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    return Make<QLabel>(parent, name, text);
}

// A click on a label, as a label's click handler sees it: the left button released over it.
inline bool IsClick(const QWidget* label, const QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* m = static_cast<const QMouseEvent*>(event);
    return m->button() == Qt::LeftButton && label->rect().contains(m->position().toPoint());
}

// Gives a control a colour of its own while it is enabled; disabled, it takes the toolkit's
// disabled colour of that role, so a disabled page looks disabled.
inline void SetEnabledColor(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    p.setBrush(QPalette::Disabled, role, QApplication::palette(w).brush(QPalette::Disabled, role));
    w->setPalette(p);
}
// The colour it shows while enabled.
inline QColor EnabledColor(const QWidget* w, QPalette::ColorRole role) { return w->palette().color(QPalette::Active, role); }
