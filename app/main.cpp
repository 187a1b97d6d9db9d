#include "platform/qt/application.h"

int main(int argc, char** argv) {
    tavlo::Application application(argc, argv);
    return application.exec();
}
