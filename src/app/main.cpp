/*
 * Prepares the process, wires the shared model, then returns the event loop's exit code.
 */
#include "app/app_wiring.h"
#include "model/app_model.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    vellory::AppWiring::prepareProcess();
    vellory::AppWiring wiring(vellory::AppModel::shared());
    return app.exec();
}
