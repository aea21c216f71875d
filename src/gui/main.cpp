// zelto: the desktop program.
#include "gui/split_app.h"

int main(int argc, char** argv) {
    return zelto::gui::CSplitApp::Run(argc, argv);
}
