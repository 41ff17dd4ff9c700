#pragma once
// The application object: its title, and the one place that catches what an event handler
// lets through and shows it in the default error box, after which the program goes on.
#include <QApplication>
#include <QPoint>
#include <QSize>

namespace platform {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the message of the exception in flight in the default error box.
    static void HandleCurrentException();
};

// The toolkit's own texts (dialog buttons, key names such as "Strg+T") and its default locale
// (month and day names it draws) in the program's language: "de" or "en".
void SetToolkitLanguage(const QString& code);
// The code last given to SetToolkitLanguage; "de" before the first.
QString ToolkitLanguage();

// A window's place or size as a settings file gives it, limited to what the toolkit's window
// geometry holds: its right and bottom edges are 32-bit numbers, so a place past +-16777215 with
// a size past 16777215 would overflow them.
int WindowPlaceFromSettings(int value);  // within -16777215 .. 16777215
int WindowSizeFromSettings(int value);   // within 0 .. 16777215
// A window size from the settings kept within the available area of the screen the window
// opens on (at `place`, else the primary screen): a hand-edited size makes no window larger
// than the screen.
QSize WindowSizeOnScreen(const QSize& size, const QPoint& place);

// Moves a window, its frame included, into the free area of its screen (the screen of `near`
// when given): a side window opens whole, not partly beyond an edge or under a panel. The frame
// is the window's own once it was shown, else taken as that of `near`.
void KeepInsideScreen(QWidget* window, const QWidget* near = nullptr);
// Puts a window that has not been placed yet at the middle of `near`, then inside the screen.
void PlaceBeside(QWidget* window, const QWidget* near);
// Puts a window beside `near` without covering it: at its right, else at its left, top edges
// level, where the free area of the screen has the room; else inside the screen.
void PlaceNextTo(QWidget* window, const QWidget* near);

// The default error box: the application's title, the error symbol, OK.
void ShowException(const QString& message);

}  // namespace platform
