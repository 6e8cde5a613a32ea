/*
 * Registers the compiled-in resources, then hands over to Startup::run().
 */
#include "app/startup.h"

#include <QtGlobal>

int main(int argc, char **argv)
{
    Q_INIT_RESOURCE(lumivex);
    return Startup::run(argc, argv);
}
