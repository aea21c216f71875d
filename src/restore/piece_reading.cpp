/*
 * Runs a join engine over a single piece with no sink, for its SHA-256 alone, and turns the
 * engine's report into a PieceState.
 */
#include "restore/piece_reading.h"

#include "platform/path_parts.h"
#include "restore/join_engine.h"

namespace zelto {

PieceState ReadPiece(const std::string& path, Sha256Digest& digest,
                     const JoinEngine::KeepAlive& keepAlive) {
    JoinEngine engine(SplitPath(path).directory, DigestKinds::Of(DigestKind::Sha256), {});
    engine.HashOnThisThread();
    bool given = false;
    // This stands if the engine ends without reporting on the piece.
    PieceState state = PieceState::Unreadable;
    engine.Run(
        nullptr,
        [&]() -> std::optional<JoinEngine::Piece> {
            // A second request gets nullopt, which ends the list after one piece.
            if (given) {
                return std::nullopt;
            }
            given = true;
            return JoinEngine::Piece{path};
        },
        [&](const JoinEngine::Report& report) {
            switch (report.end) {
                case JoinEngine::End::Read:
                    state = PieceState::Sound;
                    digest = report.digests.sha256;
                    break;
                case JoinEngine::End::Missing:
                case JoinEngine::End::NotRegular:
                    state = PieceState::Missing;
                    break;
                // SizeChanged, Changed and NotTrusted are among the ends that land here; `digest`
                // keeps the caller's value, as it does for Missing.
                default:
                    state = PieceState::Unreadable;
                    break;
            }
            return true;
        },
        keepAlive);
    return state;
}

}  // namespace zelto
