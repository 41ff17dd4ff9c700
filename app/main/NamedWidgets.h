#pragma once
// Controls are created with their name, which the language file and the tests find them by.
#include <QLabel>
#include <QString>
#include <utility>

template <class W, class... A>
W* Make(QWidget* parent, const char* name, A&&... args) {
    auto* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(name);
    return w;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    return Make<QLabel>(parent, name, text);
}
