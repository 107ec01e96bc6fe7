#include "framework/MdiFrame.h"
#include "resources/Strings.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QV Image");
    res::registerStrings();
    fw::MdiFrame window;
    window.setWindowTitle("QV Image");
    window.resize(800, 600);
    window.show();
    return app.exec();
}
