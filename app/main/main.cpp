#include "platform/application.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    platform::TApplication app(argc, argv);
    platform::SetApplicationTitle("Kivo");
    QMainWindow w;
    w.setWindowTitle("Kivo");
    w.resize(744, 452);
    w.show();
    return app.exec();
}
