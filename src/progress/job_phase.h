// The phases a job's progress window goes through, named so that a job with several of them
// (progress/job_phases) can give each its share of one bar.
#pragma once

namespace zelto {

enum class JobPhase {
    Pieces,         // a split's pieces
    RecoveryFiles,  // a split's recovery files
    ReadRecovery,   // a restore reads the recovery files beside the set
    CheckPieces,    // ...checks the pieces against them
    Repair,         // ...rebuilds the bad pieces
    CheckRebuilt,   // ...checks them before they are put in place (a repair's own phase)
    ReadPieces,     // verify, and a repair before and after, read the pieces as a restore would
    Join,           // ...joins the pieces into the file
};

}  // namespace zelto
