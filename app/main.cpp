#include "app/sports_tavlo.h"
#include "platform/qt/application.h"

int main(int argc, char** argv) {
    tavlo::Application application(argc, argv);
    tavlo::SportsTavlo app(tavlo::Services{application.loop(), application.stage(), application.dialogs(),
                                           application.device(), application.permissions()});
    application.stage().addChild(app.root);
    return application.exec();
}
