// A plain window of one colour for the screen-saver test: prints its X window id and stays
// until it is killed, as XScreenSaver's window does.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle("kivo-testwindow");
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(255, 0, 255));
    w.setPalette(p);
    w.setAutoFillBackground(true);
    w.setGeometry(0, 0, 800, 600);
    w.show();
    std::printf("%llu\n", static_cast<unsigned long long>(w.winId()));
    std::fflush(stdout);
    return app.exec();
}
