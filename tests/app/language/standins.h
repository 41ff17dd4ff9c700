#pragma once
// Stand-ins for windows that are not built yet: a top-level widget with the window's
// objectName holding one standard Qt control per control the language file names, of a
// class that can take the line's text.
#include <QString>
#include <QWidget>
#include <memory>

std::unique_ptr<QWidget> MakeStandInWindow(const QString& formName);
