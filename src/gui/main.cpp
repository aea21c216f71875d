// zelto: the desktop program.
#include "gui/split_app.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
    if (!zelto::GuardStandardDescriptors()) {
        return 1;
    }
    return zelto::gui::CSplitApp::Run(argc, argv);
}
