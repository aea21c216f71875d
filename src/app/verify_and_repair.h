// verify and repair, for both programs: a set is looked at as a restore would look at it and
// what was found is handed to the host as a report, line by line as it is found.
#pragma once

#include <functional>
#include <string>

#include "app/job_request.h"
#include "app/set_report.h"
#include "platform/ui_host.h"
#include "progress/progress_view.h"

namespace zelto {

// Hears of each piece and each line of a report as soon as the job has it, for a host that
// shows them while the job goes on (a terminal, a window). Either may be empty.
struct SetReportListener {
    std::function<void(const PieceReport&)> onPiece;
    std::function<void(const std::string&)> onLine;
};

// Both jobs show how far they got as a split or a restore does: one progress window from the
// host (or `view`, when given, which the caller keeps: a window that draws the bar in itself),
// each phase with its label and its stretch of the one bar. Its Cancel (Ctrl-C in the terminal)
// asks whether to stop, in any phase; on Yes the job ends within a chunk, says so in a box, and
// hands back a report with `stopped`.

// Checks the set of `request.path` (a restore list, or the first piece of a set found beside
// it) and writes nothing: a line per piece, a summary, and what the recovery files beside the
// set could do for it. A set refused before a piece is read is said in the host's boxes.
SetReport ExecuteVerify(UiHost& host, const RestoreRequest& request,
                        const SetReportListener& listener = {}, ProgressView* view = nullptr);

// Rebuilds the missing and damaged pieces of the set of `request.path` from its recovery
// files, each checked before it is put in place; a set that is whole is left alone. A stop
// before the rebuilt pieces are in place changes nothing.
SetReport ExecuteRepair(UiHost& host, const RestoreRequest& request,
                        const SetReportListener& listener = {}, ProgressView* view = nullptr);

}  // namespace zelto
