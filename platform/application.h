#pragma once
// The application object: its title, and the one place that catches what an event handler
// lets through and shows it in the default error box, after which the program goes on.
#include <QApplication>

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

// The default error box: the application's title, the error symbol, OK.
void ShowException(const QString& message);

}  // namespace platform
