// The program: a QApplication, the one application object, its start-up, the message loop
// and its shut-down.
#include "program/VantorApp.h"
#include "resources/Strings.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName("QV Image");
    res::registerStrings();
    CVantorApp app;
    return app.run();
}
