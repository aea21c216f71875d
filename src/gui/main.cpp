// zelto: the desktop program.
#include "gui/split_app.h"
#include "platform/cp932.h"
#include "platform/ending_signals.h"
#include "platform/memory_limit.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
    if (!zelto::GuardStandardDescriptors()) {
        return 1;
    }
    // Names are converted for the files that travel; made now, the conversions never fail for
    // want of a descriptor later.
    zelto::cp932::Prepare();
    zelto::FitMallocToTheAddressLimit();
    // A signal that ends the program (a closed session, a kill) removes a restore's unfinished
    // file first; a write past the file-size limit is a write error.
    zelto::SetUpEndingSignals();
    return zelto::gui::CSplitApp::Run(argc, argv);
}
